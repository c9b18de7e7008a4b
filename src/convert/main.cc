// gerador-to-tsplib: turns an instance, in any format that gerador-tour
// reads, into a TSPLIB file: a symmetric TSP with explicit weights in a
// full matrix, one row a line. No Python needed.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "instance_reader.h"
#include "machine.h"
#include "matrix_text.h"
#include "matriz.h"
#include "output_cleanup.h"
#include "output_file.h"
#include "say.h"
#include "version.h"

namespace {

constexpr char kHelp[] =
    "\n"
    "Turns an instance written by gerador into a TSPLIB file.\n"
    "\n"
    "INSTANCE defaults to a.txt and OUTPUT to standard output; \"-\" names\n"
    "standard input or standard output. The instance is read as gerador-tour\n"
    "reads it (gerador's txt, TSPLIB or .npy); the result is a symmetric TSP\n"
    "with explicit weights in a full matrix, one row per line, named after\n"
    "the instance's file and commented \"gerador instance, N cities\".\n"
    "\n"
    "What is not a whole instance of a symmetric TSP is refused with the\n"
    "reader's message, which names the first fault and its line, and status\n"
    "1. The output is written to a temporary file beside it and renamed into\n"
    "place once whole, so a refusal, a failure or an interruption leaves no\n"
    "output file behind; an output that is the instance itself is refused.\n"
    "\n"
    "  -h, --help  this help\n"
    "  --version   the version\n";

// Messages name the command as it was called: gerador-to-tsplib, or the
// source tree's scripts/to-tsplib.
std::string program;

void say(const std::string& message) {
  gerador::say_as(program.c_str(), message);
}

bool is_closed(int descriptor) {
  struct stat status;
  return fstat(descriptor, &status) != 0 && errno == EBADF;
}

// The TSPLIB name: the file's name less its extension, or "stdin".
std::string name_of(const std::string& source) {
  return source == "-" ? "stdin"
                       : std::filesystem::path(source).stem().string();
}

}  // namespace

int main(int argc, char** argv) {
  program = std::filesystem::path(argc > 0 ? argv[0] : "gerador-to-tsplib")
                .filename()
                .string();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::string usage = "usage: " + program + " [INSTANCE [OUTPUT]]\n";
  if (arguments.size() == 1 &&
      (arguments[0] == "-h" || arguments[0] == "--help" ||
       arguments[0] == "--version")) {
    return gerador::print_version_or_help(
        program.c_str(), arguments[0] == "--version", usage.c_str(), kHelp);
  }
  for (const std::string& argument : arguments) {
    if (argument.size() > 1 && argument[0] == '-') {
      std::fputs(usage.c_str(), stderr);
      return 2;
    }
  }
  if (arguments.size() > 2) {
    std::fputs(usage.c_str(), stderr);
    return 2;
  }
  const std::string source = arguments.empty() ? "a.txt" : arguments[0];
  const std::string target = arguments.size() < 2 ? "-" : arguments[1];
  gerador::remove_output_on_ending_signals();
  if (source == "-" && is_closed(0)) {
    say("cannot read standard input: it is closed");
    return 1;
  }
  if (target == "-" && is_closed(1)) {
    say("cannot write standard output: it is closed");
    return 1;
  }

  gerador::Matriz matrix;
  int32_t n = 0;
  std::string fault;
  int cause = 0;
  bool too_large = false;
  const bool read = gerador::read_instance_matriz(source, &matrix, &n, &fault,
                                                  &cause, &too_large);
  if (cause != 0 || too_large) {
    say("cannot read " + source + ": " +
        (too_large ? fault : gerador::error_text(cause)));
    return 1;
  }
  if (!read) {
    say(source + " is not a whole instance: " + fault);
    return 1;
  }
  if (n == 0) {
    say(source +
        " is not a whole instance: its count is 0: a TSPLIB "
        "instance needs a city");
    return 1;
  }

  const std::string name = name_of(source);
  const std::string comment = gerador::default_tsplib_comment(n);
  const gerador::MakeText tsplib = [&](FILE* file) {
    return gerador::write_matrix_text(file, gerador::InstanceFormat::kTsplib,
                                      matrix.get(), n, name, comment);
  };
  if (target == "-") {
    int error = tsplib(stdout);
    if (error == 0 && std::fflush(stdout) != 0) {
      error = gerador::last_write_error();
    }
    if (error != 0) {
      say("cannot write standard output: " + gerador::error_text(error));
      return 1;
    }
    return 0;
  }
  const std::string failure =
      gerador::write_output_file(target, tsplib, {source}, true);
  if (!failure.empty()) {
    say(failure);
    return 1;
  }
  return 0;
}
