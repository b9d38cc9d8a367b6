// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace cellwarden::testing {

// What the replaced global operator new of this test program has seen, across all threads.
struct AllocationCounts {
  uint64_t allocations;  // calls of any operator new
  int64_t live;          // blocks from operator new not yet given back
};

AllocationCounts CountedAllocations();

}  // namespace cellwarden::testing
