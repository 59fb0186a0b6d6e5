/*
 * Makes reproducible damaged copies of a format's seed files for fuzzing. mutateFile picks a seed,
 * applies a random number of changes, each one a splice with another seed, a text-aware change
 * (mutateText) or a byte-level change (mutateBytes), and trims the result to kLargestFile after
 * each. It then usually recomputes PNG chunk or Ogg page checksums. All randomness flows through
 * one Random, whose state is advanced by splitMix on every draw, so the same seed, round and case
 * replay the same calls in the same order and give the same bytes.
 */
#include "FileMutator.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>

namespace fuzz {
namespace {

// Files stay below this after the damage (repeats can grow them).
constexpr size_t kLargestFile = 4u << 20;

// Advances the state by a fixed odd step and returns a mixed copy, so successive calls give
// well-spread 64-bit values from one 64-bit word of state.
uint64_t splitMix(uint64_t* state) {
    uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The first six entries are byte-sized values (case 1 of mutateBytes draws only from them with
// below(6)); the rest need 16 or 32 bits.
const uint32_t kEdgeIntegers[] = {0,          1,          2,          0x7F,       0x80,       0xFF,
                                  0x100,      0x7FFF,     0x8000,     0xFFFF,     0x10000,    0x3FFFFFFF,
                                  0x40000000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF, 16384,
                                  65536,      4096,       1000000};

// Written as text so a number in a text format can be swapped for one past the limits of int,
// float, double or unsigned types.
const char* const kEdgeNumbers[] = {
    "0",   "-1",         "1",           "-0",          "2147483647",  "2147483648", "-2147483649", "4294967296",
    "1e9", "1e38",       "1e39",        "1e308",       "1e999",       "-1e999",     "1e-320",      "NaN",
    "nan", "inf",        "65535",       "65536",       "16384",       "16777217",   "0.5",         "-0.0001",
    "100000000",        "99999999999999999999",       "9223372036854775808", "0x7fffffff", "3.4028235e38"};

// Writes `width` bytes of `value` at `at`, stopping at the end of the string, so near the end only
// the bytes that fit are written and the size never changes.
void putInteger(std::string* bytes, size_t at, uint32_t value, int width, bool bigEndian) {
    for (int i = 0; i < width && at + i < bytes->size(); ++i) {
        const int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
        (*bytes)[at + i] = static_cast<char>((value >> shift) & 0xFF);
    }
}

// Where a number starts and ends in a text, from a random point on; false
// when there is none after it.
bool findNumber(const std::string& text, size_t from, size_t* begin, size_t* end) {
    size_t i = from;
    while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == text.size()) return false;
    size_t b = i;
    // A minus sign directly before the first digit is taken into the number. For "x=-1.5e3," from
    // 0, begin is the '-' at 2 and end is the ',' at 8.
    if (b > 0 && text[b - 1] == '-') --b;
    size_t e = i;
    while (e < text.size() && (std::isdigit(static_cast<unsigned char>(text[e])) || text[e] == '.' || text[e] == 'e' ||
                               text[e] == 'E'))
        ++e;
    *begin = b;
    *end = e;
    return true;
}

// An empty input gets a single random byte, because every case below needs at least one byte to
// pick a position in.
void mutateBytes(std::string* bytes, Random& random) {
    const size_t size = bytes->size();
    if (size == 0) {
        bytes->push_back(static_cast<char>(random.next()));
        return;
    }
    // `at` is always inside the string, 0 .. size-1, which every case relies on to index without
    // bounds checks.
    const size_t at = random.below(size);
    switch (random.below(8)) {
        case 0:  // a few bits flipped
            for (size_t n = 1 + random.below(4); n > 0; --n) (*bytes)[random.below(size)] ^= static_cast<char>(1 << random.below(8));
            break;
        case 1:  // a byte set to an edge value
            (*bytes)[at] = static_cast<char>(kEdgeIntegers[random.below(6)]);
            break;
        case 2: {  // a 16- or 32-bit integer set to an edge value
            const uint32_t value = random.oneIn(4) ? static_cast<uint32_t>(random.next())
                                                   : kEdgeIntegers[random.below(sizeof kEdgeIntegers / sizeof *kEdgeIntegers)];
            // Width and byte order are drawn independently of each other. putInteger clips a write
            // that runs past the end.
            putInteger(bytes, at, value, random.oneIn(2) ? 2 : 4, random.oneIn(2));
            break;
        }
        case 3: {  // bytes inserted
            const size_t count = 1 + random.below(64);
            std::string inserted;
            for (size_t i = 0; i < count; ++i) inserted.push_back(static_cast<char>(random.next()));
            bytes->insert(at, inserted);
            break;
        }
        case 4:  // a range cut out
            // Cuts up to a quarter of what follows `at`, with at least one byte. For size 100 and
            // at 60 it cuts 1 .. 10 bytes.
            bytes->erase(at, 1 + random.below(std::max<size_t>(1, (size - at) / 4)));
            break;
        case 5: {  // a range repeated elsewhere
            const size_t length = 1 + random.below(std::min<size_t>(size - at, 512));
            const std::string copy = bytes->substr(at, length);
            const size_t times = random.oneIn(8) ? 1 + random.below(64) : 1;
            std::string repeated;
            for (size_t i = 0; i < times; ++i) repeated += copy;
            // The insertion point is drawn over the original size + 1, so the copy can land
            // before, inside or after its source.
            bytes->insert(random.below(size + 1), repeated);
            break;
        }
        case 6:  // cut short
            // Because `at` is below size, the file always gets shorter. It can become empty when
            // at is 0.
            bytes->resize(at);
            break;
        default:  // a range overwritten with another part of the file
        {
            const size_t length = 1 + random.below(std::min<size_t>(size - at, 64));
            // Both the source and the target range fit inside the file, so the size is unchanged.
            const size_t from = random.below(size - length + 1);
            const std::string copy = bytes->substr(from, length);
            bytes->replace(at, length, copy);
            break;
        }
    }
}

// `at` may equal the size, where the searches below find nothing or insert at the end.
void mutateText(std::string* text, Random& random) {
    size_t at = random.below(text->size() + 1);
    switch (random.below(4)) {
        case 0: {  // a number set to an edge value
            size_t begin = 0, end = 0;
            // Searches from the random point first, then from the start. If the text has no digit
            // at all, nothing changes.
            if (findNumber(*text, at, &begin, &end) || findNumber(*text, 0, &begin, &end))
                text->replace(begin, end - begin, kEdgeNumbers[random.below(sizeof kEdgeNumbers / sizeof *kEdgeNumbers)]);
            break;
        }
        case 1: {  // deep nesting opened (and sometimes closed)
            // Arrays, objects of one member each, elements; now and then a
            // million levels, past what any stack holds.
            const char* const opens[] = {"[", "{\"a\":", "<a>"};
            const char* const closes[] = {"]", "}", "</a>"};
            const size_t kind = random.below(3);
            // One level of "<a>" plus "</a>" is 7 bytes, so a million closed levels make about 7
            // MB. mutateFile then trims that to kLargestFile, which drops the closing part.
            const size_t depth = random.oneIn(16)  ? 1000000
                                 : random.oneIn(4) ? 100 + random.below(100000)
                                                   : 1 + random.below(100);
            std::string opening, closing;
            for (size_t i = 0; i < depth; ++i) {
                opening += opens[kind];
                closing += closes[kind];
            }
            // Mostly where a value or an element may begin, so that a
            // reader meets the nesting rather than a syntax error.
            if (!random.oneIn(4)) {
                const size_t found = text->find_first_of("[{:,>", at);
                if (found != std::string::npos) at = found + 1;
            }
            text->insert(at, random.oneIn(2) ? opening + closing : opening);
            break;
        }
        case 2: {  // one line repeated
            // Looks back from just before `at` for the line break that starts the line, so the
            // line holding `at` is the one repeated. An empty text repeats a bare "\n".
            const size_t begin = text->rfind('\n', at == 0 ? 0 : at - 1);
            const size_t start = begin == std::string::npos ? 0 : begin + 1;
            size_t end = text->find('\n', start);
            if (end == std::string::npos) end = text->size();
            const std::string line = text->substr(start, end - start) + "\n";
            const size_t times = 1 + random.below(random.oneIn(8) ? 2000 : 8);
            std::string repeated;
            // Stops adding copies once they reach half of kLargestFile, even if fewer than `times`
            // copies were made.
            for (size_t i = 0; i < times && repeated.size() < kLargestFile / 2; ++i) repeated += line;
            text->insert(start, repeated);
            break;
        }
        default: {  // a quote, bracket or angle removed or doubled
            // The first structural character at or after `at`; deleting or doubling one breaks the
            // pairing a parser expects.
            const size_t found = text->find_first_of("\"[]{}<>:,=", at);
            if (found == std::string::npos) break;
            if (random.oneIn(2)) {
                text->erase(found, 1);
            } else {
                text->insert(found, 1, (*text)[found]);
            }
            break;
        }
    }
}

// Needs four bytes from `at`; mendPngChecksums calls it only after checking that at + 12 fits.
uint32_t bigEndianAt(const std::string& bytes, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// The CRC of Ogg pages: polynomial 0x04C11DB7, not reflected, from 0.
uint32_t oggCrc(const std::string& bytes, size_t begin, size_t end) {
    // The table is filled on the first call and reused after that. The CRC starts at zero and is
    // returned with no final inversion.
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            table[i] = r;
        }
        made = true;
    }
    uint32_t crc = 0;
    for (size_t i = begin; i < end; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ static_cast<unsigned char>(bytes[i])) & 0xFF];
    return crc;
}

}  // namespace

