#pragma once

#include <cstddef>

namespace Lumarc {

// An uninitialized buffer of `bytes` bytes (more than zero) for std::free, or null when the
// system has no memory for it. A buffer of many megabytes is written page by page on its first
// use, and on Linux each of its 4 KB pages would then cost a fault of its own: for a 12-megapixel
// bitmap that is most of a decode's time. Such a buffer is therefore laid on a 2 MB boundary and
// offered to the kernel for huge pages, which fault 512 times less often.
void* AllocateLargeUninitialized(std::size_t bytes);

}  // namespace Lumarc
