// The one JSON parse of the house: the nesting bound is exact, a refused
// text fails like a malformed one (the document is null, the result holds
// the error), and what the old recursive parse read is read the same.
#include "engine/files/JsonParse.h"

#include <string>

#include <gtest/gtest.h>

namespace {

std::string nested(unsigned depth, char open, char close, const std::string& inside = "") {
    return std::string(depth, open) + inside + std::string(depth, close);
}

// Counts a parse's events.
struct Counter : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Counter> {
    bool Default() {
        ++events;
        return true;
    }
    int events = 0;
};

TEST(JsonParse, NestingIsBoundedAtSixtyFourLevels) {
    struct Case {
        const char* label;
        std::string text;
        bool accepted;
    };
    const std::string member = "{\"a\":";
    std::string objects64, objects65;
    for (unsigned i = 0; i < 63; ++i) objects64 += member;
    objects64 += "{}" + std::string(63, '}');
    objects65 = member + objects64 + "}";
    const Case cases[] = {
        {"64 arrays", nested(64, '[', ']'), true},
        {"65 arrays", nested(65, '[', ']'), false},
        {"64 objects", objects64, true},
        {"65 objects", objects65, false},
        {"200,000 arrays", nested(200000, '[', ']'), false},
        {"deep below a shallow sibling", "[[1],[" + nested(70, '[', ']') + "]]", false},
        {"deep inside a string", "[\"" + nested(1000, '[', ']') + "\"]", true},
    };
    for (const Case& c : cases) {
        rapidjson::Document document;
        document.SetObject();  // a refused text leaves null, not what was there
        const rapidjson::ParseResult result = engine::json::parse(document, c.text);
        EXPECT_EQ(!result.IsError(), c.accepted) << c.label;
        if (!c.accepted) {
            EXPECT_EQ(result.Code(), rapidjson::kParseErrorTermination) << c.label;
            EXPECT_TRUE(document.IsNull()) << c.label;
        }
    }
}

TEST(JsonParse, ReadsAndRefusesWhatTheRecursiveParseDid) {
    const std::string texts[] = {
        "{\"version\": \"1.0\", \"list\": [1, 2.5, -3, true, null, \"\\u00e9\"]}",
        "\xEF\xBB\xBF{\"bom\": 1}",
        "{\"a\": 1,}",
        "[1 2]",
        "{\"a\" 1}",
        "",
        "  ",
        "{\"a\": \"unterminated}",
        "1e999",
        "[1] [2]",
    };
    for (const std::string& text : texts) {
        rapidjson::Document ours, theirs;
        const rapidjson::ParseResult result = engine::json::parse(ours, text);
        theirs.Parse(text.data(), text.size());
        EXPECT_EQ(result.Code(), theirs.GetParseError()) << text;
        if (!result.IsError()) {
            EXPECT_TRUE(ours == theirs) << text;
        }
    }
}

// Texts that are no JSON although the library's own parse takes them: part
// of a byte-order mark before the value, and a zero byte anywhere (the
// library stops reading at one). Every zero byte counts; a whole mark is
// still skipped.
TEST(JsonParse, RefusesPartOfAByteOrderMarkAndZeroBytes) {
    using std::string_literals::operator""s;
    struct Case {
        const char* label;
        std::string text;
        rapidjson::ParseErrorCode code;  // kParseErrorNone: accepted
        size_t offset;
    };
    const Case cases[] = {
        {"two bytes of a mark", "\xEF\xBB{}", rapidjson::kParseErrorValueInvalid, 0},
        {"one byte of a mark", "\xEF{}", rapidjson::kParseErrorValueInvalid, 0},
        {"a mark, then part of one", "\xEF\xBB\xBF\xEF\xBB[1]", rapidjson::kParseErrorValueInvalid, 3},
        {"a number, then a zero byte", "123\0"s, rapidjson::kParseErrorDocumentRootNotSingular, 3},
        {"an object, then a zero byte and more", "{\"a\": 1}\0{garbage"s,
         rapidjson::kParseErrorDocumentRootNotSingular, 8},
        {"a mark, an array, a zero byte", "\xEF\xBB\xBF[1]\0"s, rapidjson::kParseErrorDocumentRootNotSingular, 6},
        {"blanks, then a zero byte", "[1] \0 "s, rapidjson::kParseErrorDocumentRootNotSingular, 4},
        {"a zero byte alone", "\0"s, rapidjson::kParseErrorDocumentEmpty, 0},
        {"a zero byte in a string", "[\"a\0b\"]"s, rapidjson::kParseErrorStringMissQuotationMark, 3},
        {"a whole mark", "\xEF\xBB\xBF{}", rapidjson::kParseErrorNone, 0},
        {"a number", "123", rapidjson::kParseErrorNone, 0},
        {"an escaped zero", "[\"a\\u0000b\"]", rapidjson::kParseErrorNone, 0},
    };
    for (const Case& c : cases) {
        rapidjson::Document document;
        const rapidjson::ParseResult result = engine::json::parse(document, c.text);
        EXPECT_EQ(result.Code(), c.code) << c.label;
        if (c.code == rapidjson::kParseErrorNone) continue;
        EXPECT_EQ(result.Offset(), c.offset) << c.label;
        EXPECT_TRUE(document.IsNull()) << c.label;
        Counter events;  // an event reader refuses the same texts
        EXPECT_EQ(engine::json::parseEvents(c.text.data(), c.text.size(), events).Code(), c.code) << c.label;
    }
}

// A reader of events (the shared cache's) gets the same bound.
TEST(JsonParse, EventReadersAreBoundedToo) {
    Counter shallow, deep;
    const std::string ok = nested(64, '[', ']', "1");
    const std::string tooDeep = nested(65, '[', ']', "1");
    EXPECT_FALSE(engine::json::parseEvents(ok.data(), ok.size(), shallow).IsError());
    EXPECT_EQ(shallow.events, 1 + 2 * 64);
    EXPECT_EQ(engine::json::parseEvents(tooDeep.data(), tooDeep.size(), deep).Code(),
              rapidjson::kParseErrorTermination);
}

}  // namespace
