// The JSON text of the shared cache and of a sub-process's login body.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "src/multi-window/cache/MapJsonCodec.h"

using Map = std::map<std::string, std::string>;
using namespace std::string_literals;

TEST(MapJsonCodec, EncodesCompactObjectInByteOrderWithJsonEscapes) {
    const struct {
        Map map;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{{"flag", "1234"}, {"uId", "7"}}, R"({"flag":"1234","uId":"7"})"},
        {{{"b", "x"}, {"B", "y"}, {"a", ""}, {"\xC3\xA9", "z"}}, "{\"B\":\"y\",\"a\":\"\",\"b\":\"x\",\"\xC3\xA9\":\"z\"}"},
        {{{"q", R"(say "hi" \ a/b)"}}, R"({"q":"say \"hi\" \\ a/b"})"},
        {{{"c", "\n\t\x01\x1f"}}, R"({"c":"\n\t\u0001\u001F"})"},
        {{{"z", "a\0b"s}}, R"({"z":"a\u0000b"})"},
        {{{"u", "\xE4\xB8\xAD \x7f \xff"}}, "{\"u\":\"\xE4\xB8\xAD \x7f \xff\"}"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, encodeMap2Json(c.map)) << c.text;
}

TEST(MapJsonCodec, DecodesOnlyAWholeObjectOfStrings) {
    const char* const rejected[] = {
        "",
        "not json",
        "[]",
        R"("text")",
        R"({"a":1})",
        R"({"a":"1","b":null})",
        R"({"a":"1","b":{"c":"d"}})",
        R"({"a":"1"} trailing)",
        R"({"a":"1","b":"2)",  // cut short
    };
    // Non-string values, nesting, trailing text and truncation all give an empty map, the same
    // result as "{}".
    for (const char* text : rejected) EXPECT_TRUE(decodeJson2Map(text).empty()) << text;

    EXPECT_TRUE(decodeJson2Map("{}").empty());
    EXPECT_EQ((Map{{"a", "1"}, {"b", "x\"\n/\xC3\xA9"}}),
              decodeJson2Map(R"( { "b" : "x\"\n\/\u00e9", "a":"1" } )"));
}

TEST(MapJsonCodec, RepeatedNameKeepsItsFirstValue) {
    // With a duplicate name, the later value is dropped.
    EXPECT_EQ((Map{{"a", "first"}, {"b", "2"}}), decodeJson2Map(R"({"a":"first","b":"2","a":"second"})"));
}

TEST(MapJsonCodec, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    // Covers a key with a zero byte inside it and an empty key as well as every byte value.
    const Map map{{"all", all}, {"zeros", "\0\0x\0"s}, {"key\0with zero"s, "v"}, {"", "empty key"}};
    const std::string text = encodeMap2Json(map);
    EXPECT_EQ(std::string::npos, text.find('\0')) << "the text must end at its only zero byte";
    EXPECT_EQ(map, decodeJson2Map(text));
}
