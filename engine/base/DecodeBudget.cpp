/*
 * Writes the refusal text for a size above kDecodeBudget. The string form formats into a 160-byte
 * stack buffer, where snprintf truncates rather than overflows.
 */
#include "engine/base/DecodeBudget.h"

#include <cinttypes>
#include <cstdio>

namespace engine {

void describeDecodeRefusal(uint64_t bytes, char* out, size_t size) {
    std::snprintf(out, size, "it would decode to %" PRIu64 " bytes, more than the %" PRIu64 " bytes a file may decode to",
                  bytes, kDecodeBudget);
}

std::string decodeRefusal(uint64_t bytes) {
    char text[160];
    describeDecodeRefusal(bytes, text, sizeof text);
    return text;
}

}  // namespace engine
