#pragma once
// A pattern: a fixed list of a message's fields with their C-type codes,
// made from a format such as "@id %d name %s scores %a". Packing and
// unpacking through it (ProtobufPatternBinding.cpp) trade one Lua value per
// field instead of a table.
#include <memory>
#include <string_view>
#include <vector>

#include "lua-modules/protobuf/Schema.h"

namespace protobuf_c {

struct PatternField {
    const Field* field;
    int type;
    char ctype; // f F d D b h c s a
};

class Pattern {
public:
    enum class Error { kNone, kNoProto, kNoField, kBadCtype, kCtypeMismatch };

    static std::unique_ptr<Pattern> create(const Schema& schema, std::string_view message, std::string_view format,
                                           Error& error);

    const MessageType& type() const { return *_type; }
    /// The fields in format order.
    const std::vector<PatternField>& fields() const { return _fields; }
    /// Indices into fields(), by ascending field number (the output order).
    const std::vector<size_t>& byNumber() const { return _byNumber; }

private:
    const MessageType* _type = nullptr;
    std::vector<PatternField> _fields;
    std::vector<size_t> _byNumber;
};

} // namespace protobuf_c
