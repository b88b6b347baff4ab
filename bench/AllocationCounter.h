#pragma once
#include <cstdint>

namespace bench {

/// \brief Heap allocations made by the whole process so far (the benchmark replaces global new).
uint64_t allocationCount();

}  // namespace bench
