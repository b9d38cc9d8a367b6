// SPDX-License-Identifier: MIT
#include "monitor/tests/counted_allocations.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

// Replaces the global operator new and delete of the program that links this file. The blocks
// come from malloc, so AddressSanitizer still watches them for leaks and overruns.

namespace {

std::atomic<uint64_t> allocations{0};
std::atomic<int64_t> live{0};

void Count(void* block) {
  if (block == nullptr) return;
  allocations.fetch_add(1, std::memory_order_relaxed);
  live.fetch_add(1, std::memory_order_relaxed);
}

void* Allocate(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  Count(block);
  return block;
}

// Over-aligned blocks are cut from a larger one, with its start kept just in front: no C library
// on every platform has an aligned malloc whose blocks free() takes back.
void* AllocateAligned(std::size_t size, std::size_t alignment) {
  void* whole = std::malloc(size + alignment + sizeof(void*));
  if (whole == nullptr) return nullptr;
  const auto after_start = reinterpret_cast<std::uintptr_t>(whole) + sizeof(void*);
  auto* block = reinterpret_cast<void*>((after_start + alignment - 1) & ~(alignment - 1));
  static_cast<void**>(block)[-1] = whole;
  Count(block);
  return block;
}

template <typename Allocation>
void* OrThrow(Allocation allocation) {
  void* block = allocation();
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  live.fetch_sub(1, std::memory_order_relaxed);
  std::free(block);
}

void ReleaseAligned(void* block) noexcept {
  if (block == nullptr) return;
  live.fetch_sub(1, std::memory_order_relaxed);
  std::free(static_cast<void**>(block)[-1]);
}

}  // namespace

namespace cellwarden::testing {

AllocationCounts CountedAllocations() {
  return {allocations.load(std::memory_order_relaxed), live.load(std::memory_order_relaxed)};
}

}  // namespace cellwarden::testing

void* operator new(std::size_t size) {
  return OrThrow([size] { return Allocate(size); });
}
void* operator new[](std::size_t size) {
  return OrThrow([size] { return Allocate(size); });
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return OrThrow([=] { return AllocateAligned(size, static_cast<std::size_t>(alignment)); });
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return OrThrow([=] { return AllocateAligned(size, static_cast<std::size_t>(alignment)); });
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t) noexcept { ReleaseAligned(block); }
void operator delete[](void* block, std::align_val_t) noexcept { ReleaseAligned(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { ReleaseAligned(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  ReleaseAligned(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  ReleaseAligned(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  ReleaseAligned(block);
}
