#pragma once
// One bound on what a single file may decode to in memory. A few hundred
// kilobytes of packed data can claim gigabytes (an image's size is in its
// header, a tile layer's in its attributes, an archive entry's inflated
// size in its directory), so every decoder checks the claim against this
// budget before it allocates or inflates anything, and refuses the file
// (its reader's normal failure, and a log line naming the file) when the
// claim is larger.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

/// The most bytes one file may decode to, counted as its pixels at four
/// bytes each, its tiles at four bytes each, or its inflated bytes: 128 MiB,
/// an image of 8192 x 4096 pixels or a tile layer of 32 million tiles. A
/// table client runs several processes side by side; a picture larger than
/// this is no game's asset.
constexpr uint64_t kDecodeBudget = uint64_t(128) << 20;

/// Whether decoding to `bytes` bytes fits the budget.
inline bool fitsDecodeBudget(uint64_t bytes) { return bytes <= kDecodeBudget; }

/// The reason a refused file gives: "it would decode to N bytes, more than
/// the M bytes a file may decode to". The form with a buffer writes it
/// without allocating (for the codecs, which fail through longjmp).
void describeDecodeRefusal(uint64_t bytes, char* out, size_t size);
std::string decodeRefusal(uint64_t bytes);

}  // namespace engine
