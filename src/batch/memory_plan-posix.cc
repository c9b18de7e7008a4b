#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "memory_plan.h"

namespace gerador {

namespace {

constexpr uint64_t kKibibyte = 1024;
// Where the C library does not tell: the usual stack of a new thread.
constexpr uint64_t kUsualThreadStack = uint64_t{8} << 20;
#if defined(__GLIBC__) && UINTPTR_MAX > UINT32_MAX
// glibc reserves a heap of 64 MiB for each thread that allocates (up to
// eight a processor), taken from the address space at once.
constexpr uint64_t kThreadHeap = uint64_t{64} << 20;
#else
constexpr uint64_t kThreadHeap = 0;
#endif
// A control group's limit at or above this is no limit.
constexpr uint64_t kNoGroupLimit = uint64_t{1} << 62;

// The figure after `key` in a file of "key value kB" lines, in bytes.
uint64_t kibibytes_of(const char* file, const std::string& key) {
  std::ifstream lines(file);
  std::string line;
  while (std::getline(lines, line)) {
    uint64_t figure = 0;
    if (line.compare(0, key.size(), key) == 0 &&
        std::istringstream(line.substr(key.size())) >> figure) {
      return figure * kKibibyte;
    }
  }
  return UINT64_MAX;
}

// The number a file holds, or UINT64_MAX (for "max", or no file).
uint64_t number_in(const std::string& file) {
  std::ifstream in(file);
  uint64_t number = 0;
  return in >> number ? number : UINT64_MAX;
}

// The room left under a limit of the process, given what it uses now.
uint64_t room_under(int resource, uint64_t used) {
  struct rlimit limit;
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return UINT64_MAX;
  }
  return room_under_limit(limit.rlim_cur, used);
}

uint64_t thread_stack() {
#if defined(__GLIBC__)
  pthread_attr_t attributes;
  size_t size = 0;
  if (pthread_getattr_default_np(&attributes) == 0) {
    const bool told = pthread_attr_getstacksize(&attributes, &size) == 0;
    pthread_attr_destroy(&attributes);
    if (told) {
      return size;
    }
  }
#endif
  return kUsualThreadStack;
}

}  // namespace

uint64_t group_room(std::istream& groups, const std::string& root_folder) {
  std::string line;
  uint64_t room = UINT64_MAX;
  while (std::getline(groups, line)) {
    // hierarchy:controllers:path
    const size_t first = line.find(':');
    const size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) {
      continue;
    }
    const std::string controllers = line.substr(first + 1, second - first - 1);
    std::string path = line.substr(second + 1);
    std::string root, limit_file, usage_file;
    if (controllers.empty()) {
      root = root_folder + "/sys/fs/cgroup";
      limit_file = "/memory.max";
      usage_file = "/memory.current";
    } else if (("," + controllers + ",").find(",memory,") !=
               std::string::npos) {
      root = root_folder + "/sys/fs/cgroup/memory";
      limit_file = "/memory.limit_in_bytes";
      usage_file = "/memory.usage_in_bytes";
    } else {
      continue;
    }
    for (;;) {
      const std::string folder = root + (path == "/" ? "" : path);
      const uint64_t limit = number_in(folder + limit_file);
      const uint64_t usage = number_in(folder + usage_file);
      if (limit < kNoGroupLimit && usage != UINT64_MAX) {
        room = std::min(room, limit > usage ? limit - usage : 0);
      }
      if (path.empty() || path == "/") {
        break;
      }
      path = path.substr(0, path.rfind('/'));
      if (path.empty()) {
        path = "/";
      }
    }
  }
  return room;
}

uint64_t room_under_limit(uint64_t limit, uint64_t used) {
  if (limit == UINT64_MAX) {
    return UINT64_MAX;
  }
  return used == UINT64_MAX ? limit : (limit > used ? limit - used : 0);
}

MemoryGiven memory_given() {
  MemoryGiven given;
  given.available = kibibytes_of("/proc/meminfo", "MemAvailable:");
  if (given.available == UINT64_MAX) {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0) {
      given.available = static_cast<uint64_t>(pages) * page_size;
    }
  }
  std::ifstream groups("/proc/self/cgroup");
  given.available = std::min(given.available, group_room(groups, ""));
  given.available = std::min(
      given.available,
      room_under(RLIMIT_DATA, kibibytes_of("/proc/self/status", "VmData:")));
  given.address_space =
      room_under(RLIMIT_AS, kibibytes_of("/proc/self/status", "VmSize:"));
  given.thread_stack = thread_stack();
  given.thread_heap = kThreadHeap;
  return given;
}

}  // namespace gerador
