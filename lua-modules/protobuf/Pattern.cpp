/*
 * Builds a pattern by reading the format as pairs of words: a field name, then a two-character
 * code such as %d. One '@' at the very start is skipped first. Each name is looked up in the
 * message, and each code is checked against the field's type and repetition. The first failure
 * sets error and returns nullptr, so no partial pattern is returned. Afterwards, byNumber lists
 * the field indices sorted by field number.
 */
#include "lua-modules/protobuf/Pattern.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "lua-modules/protobuf/Codec.h"

namespace protobuf_c {

namespace {

bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The next whitespace-separated word of `format` from `pos`.
std::string_view nextWord(std::string_view format, size_t& pos)
{
    // Returns an empty view once only whitespace remains, which ends the parse loop in create.
    while (pos < format.size() && isSpace(format[pos]))
        ++pos;
    const size_t start = pos;
    while (pos < format.size() && !isSpace(format[pos]))
        ++pos;
    return format.substr(start, pos - start);
}

bool isIntegerCtype(char c)
{
    return c == 'd' || c == 'D' || c == 'h' || c == 'c';
}

bool ctypeFits(const Field& field, int type, char ctype)
{
    // Repeated fields take only %a, and %a fits only repeated fields: a repeated int32 with %d is
    // rejected.
    if (field.repeated() || ctype == 'a')
        return field.repeated() && ctype == 'a';
    if (isLengthType(type))
        return ctype == 's';
    if (type == kTypeFloat || type == kTypeDouble)
        return ctype == 'f' || ctype == 'F';
    // Enums take the integer codes but not %b, which other numeric types also accept.
    if (type == kTypeEnum)
        return isIntegerCtype(ctype);
    return isNumericType(type) && (isIntegerCtype(ctype) || ctype == 'b');
}

} // namespace

std::unique_ptr<Pattern> Pattern::create(const Schema& schema, std::string_view message, std::string_view format,
                                         Error& error)
{
    auto pattern = std::unique_ptr<Pattern>(new Pattern);
    pattern->_type = schema.message(message);
    if (!pattern->_type) {
        error = Error::kNoProto;
        return nullptr;
    }
    size_t pos = 0;
    if (!format.empty() && format[0] == '@')
        pos = 1;
    for (;;) {
        const std::string_view name = nextWord(format, pos);
        if (name.empty())
            break;
        const Field* field = pattern->_type->field(name);
        if (!field) {
            error = Error::kNoField;
            return nullptr;
        }
        const std::string_view code = nextWord(format, pos);
        // A name with no code after it produces an empty word, which is rejected here.
        if (code.size() != 2 || code[0] != '%' || std::string_view("fFdDbhcsa").find(code[1]) == std::string_view::npos) {
            error = Error::kBadCtype;
            return nullptr;
        }
        const int type = schema.typeOf(*field);
        // The second test rejects groups and unresolved types, which ctypeFits alone lets through
        // for repeated fields given %a.
        if (!ctypeFits(*field, type, code[1]) || (!isNumericType(type) && !isLengthType(type))) {
            error = Error::kCtypeMismatch;
            return nullptr;
        }
        pattern->_fields.push_back({field, type, code[1]});
    }
    for (size_t i = 0; i < pattern->_fields.size(); ++i)
        pattern->_byNumber.push_back(i);
    // The stable sort keeps format order among entries with the same number, as when a field is
    // named twice.
    std::stable_sort(pattern->_byNumber.begin(), pattern->_byNumber.end(), [&](size_t a, size_t b) {
        return pattern->_fields[a].field->number < pattern->_fields[b].field->number;
    });
    error = Error::kNone;
    return pattern;
}

} // namespace protobuf_c
