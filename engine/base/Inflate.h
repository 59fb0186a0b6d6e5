#pragma once

#include <cstddef>
#include <string>

namespace engine {

/// Inflates one zlib or gzip stream (its header tells which) into `out`.
/// False when the data is neither, is damaged or cut short, or would come
/// out longer than `limit` bytes: a few kilobytes of packed zeros can stand
/// for gigabytes, so every caller says how much it can use, and inflating
/// stops there.
bool inflateLimited(const std::string& packed, size_t limit, std::string* out);

}  // namespace engine