// Multiplying the seed and then folding in round and case through two mixing steps gives each
// (seed, round, case) triple its own state sequence.
Random::Random(uint64_t seed, uint64_t round, uint64_t fileCase) : _state(seed * 0x100000001B3ull) {
    _state ^= splitMix(&_state) + round;
    _state ^= splitMix(&_state) + fileCase;
}

uint64_t Random::next() { return splitMix(&_state); }

// A zero bound returns 0 without drawing, so it does not advance the state.
size_t Random::below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }

void mendPngChecksums(std::string* png) {
    // Skips the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type, the data and a
    // 4-byte CRC, which is 12 + length bytes in all.
    size_t at = 8;
    while (at + 12 <= png->size()) {
        const uint64_t length = bigEndianAt(*png, at);
        // Stops at the first chunk whose declared length runs past the end, leaving that chunk and
        // all later ones unmended.
        if (at + 12 + length > png->size()) return;
        // The CRC covers the type and the data. For IHDR at 8 with length 13, it covers bytes 12
        // .. 28, is written at 29, and the next chunk starts at 33.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png->data() + at + 4), static_cast<uInt>(length + 4));
        putInteger(png, at + 8 + length, static_cast<uint32_t>(crc), 4, true);
        at += 12 + length;
    }
}

void mendOggChecksums(std::string* ogg) {
    // Searching for the capture pattern lets mending resume after damage that shifted or broke a
    // page.
    size_t at = ogg->find("OggS");
    while (at != std::string::npos && at + 27 <= ogg->size()) {
        // Byte 26 of the 27-byte page header is the segment count. The lacing bytes that follow
        // add up to the body length.
        const size_t segments = static_cast<unsigned char>((*ogg)[at + 26]);
        if (at + 27 + segments > ogg->size()) return;
        size_t length = 27 + segments;
        for (size_t i = 0; i < segments; ++i) length += static_cast<unsigned char>((*ogg)[at + 27 + i]);
        if (at + length > ogg->size()) return;
        // The page CRC is defined over the page with its CRC field set to zero, so the field is
        // cleared before computing the new value.
        putInteger(ogg, at + 22, 0, 4, false);
        putInteger(ogg, at + 22, oggCrc(*ogg, at, at + length), 4, false);
        at = ogg->find("OggS", at + length);
    }
}

