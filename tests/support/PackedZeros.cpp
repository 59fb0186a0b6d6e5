/*
 * Builds compressed containers full of zero bytes without compressing the whole payload.
 * deflatedZeros compresses one mebibyte of zeros twice with full flushes, repeats the second
 * output and finishes with the remainder. zlibZeros, gzipZeros, zipOfZeros and pngOfZeros wrap
 * that stream in their formats, with checksums worked out from the count alone. zlibOf compresses
 * any bytes in a single call. jpegOfGrey takes the headers of a small JPEG from jpegOf and appends
 * the same four bytes for each 16 x 16 unit.
 */
#include "support/PackedZeros.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <zlib.h>

#include "support/TestImages.h"

namespace testing_support {
namespace {

constexpr size_t kMebibyte = 1u << 20;

// Everything deflate gives for `input` with `flush`.
std::string deflateStep(z_stream* stream, const std::vector<unsigned char>& input, size_t length, int flush) {
    std::string out;
    stream->next_in = const_cast<unsigned char*>(input.data());
    stream->avail_in = static_cast<uInt>(length);
    unsigned char chunk[65536];
    do {
        stream->next_out = chunk;
        stream->avail_out = sizeof chunk;
        deflate(stream, flush);
        out.append(reinterpret_cast<char*>(chunk), sizeof chunk - stream->avail_out);
    } while (stream->avail_out == 0);
    return out;
}

// Most significant byte first, as PNG lengths, PNG CRCs and the zlib trailer need.
void putBigEndian(std::string* out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Lowest byte first, `bytes` of them, for gzip and zip fields. Example: putLittleEndian(out, 20,
// 2) appends 0x14 then 0x00.
void putLittleEndian(std::string* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Joins per-step CRCs with crc32_combine. Each full mebibyte reuses wholeCrc, and only a final
// short step is hashed again. Example: 2.5 MiB combines wholeCrc twice, then the CRC of 0.5 MiB. A
// count of 0 returns crc32's start value.
uint32_t crcOfZeros(size_t count) {
    static const std::vector<unsigned char> zeros(kMebibyte);
    const uLong wholeCrc = crc32(0, zeros.data(), static_cast<uInt>(kMebibyte));
    uLong crc = crc32(0, Z_NULL, 0);
    for (size_t left = count; left > 0;) {
        const size_t step = left < kMebibyte ? left : kMebibyte;
        const uLong part = step == kMebibyte ? wholeCrc : crc32(0, zeros.data(), static_cast<uInt>(step));
        crc = crc32_combine(crc, part, static_cast<z_off_t>(step));
        left -= step;
    }
    return static_cast<uint32_t>(crc);
}

// Appends the data length, then the type and data, then a CRC over type and data. Exactly four
// characters of `type` are read.
void putPngChunk(std::string* png, const char* type, const std::string& data) {
    putBigEndian(png, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png->append(typed);
    putBigEndian(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                  static_cast<uInt>(typed.size()))));
}

}  // namespace

// Window bits of -15 give raw deflate, with no header or trailer; the wrappers add their own. The
// first mebibyte's output is kept on its own, and the second, compressed after a full flush, is
// the block copied for every further mebibyte. Z_FINISH on the remainder, which may be zero bytes,
// ends the stream. Example: 3 MiB + 10 gives first + repeated twice + the finished 10 bytes.
// Throws when deflateInit2 fails.
std::string deflatedZeros(size_t count) {
    static const std::vector<unsigned char> zeros(kMebibyte);
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflate");
    const size_t whole = count / kMebibyte;
    std::string out;
    if (whole > 0) {
        out = deflateStep(&stream, zeros, kMebibyte, Z_FULL_FLUSH);
        if (whole > 1) {
            const std::string repeated = deflateStep(&stream, zeros, kMebibyte, Z_FULL_FLUSH);
            out.reserve(out.size() + repeated.size() * (whole - 1) + 64);
            for (size_t i = 1; i < whole; ++i) out += repeated;
        }
    }
    out += deflateStep(&stream, zeros, count % kMebibyte, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

std::string zlibZeros(size_t count) {
    std::string out("\x78\xda", 2);
    out += deflatedZeros(count);
    // Adler-32 of zeros: the first sum stays 1, the second counts the bytes.
    putBigEndian(&out, (static_cast<uint32_t>(count % 65521) << 16) | 1u);
    return out;
}

std::string gzipZeros(size_t count) {
    // A fixed ten-byte header, the raw stream, then the CRC-32 and the size modulo 2^32, both
    // little-endian.
    std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    out += deflatedZeros(count);
    putLittleEndian(&out, crcOfZeros(count), 4);
    putLittleEndian(&out, static_cast<uint32_t>(count), 4);
    return out;
}

std::string zlibOf(const std::string& bytes) {
    // compressBound gives room for the worst case. The string is then cut to the size that
    // compress2 writes back into `size`. Throws on failure.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), 9) != Z_OK)
        throw std::runtime_error("compress");
    out.resize(size);
    return out;
}

std::string pngOfZeros(uint32_t width, uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBigEndian(&header, width);
    putBigEndian(&header, height);
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, not interlaced
    putPngChunk(&png, "IHDR", header);
    // Each row: filter byte 0, then the pixels, all zero.
    putPngChunk(&png, "IDAT", zlibZeros(static_cast<size_t>(height) * (static_cast<size_t>(width) + 1)));
    putPngChunk(&png, "IEND", std::string());
    return png;
}

// One deflated entry. `common` writes the same field block into the local header and again into
// the directory record, so the two always agree. The local header sits at offset 0, which matches
// the zero offset written in the directory record.
std::string zipOfZeros(const std::string& name, size_t count) {
    const std::string packed = deflatedZeros(count);
    const uint32_t crc = crcOfZeros(count);
    auto common = [&](std::string* out) {
        putLittleEndian(out, 20, 2);  // version needed
        putLittleEndian(out, 0, 2);   // flags
        putLittleEndian(out, 8, 2);   // deflated
        putLittleEndian(out, 0, 4);   // time and date
        putLittleEndian(out, crc, 4);
        putLittleEndian(out, static_cast<uint32_t>(packed.size()), 4);
        putLittleEndian(out, static_cast<uint32_t>(count), 4);
        putLittleEndian(out, static_cast<uint32_t>(name.size()), 2);
        putLittleEndian(out, 0, 2);  // extra field
    };
    std::string zip;
    putLittleEndian(&zip, 0x04034b50, 4);
    common(&zip);
    zip += name;
    zip += packed;
    // The directory record starts right after the entry's data. The end record then gives one
    // entry on this disk and in total, the directory's size and its offset.
    const uint32_t directoryAt = static_cast<uint32_t>(zip.size());
    putLittleEndian(&zip, 0x02014b50, 4);
    putLittleEndian(&zip, 20, 2);  // made by
    common(&zip);
    putLittleEndian(&zip, 0, 2);  // comment
    putLittleEndian(&zip, 0, 2);  // disk
    putLittleEndian(&zip, 0, 2);  // internal attributes
    putLittleEndian(&zip, 0, 4);  // external attributes
    putLittleEndian(&zip, 0, 4);  // local header offset
    zip += name;
    const uint32_t directorySize = static_cast<uint32_t>(zip.size()) - directoryAt;
    putLittleEndian(&zip, 0x06054b50, 4);
    putLittleEndian(&zip, 0, 4);  // disk numbers
    putLittleEndian(&zip, 1, 2);
    putLittleEndian(&zip, 1, 2);
    putLittleEndian(&zip, directorySize, 4);
    putLittleEndian(&zip, directoryAt, 4);
    putLittleEndian(&zip, 0, 2);
    return zip;
}

// Keeps everything of the small JPEG up to the end of its scan header, patches the frame's size,
// then appends the scan data and the end marker.
std::string jpegOfGrey(uint16_t width, uint16_t height) {
    // The headers and tables of a small baseline JPEG as libjpeg writes it
    // by default (the standard Huffman tables, 2x2 sampled chroma) ...
    const std::string small = jpegOf(16, 16, 3, false);
    const size_t frame = small.find("\xff\xc0");
    const size_t scan = small.find("\xff\xda");
    if (frame == std::string::npos || scan == std::string::npos) throw std::runtime_error("no baseline frame");
    // A segment length counts its own two bytes, so scan + 2 + length ends right after the scan
    // header.
    const size_t scanHeader = static_cast<unsigned char>(small[scan + 2]) * 256u + static_cast<unsigned char>(small[scan + 3]);
    std::string jpeg = small.substr(0, scan + 2 + scanHeader);
    // ... with the frame's size patched ...
    jpeg[frame + 5] = static_cast<char>(height >> 8);
    jpeg[frame + 6] = static_cast<char>(height & 0xFF);
    jpeg[frame + 7] = static_cast<char>(width >> 8);
    jpeg[frame + 8] = static_cast<char>(width & 0xFF);
    // ... and every 16 x 16 unit mid-grey: four luma blocks of DC change 0
    // ("00") and end of block ("1010"), two chroma blocks of "00" "00":
    // 32 bits, the same four bytes for every unit.
    const size_t units = ((width + 15u) / 16u) * ((height + 15u) / 16u);
    jpeg.reserve(jpeg.size() + units * 4 + 2);
    for (size_t i = 0; i < units; ++i) jpeg.append("\x28\xa2\x8a\x00", 4);
    jpeg.append("\xff\xd9", 2);
    return jpeg;
}

}  // namespace testing_support
