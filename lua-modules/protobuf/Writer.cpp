/*
 * Collects the fields of one message into three stores and joins them when serializing: plain
 * records as they are written, one payload string per packed field, and a child Writer per
 * sub-message. writeNumber and writeBytes encode at once. Sub-messages stay as live writers until
 * appendTo serializes each one recursively, so their contents can still grow after addMessage
 * returns.
 */
#include "lua-modules/protobuf/Writer.h"

#include "lua-modules/protobuf/Wire.h"

namespace protobuf_c {

bool omitsNumber(const Schema& schema, const Field& field, int type, uint64_t raw)
{
    // Compares in raw wire form, so the value and the field's default are encoded the same way
    // before they are compared.
    return field.label == kLabelOptional && raw == rawFor(type, defaultNumber(schema, field));
}

std::string& Writer::packedPayload(const Field& field)
{
    // A linear search by field address. The first write to a packed field appends an empty
    // payload, and that fixes the field's place in the output.
    for (auto& entry : _packed)
        if (entry.first == &field)
            return entry.second;
    _packed.emplace_back(&field, std::string());
    return _packed.back().second;
}

bool Writer::writeNumber(const Field& field, const Number& value)
{
    const int type = _schema->typeOf(field);
    if (!isNumericType(type))
        return false;
    const uint64_t raw = rawFor(type, value);
    // Packed values are never omitted, even when they equal the default.
    if (field.packed)
        appendRaw(packedPayload(field), field, type, raw, true);
    else if (!omitsNumber(*_schema, field, type, raw))
        appendRaw(_records, field, type, raw, false);
    return true;
}

bool Writer::writeBytes(const Field& field, std::string_view bytes)
{
    const int type = _schema->typeOf(field);
    if (type != kTypeString && type != kTypeBytes)
        return false;
    if (field.label == kLabelOptional) {
        // A string compares with its declared default; bytes count as default only when empty.
        const bool isDefault = type == kTypeString ? bytes == field.defaults.s : bytes.empty();
        if (isDefault)
            return true;
    }
    appendLengthRecord(_records, static_cast<uint32_t>(field.number), bytes);
    return true;
}

Writer* Writer::addMessage(const Field& field)
{
    if (_schema->typeOf(field) != kTypeMessage || !field.message)
        return nullptr;
    // The child's depth is one more than this writer's, and the child is owned here.
    _messages.emplace_back(&field, std::make_unique<Writer>(*_schema, *field.message, _depth + 1));
    return _messages.back().second.get();
}

void Writer::appendTo(std::string& out) const
{
    out += _records;
    for (const auto& entry : _packed)
        appendLengthRecord(out, static_cast<uint32_t>(entry.first->number), entry.second);
    for (const auto& entry : _messages)
        appendLengthRecord(out, static_cast<uint32_t>(entry.first->number), entry.second->serialize());
}

std::string Writer::serialize() const
{
    std::string out;
    appendTo(out);
    return out;
}

void Writer::collectDescendants(std::vector<Writer*>& out) const
{
    for (const auto& entry : _messages) {
        out.push_back(entry.second.get());
        // Depth first: each child is followed directly by its own descendants.
        entry.second->collectDescendants(out);
    }
}

} // namespace protobuf_c
