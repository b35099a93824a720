/*
 * Takes bytes from a budget shared across threads: a compare-exchange loop adds them, or throws,
 * overflow-free, past the limit.
 */
#include "lumarc/memory_budget.h"

#include "lumarc/jpeg_decoder.h"
#include "lumarc/messages.h"

namespace Lumarc {

void MemoryBudget::Take(std::uint64_t bytes) {
  std::uint64_t before = used.load();
  do {
    if (bytes > limit || before > limit - bytes) {
      throw JpegDecoder::JpegError(message::kImageTooLargeForMemory);
    }
  } while (!used.compare_exchange_weak(before, before + bytes));
}

}  // namespace Lumarc
