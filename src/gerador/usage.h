// What gerador says when asked how it is used, and only then: the one
// argument -h, --help or --version. Any other arguments it ignores, as it
// always has, and goes on to ask for the count.
#ifndef GERADOR_USAGE_H_
#define GERADOR_USAGE_H_

namespace gerador {

// True when the arguments are exactly one of -h, --help and --version:
// then the usage or the version is on standard output, *status is the
// exit status, and a.txt was never opened, so an instance there stays.
bool answer_usage_request(int argc, char** argv, int* status);

}  // namespace gerador

#endif  // GERADOR_USAGE_H_
