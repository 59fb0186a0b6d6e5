#pragma once
// A message being written field by field (`_wmessage_*`).
//
// Output order: numeric and string records in write order, then each packed
// field as one record, then the sub-messages in the order they were created.
// An optional field equal to its declared or implicit default is not written
// (empty bytes included); required and repeated values always are. Packed
// payloads use each type's own width (4 bytes for float, fixed32 and
// sfixed32). Serializing does not change the writer, so it may be repeated.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lua-modules/protobuf/Codec.h"
#include "lua-modules/protobuf/Schema.h"

namespace protobuf_c {

class Writer {
public:
    Writer(const Schema& schema, const MessageType& type, int depth = 0)
        : _schema(&schema), _type(&type), _depth(depth)
    {
    }

    const MessageType& type() const { return *_type; }
    int depth() const { return _depth; }

    /// Writes a number; false when the field is not numeric.
    bool writeNumber(const Field& field, const Number& value);
    /// Writes a string or bytes field; false when the field is neither.
    bool writeBytes(const Field& field, std::string_view bytes);
    /// Starts a sub-message of a message field of known type; nullptr
    /// otherwise.
    Writer* addMessage(const Field& field);

    std::string serialize() const;
    void appendTo(std::string& out) const;
    /// Every writer below this one.
    void collectDescendants(std::vector<Writer*>& out) const;

    /// Buffers handed out by `_wmessage_buffer`; they live with the writer.
    std::vector<std::unique_ptr<std::string>>& buffers() { return _buffers; }

private:
    std::string& packedPayload(const Field& field);

    const Schema* _schema;
    const MessageType* _type;
    int _depth;
    std::string _records;
    std::vector<std::pair<const Field*, std::string>> _packed;
    std::vector<std::pair<const Field*, std::unique_ptr<Writer>>> _messages;
    std::vector<std::unique_ptr<std::string>> _buffers;
};

/// Whether an optional value equal to the default is left out.
bool omitsNumber(const Schema& schema, const Field& field, int type, uint64_t raw);

} // namespace protobuf_c
