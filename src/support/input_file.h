// Files the programs read, opened and their failures named alike on every
// system.
#ifndef GERADOR_INPUT_FILE_H_
#define GERADOR_INPUT_FILE_H_

#include <cstdio>
#include <string>

namespace gerador {

// Opens path to read, or standard input for "-". Returns nullptr with
// *error naming the cause: "cannot open it: ..." or, for a folder, which
// some systems open and others refuse, "cannot read it: Is a directory";
// and its errno in *cause, where cause is given.
FILE* open_input(const std::string& path, std::string* error,
                 int* cause = nullptr);

// "cannot read it: " and the cause of a read of path that failed with the
// errno value `error`; a closed standard input is called so.
std::string read_failure_text(const std::string& path, int error);

}  // namespace gerador

#endif  // GERADOR_INPUT_FILE_H_
