#include "version.h"

#include <cstdio>

namespace gerador {

const char kVersion[] = GERADOR_VERSION;

int print_version_or_help(const char* program, bool version, const char* usage,
                          const char* help) {
  if (version) {
    std::printf("%s %s\n", program, kVersion);
  } else {
    std::fputs(usage, stdout);
    std::fputs(help, stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace gerador
