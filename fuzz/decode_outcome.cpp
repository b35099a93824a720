/*
 * Runs one decode of an in-memory stream with the options a fuzz input chose and records how it
 * ended, so that two decodes can be compared field by field. The read's exceptions become text.
 * The stream position, trace listing and bitmap pixels are captured whether or not the read
 * failed.
 */
#include "decode_outcome.h"

#include <new>
#include <sstream>
#include <typeinfo>

#include "lumarc/bitmap_image.h"
#include "lumarc/graphics_exception.h"
#include "lumarc/input_byte_stream.h"
#include "lumarc/jpeg_decoder.h"
#include "lumarc/jpeg_reader.h"
#include "lumarc/memory_input_byte_stream.h"

BitmapContents ContentsOf(const Lumarc::BitmapImage& bitmap) {
  BitmapContents contents{bitmap.Width(), bitmap.Height(), bitmap.BitCount(), {}};
  // A bitmap without a pixel buffer gives empty pixels. Otherwise every row is copied with its
  // padding, and the product is taken in size_t.
  if (const std::uint8_t* pixels = bitmap.PixelData()) {
    contents.pixels.assign(pixels, pixels + std::size_t{bitmap.BytesPerRow()} * bitmap.Height());
  }
  return contents;
}

DecodeOutcome DecodeForFuzzing(std::span<const std::uint8_t> image, const FuzzOptions& options,
                               Lumarc::DecodePath path) {
  Lumarc::MemoryInputByteStream stream(image);
  Lumarc::BitmapImage bitmap;
  Lumarc::JpegDecoder decoder;
  Lumarc::ReaderOf(decoder).SetDecodePath(path);
  std::ostringstream listing;
  if (options.verbose) decoder.SetTraceOutput(&listing);
  decoder.SetStrictJfif(options.strict);
  decoder.SetAcceptStreamsWithoutJfif(options.without_jfif);
  decoder.SetScanLimit(options.scan_limit);
  decoder.SetMemoryLimit(kFuzzMemoryLimit);
  DecodeOutcome outcome;
  try {
    ReaderOf(decoder).ReadImage(stream, bitmap);
  } catch (const Lumarc::GraphicsException& error) {
    // Keeping the type name makes outcomes with equal messages but different exception classes
    // compare unequal.
    outcome.error = std::string(typeid(error).name()) + ": " + error.what();
    outcome.message = error.what();
  } catch (const Lumarc::InputByteStream::StreamError& error) {
    outcome.error = std::string("StreamError: ") + error.what();
    outcome.message = error.what();
  } catch (const std::bad_alloc&) {
    // Memory the system refuses is recorded like any other refusal. Exceptions of other types are
    // not caught.
    outcome.error = outcome.message = "bad_alloc";
  }
  // Taken after the try, so a failed read still reports where the stream stopped and what the
  // bitmap holds.
  outcome.listing = listing.str();
  outcome.position = stream.GetPosition();
  outcome.bitmap = ContentsOf(bitmap);
  return outcome;
}
