/*
 * Inflates a whole in-memory stream with zlib, 16 KiB at a time, appending each chunk only after
 * checking it against the caller's limit.
 */
#include "engine/base/Inflate.h"

#include <zlib.h>

#include <climits>

namespace engine {

bool inflateLimited(const std::string& packed, size_t limit, std::string* out) {
    out->clear();
    // zlib counts input in uInt, so a larger input is refused instead of cut.
    if (packed.size() > UINT_MAX) return false;
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;  // 32: zlib or gzip header
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        size_t produced = sizeof(chunk) - stream.avail_out;
        // out never exceeds limit, so the subtraction cannot wrap. With limit 20000, the first
        // 16384-byte chunk fits, and a second one overruns the 3616 bytes left.
        if (produced > limit - out->size()) {
            status = Z_BUF_ERROR;  // longer than the caller can use
            break;
        }
        out->append(chunk, produced);
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) out->clear();
    return status == Z_STREAM_END;
}

}  // namespace engine
