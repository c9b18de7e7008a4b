/*
 * Matches a sole argument against three exact spellings and passes the fixed texts on for
 * printing; main calls this before it touches a.txt.
 */
#include "usage.h"

#include <cstring>

#include "version.h"

namespace gerador {
namespace {

constexpr char kUsage[] = "usage: gerador\n";

constexpr char kHelp[] =
    "Asks for a number of cities, then writes to a.txt, in the current\n"
    "folder, the count and the symmetric matrix of distances between them,\n"
    "drawn from a generator seeded with the clock's second, and waits for a\n"
    "key.\n"
    "\n"
    "  -h, --help  this help, with a.txt left as it is\n"
    "  --version   the version, with a.txt left as it is\n"
    "\n"
    "Status: 0 the instance written, 1 a count that is not one, a.txt that\n"
    "cannot be opened or written, or memory too small for the matrix.\n";

}  // namespace

bool answer_usage_request(int argc, char** argv, int* status) {
  // The program name counts too, so 2 means one argument, and argv[1] is read only after this
  // check.
  if (argc != 2) {
    return false;
  }
  const char* argument = argv[1];
  const bool version = std::strcmp(argument, "--version") == 0;
  // Past this test a false version means help; "-x" returns here with *status unwritten.
  if (!version && std::strcmp(argument, "-h") != 0 &&
      std::strcmp(argument, "--help") != 0) {
    return false;
  }
  *status = print_version_or_help("gerador", version, kUsage, kHelp);
  return true;
}

}  // namespace gerador
