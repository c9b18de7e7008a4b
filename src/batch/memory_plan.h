// How many instances to make at once: as many as asked, but no more than
// the machine can give the memory for.
#ifndef GERADOR_MEMORY_PLAN_H_
#define GERADOR_MEMORY_PLAN_H_

#include <cstdint>
#include <istream>
#include <string>

#include "family.h"

namespace gerador {

// What the machine can give the batch now.
struct MemoryGiven {
  // Memory that can still be filled: the least of what the system has
  // available, the room left under the control group's limit, and the room
  // left under the limit on the process's data.
  uint64_t available;
  // Address space left under the process's limit on it.
  uint64_t address_space;
  // What each new thread reserves of the address space: its stack, and
  // the C library's heap of its own.
  uint64_t thread_stack;
  uint64_t thread_heap;
};

// Asks the system. A figure it cannot tell is UINT64_MAX.
MemoryGiven memory_given();

// The bytes free to the process on the file system of the folder, or of
// its nearest ancestor that exists; UINT64_MAX where none tells.
uint64_t free_disk_bytes(const std::string& folder);

// The memory one instance of n cities fills while it is made and written:
// its triangle, held, and its text's; computed, its text's alone.
uint64_t instance_memory(int32_t n, bool computed);

struct JobPlan {
  unsigned jobs = 0;      // 0: not even one instance fits
  bool computed = false;  // the instances computed as they are written
  std::string lowered;    // the line that says so when memory lowered jobs
  std::string refusal;    // with jobs 0: why, naming the instance
};

// Plans `asked` jobs for `instances` instances whose largest has `largest`
// cities and is first written at largest_path: no more jobs than
// instances, and no more than fit in what is given, counting each job's
// instance and threads. Where not even one instance held fits, its
// instances are computed as they are written, and the plan says so; but
// only where the largest's file, `largest_bytes`, fits in the `disk_free`
// bytes its disk has now, so that a batch no disk could hold is refused
// before it fills one.
JobPlan plan_jobs(unsigned asked, uint64_t instances, int32_t largest,
                  const std::string& largest_path, const MemoryGiven& given,
                  uint64_t largest_bytes, uint64_t disk_free);

// The same with the instances held, or computed.
JobPlan plan_jobs_of(unsigned asked, uint64_t instances, int32_t largest,
                     const std::string& largest_path, const MemoryGiven& given,
                     bool computed);

// The memory one instance of a family (not gerador's) of n cities fills
// while it is made and written, made row by row, never held: a point
// family's points and a row, a matrix family's band; with --optimal, the
// whole triangle of int32 that its search holds up to kMostHeldCities.
uint64_t family_instance_memory(const Family& family, int32_t n, bool optimal);

// The plan of a family's batch, each instance taking `each` bytes.
JobPlan plan_family_jobs(unsigned asked, uint64_t instances, int32_t largest,
                         const std::string& largest_path,
                         const MemoryGiven& given, uint64_t each);

// The POSIX platform's arithmetic, apart from the files it reads.

// The room left under the memory limits of the control groups listed as
// /proc/self/cgroup lists them, and of their ancestors, read below
// root_folder ("" for the system's own): version 2's memory.max and
// memory.current, version 1's memory.limit_in_bytes and
// memory.usage_in_bytes. A group whose figures cannot be read, or whose
// limit is past 2^62, sets none. UINT64_MAX for no limit.
uint64_t group_room(std::istream& groups, const std::string& root_folder);

// The room left under a limit (UINT64_MAX: none) for a use of `used`
// (UINT64_MAX: not told, when the whole limit is counted as room).
uint64_t room_under_limit(uint64_t limit, uint64_t used);

}  // namespace gerador

#endif  // GERADOR_MEMORY_PLAN_H_
