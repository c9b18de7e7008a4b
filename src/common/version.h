// The version of the programs, one for all of them, set where they are
// built. It is never written into an instance.
#ifndef GERADOR_VERSION_H_
#define GERADOR_VERSION_H_

namespace gerador {

extern const char kVersion[];

}  // namespace gerador

#endif  // GERADOR_VERSION_H_
