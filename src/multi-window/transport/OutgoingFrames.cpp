/*
 * Holds unwritten output as a queue of entries, each a frame's own block or a chunk of copied
 * replies; `_waiting` counts unwritten bytes and `_frontWritten` how much of the first entry has
 * gone out. The owner calls gather for iovec slices starting at that mark, writes them, then
 * passes the count written to consume, which advances into or pops entries.
 */
#include "src/multi-window/transport/OutgoingFrames.h"

#include <algorithm>
#include <utility>

void OutgoingFrames::pushFrame(RawDataPtr frame, size_t written) {
    if (!frame || !frame->data || frame->length <= 0) return;
    const size_t size = static_cast<size_t>(frame->length);
    // Only a frame that was to go out at once can have gone out in part.
    if (!_entries.empty()) written = 0;
    // A frame already sent in full is not queued at all.
    if (written >= size) return;
    if (_entries.empty()) _frontWritten = written;
    Entry entry;
    entry.frame = std::move(frame);
    _entries.push_back(std::move(entry));
    _waiting += size - written;
}

void OutgoingFrames::pushBytes(const char* bytes, size_t n) {
    if (n == 0) return;
    // Appends only to a reply chunk at the back that stays within kChunkBytes: a chunk holding
    // 65000 bytes plus 600 more starts a new entry.
    if (_entries.empty() || _entries.back().frame || _entries.back().bytes.size() + n > kChunkBytes) {
        if (_entries.empty()) _frontWritten = 0;
        _entries.emplace_back();
    }
    _entries.back().bytes.append(bytes, n);
    _waiting += n;
}

int OutgoingFrames::gather(iovec* out, int maxEntries, size_t maxBytes) const {
    int count = 0;
    size_t total = 0;
    size_t skip = _frontWritten;
    for (const Entry& entry : _entries) {
        if (count >= maxEntries || total >= maxBytes) break;
        const size_t length = std::min(entry.size() - skip, maxBytes - total);
        out[count].iov_base = const_cast<char*>(entry.data() + skip);
        out[count].iov_len = length;
        ++count;
        total += length;
        skip = 0;
    }
    return count;
}

void OutgoingFrames::consume(size_t n) {
    n = std::min(n, _waiting);
    _waiting -= n;
    while (n > 0 && !_entries.empty()) {
        const size_t left = _entries.front().size() - _frontWritten;
        // E.g. a 100-byte front entry with 30 written and n = 90: the front is popped and the next
        // entry starts 20 bytes in.
        if (n < left) {
            _frontWritten += n;
            return;
        }
        n -= left;
        _entries.pop_front();
        _frontWritten = 0;
    }
    if (_entries.empty()) _frontWritten = 0;
}

void OutgoingFrames::clear() {
    _entries.clear();
    _frontWritten = 0;
    _waiting = 0;
}
