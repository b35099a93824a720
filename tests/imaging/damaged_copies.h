#pragma once

// Copies of pictures with one to three random changes each (a byte replaced, a bit flipped, the
// stream cut short), each with a chunk size to read it in: what a damaged download or disc gives.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

struct DamagedCopy {
  std::vector<std::uint8_t> bytes;
  std::size_t chunk_size = 0;
};

inline std::vector<DamagedCopy> DamagedCopies(const std::vector<std::vector<std::uint8_t>>& files,
                                              int count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<DamagedCopy> copies;
  for (int attempt = 0; attempt < count; ++attempt) {
    std::vector<std::uint8_t> bytes = files[random() % files.size()];
    for (int change = 1 + random() % 3; change > 0; --change) {
      const std::size_t at = random() % bytes.size();
      switch (random() % 3) {
        case 0:
          bytes[at] = static_cast<std::uint8_t>(random());
          break;
        case 1:
          bytes[at] ^= static_cast<std::uint8_t>(1 << random() % 8);
          break;
        default:
          bytes.resize(at + 1);
      }
    }
    copies.push_back({std::move(bytes), 1 + random() % 100});
  }
  return copies;
}
