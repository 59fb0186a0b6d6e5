#pragma once
// A decoded message with random access to its fields: the readers that
// scripts get from `_rmessage_new` and `_rmessage_message`, and the view
// that pattern unpacking reads from.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lua-modules/protobuf/Decoder.h"

namespace protobuf_c {

class Reader {
public:
    struct Values {
        std::vector<Element> elements;
        /// Decoded sub-messages, one per element, for message fields of a
        /// known type (when nested decoding was asked for).
        std::vector<std::unique_ptr<Reader>> messages;
    };

    /// Copies `data` and decodes it with every nested message; nullptr when
    /// it is malformed (nested messages included).
    static std::unique_ptr<Reader> decodeCopy(const Schema& schema, const MessageType& type, std::string_view data);
    /// Decodes `data` in place, leaving message fields as byte ranges; the
    /// data must outlive the reader. nullptr when it is malformed.
    static std::unique_ptr<Reader> decodeView(const Schema& schema, const MessageType& type, std::string_view data);
    /// A reader with no fields set: every read gives the defaults.
    static std::unique_ptr<Reader> empty(const MessageType& type);

    const MessageType& type() const { return *_type; }
    /// The values of a field, or nullptr when it is absent.
    const Values* values(const Field& field) const;
    std::string_view bytes(const Element& element) const { return _data.substr(element.offset, element.size); }
    std::string_view data() const { return _data; }
    /// Every reader below this one.
    void collectDescendants(std::vector<Reader*>& out) const;

private:
    explicit Reader(const MessageType& type) : _type(&type) {}
    bool decode(const Schema& schema, std::string_view data, bool nested, int depth);

    const MessageType* _type;
    std::string _buffer; // the copy a top-level reader owns
    std::string_view _data;
    std::unordered_map<int32_t, Values> _values;
};

} // namespace protobuf_c