std::string mutateFile(const FileFormat& format, Random& random) {
    // Needs at least one seed in `format.seeds`.
    std::string bytes = format.seeds[random.below(format.seeds.size())];
    // Mostly a few changes, sometimes many.
    const size_t changes = random.oneIn(8) ? 1 + random.below(24) : 1 + random.below(4);
    for (size_t i = 0; i < changes; ++i) {
        // The draw happens even when there is a single seed, which keeps the sequence of draws the
        // same. `other` may be the current seed itself.
        if (random.oneIn(16) && format.seeds.size() > 1) {
            // Spliced: this file's start, another seed's end.
            const std::string& other = format.seeds[random.below(format.seeds.size())];
            bytes = bytes.substr(0, random.below(bytes.size() + 1)) + other.substr(random.below(other.size() + 1));
        } else if (format.text && random.oneIn(2)) {
            mutateText(&bytes, random);
        } else {
            mutateBytes(&bytes, random);
        }
        if (bytes.size() > kLargestFile) bytes.resize(kLargestFile);
    }
    // One case in ten keeps wrong checksums, so the decoders' own checksum handling is exercised
    // as well. Mending runs after all changes so the sums match the final bytes.
    if (!random.oneIn(10)) {
        if (format.checksums == Checksums::Png) mendPngChecksums(&bytes);
        if (format.checksums == Checksums::Ogg) mendOggChecksums(&bytes);
    }
    return bytes;
}

}  // namespace fuzz
