#include "lumarc/large_buffer.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Lumarc {

#if defined(__linux__)

namespace {

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// From two huge pages on; below that the pages a buffer only partly fills would weigh too much.
constexpr std::size_t kHugePagesFrom = 2 * kHugePageBytes;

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
