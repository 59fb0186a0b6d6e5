#pragma once
// Small files that unpack to a great many zero bytes, for the tests of the
// decoders' size bounds: a deflate stream of gigabytes of zeros is made in
// milliseconds from one compressed mebibyte repeated (after a full flush the
// compressor starts afresh, so every further mebibyte packs to the same
// bytes), and the checksums of zeros are computed, not summed.
#include <cstddef>
#include <cstdint>
#include <string>

namespace testing_support {

/// A raw deflate stream (no header) of `count` zero bytes.
std::string deflatedZeros(size_t count);
/// The same as a zlib stream and as a gzip member.
std::string zlibZeros(size_t count);
std::string gzipZeros(size_t count);

/// `bytes` packed as one zlib stream.
std::string zlibOf(const std::string& bytes);

/// A PNG of `width` x `height` 8-bit grey pixels, all black: about a
/// thousandth of its pixel count in bytes.
std::string pngOfZeros(uint32_t width, uint32_t height);

/// A zip archive of one entry `name` holding `count` zero bytes (deflated).
std::string zipOfZeros(const std::string& name, size_t count);

/// A baseline JPEG of `width` x `height` mid-grey pixels: four bytes for
/// every 16 x 16 pixels.
std::string jpegOfGrey(uint16_t width, uint16_t height);

}  // namespace testing_support
