#pragma once

#include <atomic>
#include <cstdint>

namespace Lumarc {

// What one read may hold at once, against the decoder's memory limit: the frame's buffers and
// the bytes a source that cannot seek keeps, counted as they are obtained and given back as they
// are freed. Either thread of a read may take or give.
class MemoryBudget {
 public:
  explicit MemoryBudget(std::uint64_t limit = UINT64_MAX) : limit(limit) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // Starts a new read under this limit, with nothing taken.
  void Restart(std::uint64_t new_limit) {
    limit = new_limit;
    used.store(0);
  }
  // Raises JpegDecoder::JpegError "Image Too Large for Memory" where bytes would go over the
  // limit, and then takes nothing.
  void Take(std::uint64_t bytes);
  void Give(std::uint64_t bytes) { used.fetch_sub(bytes); }
  std::uint64_t Used() const { return used.load(); }

 private:
  std::uint64_t limit;
  std::atomic<std::uint64_t> used{0};
};

}  // namespace Lumarc
