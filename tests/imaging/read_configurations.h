#pragma once

#include <cstdint>

#include "lumarc/decode_path.h"
#include "lumarc/jpeg_decoder.h"
#include "lumarc/jpeg_reader.h"

namespace lumarc_test {

// One way a read may go. Each must give the same picture and the same error as the others.
struct ReadConfiguration {
  const char* name;
  void (*apply)(Lumarc::JpegDecoder& decoder);
};

inline void IgnoreProgress(Lumarc::JpegDecoder&, void*, std::int32_t, std::int32_t, std::uint32_t,
                           bool&) {}

// The plans the fast paths choose (rows streamed, scans read ahead), the same with a worker even
// for small pictures, the whole grid that a watched read keeps, and the reference paths.
inline const ReadConfiguration kReadConfigurations[] = {
    {"fast", [](Lumarc::JpegDecoder&) {}},
    {"fast with a worker",
     [](Lumarc::JpegDecoder& decoder) {
       decoder.SetThreads(2);
       Lumarc::ReaderOf(decoder).SetWorkerMinimumPixels(0);
     }},
    {"fast on the whole grid",
     [](Lumarc::JpegDecoder& decoder) { decoder.SetProgressCallback(IgnoreProgress, nullptr); }},
    {"reference",
     [](Lumarc::JpegDecoder& decoder) {
       Lumarc::ReaderOf(decoder).SetDecodePath(Lumarc::DecodePath::kReference);
     }},
};

}  // namespace lumarc_test
