#pragma once

#include <exception>

namespace Lumarc {

// A read's failure as the library reports it: the one place where what the environment raises
// (a failed allocation on either thread, a thread primitive that could not be had) becomes the
// library's own error.
struct ReadFailure {
  // The library's own exception (JpegError, JpegBadStream, GraphicsAbort), or the input's
  // StreamError, which the reader lets through to its caller.
  std::exception_ptr error;
  // The machine, not the stream, failed the read: reading the stream again cannot help.
  bool from_environment = false;
};
ReadFailure AsLibraryFailure(std::exception_ptr raised);

// For the public reads, which raise only the library's own exceptions: as AsLibraryFailure, with
// the input's StreamError made a JpegError too.
[[noreturn]] void RaiseAsLibraryError(std::exception_ptr raised);

}  // namespace Lumarc
