/*
 * Builds Reader objects from encoded bytes in three ways. decodeCopy keeps its own copy and
 * decodes every sub-message of a known type recursively. decodeView borrows the caller's bytes and
 * leaves message fields as byte ranges. empty gives a reader with no values. decode walks the
 * elements with forEachElement and groups them by field number in _values; with nested decoding it
 * builds a child Reader over each message element's range, so children point into the parent's
 * bytes.
 */
#include "lua-modules/protobuf/Reader.h"

namespace protobuf_c {

std::unique_ptr<Reader> Reader::decodeCopy(const Schema& schema, const MessageType& type, std::string_view data)
{
    std::unique_ptr<Reader> reader(new Reader(type));
    // The copy must be in _buffer before decoding starts, because _data and every child reader's
    // data point into it.
    reader->_buffer.assign(data.data(), data.size());
    if (!reader->decode(schema, reader->_buffer, true, 0))
        return nullptr;
    return reader;
}

std::unique_ptr<Reader> Reader::decodeView(const Schema& schema, const MessageType& type, std::string_view data)
{
    std::unique_ptr<Reader> reader(new Reader(type));
    if (!reader->decode(schema, data, false, 0))
        return nullptr;
    return reader;
}

std::unique_ptr<Reader> Reader::empty(const MessageType& type)
{
    return std::unique_ptr<Reader>(new Reader(type));
}

bool Reader::decode(const Schema& schema, std::string_view data, bool nested, int depth)
{
    _data = data;
    const Walk walk = forEachElement(schema, *_type, data, [&](const Field& field, int type, const Element& element) {
        Values& values = _values[field.number];
        // A singular field keeps the last value sent; sub-messages are not merged.
        if (!field.repeated()) {
            values.elements.clear();
            values.messages.clear();
        }
        values.elements.push_back(element);
        if (!nested || type != kTypeMessage || !field.message)
            return true;
        // Going past kMaxNesting fails the whole decode, all the way up, which makes decodeCopy
        // return nullptr.
        if (depth + 1 >= kMaxNesting)
            return false;
        std::unique_ptr<Reader> sub(new Reader(*field.message));
        if (!sub->decode(schema, data.substr(element.offset, element.size), true, depth + 1))
            return false;
        values.messages.push_back(std::move(sub));
        return true;
    });
    // Any stop short of Walk::kDone counts as failure, whether the callback returned false or the
    // walk itself stopped.
    return walk == Walk::kDone;
}

const Reader::Values* Reader::values(const Field& field) const
{
    auto it = _values.find(field.number);
    return it == _values.end() || it->second.elements.empty() ? nullptr : &it->second;
}

void Reader::collectDescendants(std::vector<Reader*>& out) const
{
    // Walks depth first, putting each child before its own descendants. The order between fields
    // follows the unordered_map, not declaration order.
    for (const auto& entry : _values)
        for (const auto& sub : entry.second.messages) {
            out.push_back(sub.get());
            sub->collectDescendants(out);
        }
}

} // namespace protobuf_c
