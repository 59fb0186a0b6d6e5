#pragma once
// Damages a seed file the ways files get damaged or made hostile: bits
// flipped, bytes and integers set to edge values, ranges cut, repeated or
// moved, the file cut short or spliced with another; in text formats also
// numbers set to edge values and brackets and elements repeated. The
// checksums that would stop a decoder at its first check (PNG chunks, Ogg
// pages) are mended most of the time, so the damage reaches the decoding
// behind them. Every choice comes from a Random seeded with the run's seed,
// round and case, so a case is made again byte for byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FileSeeds.h"

namespace fuzz {

class Random {
public:
    Random(uint64_t seed, uint64_t round, uint64_t fileCase);
    uint64_t next();
    /// 0 .. n-1 (0 when n is 0).
    size_t below(size_t n);
    bool oneIn(size_t n) { return below(n) == 0; }

private:
    uint64_t _state;
};

/// A damaged copy of one of `format`'s seeds.
std::string mutateFile(const FileFormat& format, Random& random);

/// Recomputes the checksums of a PNG's chunks or an Ogg stream's pages
/// where the damage left their structure readable.
void mendPngChecksums(std::string* png);
void mendOggChecksums(std::string* ogg);

}  // namespace fuzz
