#pragma once
// Every JSON text that the engine and the shell read is parsed here:
// manifests from an update server, exported skeletons, armatures, layouts
// and timelines, config.json, the language table, the shared cache, filter
// parameters. The parse is iterative (its stack use does not grow with the
// nesting) and refuses a text nested deeper than kMaxDepth arrays and
// objects: no file the engine reads needs more, the readers that walk a
// document afterwards recurse into it, and a text of a few hundred kilobytes
// of brackets would otherwise overflow the stack. A refused text fails the
// way a malformed one does, with a parse error (kParseErrorTermination at
// the bracket that went too deep).
#include <cstddef>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace engine {
namespace json {

/// The deepest nesting of arrays and objects a reader accepts (the property
/// list reader keeps the same bound).
constexpr unsigned kMaxDepth = 64;

/// Hands a parser's events on to `Handler` and stops the parse at the first
/// array or object that opens deeper than kMaxDepth.
template <typename Handler>
class DepthLimit {
public:
    explicit DepthLimit(Handler& inner) : _inner(inner) {}

    bool Null() { return _inner.Null(); }
    bool Bool(bool b) { return _inner.Bool(b); }
    bool Int(int i) { return _inner.Int(i); }
    bool Uint(unsigned u) { return _inner.Uint(u); }
    bool Int64(int64_t i) { return _inner.Int64(i); }
    bool Uint64(uint64_t u) { return _inner.Uint64(u); }
    bool Double(double d) { return _inner.Double(d); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
        return _inner.RawNumber(text, length, copy);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) { return _inner.String(text, length, copy); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return _inner.Key(text, length, copy); }
    bool StartObject() { return ++_depth <= kMaxDepth && _inner.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --_depth;
        return _inner.EndObject(members);
    }
    bool StartArray() { return ++_depth <= kMaxDepth && _inner.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --_depth;
        return _inner.EndArray(elements);
    }

private:
    Handler& _inner;
    unsigned _depth = 0;
};

/// The bytes of a UTF-8 byte-order mark, which a text may begin with.
constexpr size_t kByteOrderMarkLength = 3;
bool startsWithByteOrderMark(const char* text, size_t length);

/// Parses `length` bytes of JSON text into `handler`'s events. A whole UTF-8
/// byte-order mark before the text is skipped; part of one is no JSON. Every
/// byte counts: a zero byte is no JSON either, also after a whole value
/// ("123" and a zero byte is refused as text after the value).
template <typename Handler>
rapidjson::ParseResult parseEvents(const char* text, size_t length, Handler& handler) {
    const size_t skipped = startsWithByteOrderMark(text, length) ? kByteOrderMarkLength : 0;
    // The reader takes a zero byte for the end of the text: it stops there,
    // and the check below finds the bytes it never read.
    rapidjson::MemoryStream in(text + skipped, length - skipped);
    DepthLimit<Handler> limited(handler);
    rapidjson::Reader reader;
    rapidjson::ParseResult result = reader.Parse<rapidjson::kParseIterativeFlag>(in, limited);
    if (!result.IsError() && in.Tell() < length - skipped)
        result.Set(rapidjson::kParseErrorDocumentRootNotSingular, in.Tell());
    if (result.IsError()) result.Set(result.Code(), skipped + result.Offset());  // from the text's first byte
    return result;
}

/// What went wrong in a document's parse, for a log line: "nested deeper
/// than 64 levels at byte 64", "Invalid value. at byte 0".
std::string errorText(const rapidjson::ParseResult& result);

/// Parses a JSON text into `document`. On a failure (malformed, or nested
/// too deep) the document is null and the result holds the error; callers
/// test the result, not the document's own error state.
rapidjson::ParseResult parse(rapidjson::Document& document, const char* text, size_t length);
inline rapidjson::ParseResult parse(rapidjson::Document& document, const std::string& text) {
    return parse(document, text.data(), text.size());
}

}  // namespace json
}  // namespace engine
