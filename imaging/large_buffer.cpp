#include "lumarc/large_buffer.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Lumarc {

#if defined(__linux__)

namespace {

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// Smaller buffers come back from the allocator's heap without a fault once one has been freed
// (glibc raises its threshold for mapping a buffer of its own up to 32 MiB), and advising them
// makes the kernel clear huge pages for them again on every decode; larger ones are mapped
// afresh each time anyway.
constexpr std::size_t kHugePagesFrom = std::size_t{32} << 20;

}  // namespace

void* AllocateLargeUninitialized(std::size_t bytes) {
  if (bytes < kHugePagesFrom) return std::malloc(bytes);
  void* block = nullptr;
  if (posix_memalign(&block, kHugePageBytes, bytes) != 0) return nullptr;
  // Only advice: where the kernel has no huge pages to give, the buffer works as any other. The
  // kernel rounds the length up to its own pages, which lie in the same mapping.
  madvise(block, bytes, MADV_HUGEPAGE);
  return block;
}

#else

void* AllocateLargeUninitialized(std::size_t bytes) {
  return std::malloc(bytes);
}

#endif

}  // namespace Lumarc
