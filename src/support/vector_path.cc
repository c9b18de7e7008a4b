#include "vector_path.h"

namespace gerador {

namespace {

VectorPath find_widest_path() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("popcnt")) {
    return VectorPath::kPlain;
  }
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
      __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl")) {
    return VectorPath::kAvx512;
  }
  return VectorPath::kAvx2;
#else
  return VectorPath::kPlain;
#endif
}

}  // namespace

VectorPath widest_vector_path() {
  static const VectorPath widest = find_widest_path();
  return widest;
}

std::vector<VectorPath> runnable_vector_paths() {
  std::vector<VectorPath> paths;
  for (VectorPath path :
       {VectorPath::kPlain, VectorPath::kAvx2, VectorPath::kAvx512}) {
    if (static_cast<int>(path) <= static_cast<int>(widest_vector_path())) {
      paths.push_back(path);
    }
  }
  return paths;
}

}  // namespace gerador
