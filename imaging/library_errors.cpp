#include "lumarc/library_errors.h"

#include <new>
#include <stdexcept>
#include <system_error>

#include "lumarc/input_byte_stream.h"
#include "lumarc/jpeg_decoder.h"
#include "lumarc/messages.h"

namespace Lumarc {

// A container asked for more than it can hold fails as an allocation would; a mutex or a
// condition variable of the worker fails only when the system has run out of what they need.
// Anything else that is not the library's own (out_of_range from an at(), say) would be a fault
// of the decoder's, and is left as it is so that it is seen.
ReadFailure AsLibraryFailure(std::exception_ptr raised) {
  const auto out_of_memory = [] {
    return ReadFailure{std::make_exception_ptr(JpegDecoder::JpegError(message::kNotEnoughMemory)),
                       true};
  };
  try {
    std::rethrow_exception(raised);
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  } catch (const std::length_error&) {
    return out_of_memory();
  } catch (const std::system_error&) {
    return out_of_memory();
  } catch (...) {
    return {raised, false};
  }
}

void RaiseAsLibraryError(std::exception_ptr raised) {
  try {
    std::rethrow_exception(AsLibraryFailure(raised).error);
  } catch (const InputByteStream::StreamError& error) {
    throw JpegDecoder::JpegError(error.what());
  }
}

}  // namespace Lumarc
