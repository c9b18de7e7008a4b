// The version of the programs, one for all of them, set where they are
// built. It is never written into an instance.
#ifndef GERADOR_VERSION_H_
#define GERADOR_VERSION_H_

namespace gerador {

extern const char kVersion[];

// Writes "<program> <version>" and a line break when version is set, else
// usage and then help, to standard output. Returns the exit status: 0, or
// 1 when standard output cannot take them.
int print_version_or_help(const char* program, bool version, const char* usage,
                          const char* help);

}  // namespace gerador

#endif  // GERADOR_VERSION_H_
