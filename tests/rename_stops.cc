// Preloaded into a program by a test: a rename stops the process first, so
// that the test can look at a file that is whole and not yet in place, and
// send it a signal there.
#include <dlfcn.h>
#include <signal.h>

#include <cstdio>

extern "C" int rename(const char* from, const char* to) {
  using Rename = int (*)(const char*, const char*);
  static const Rename real_rename =
      reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  raise(SIGSTOP);
  return real_rename(from, to);
}
