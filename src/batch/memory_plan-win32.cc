#include <windows.h>

#include <cstdint>

#include "memory_plan.h"

namespace gerador {

namespace {

// The stack that MinGW-w64's programs reserve for each thread.
constexpr uint64_t kThreadStack = uint64_t{2} << 20;

}  // namespace

MemoryGiven memory_given() {
  MemoryGiven given = {UINT64_MAX, UINT64_MAX, kThreadStack, 0};
  MEMORYSTATUSEX status = {};
  status.dwLength = sizeof status;
  if (GlobalMemoryStatusEx(&status)) {
    given.available = status.ullAvailPhys;
    given.address_space = status.ullAvailVirtual;
  }
  return given;
}

}  // namespace gerador
