#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine.h"

namespace gerador {

bool is_terminal(FILE* stream) { return isatty(fileno(stream)) == 1; }

unsigned long process_number() { return static_cast<unsigned long>(getpid()); }

int last_error() { return errno; }

int last_write_error() { return errno; }

int error_of(const std::error_code& code) { return code.value(); }

std::string error_text(int error) { return std::strerror(error); }

}  // namespace gerador
