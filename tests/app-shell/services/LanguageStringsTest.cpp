// Device language and user id, and the "lang" table of menu titles.
#include "src/app-shell/LanguageStrings.h"

#include <gtest/gtest.h>

#include "src/app-shell/DeviceInfo.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using platform::AdapterType;
using platform::NetworkAdapter;
using testing_support::LogCapture;
using testing_support::TempDir;

TEST(DeviceInfoTest, LanguageAndUserIdFromThePlatformFacts) {
    const NetworkAdapter loopback{"lo", AdapterType::Other, {0, 0, 0, 0, 0, 0}};
    const NetworkAdapter wifi{"wlan0", AdapterType::Wireless, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}};
    const NetworkAdapter shortEthernet{"eth9", AdapterType::Ethernet, {1, 2, 3, 4}};
    const NetworkAdapter eth0{"eth0", AdapterType::Ethernet, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0xef}};
    const NetworkAdapter eth1{"eth1", AdapterType::Ethernet, {0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}};
    // The id comes from the earlier-listed of the Ethernet adapters with six-byte addresses,
    // written as upper-case hex bytes joined by dashes. Loopback, wireless and the four-byte eth9
    // are passed over. With no such adapter, the id is the fallback string given in the cases.
    struct Case {
        std::string language;
        std::vector<NetworkAdapter> adapters;
        std::string expectedLanguage;
        std::string expectedId;
    } cases[] = {
        {"zh-CN", {loopback, wifi, shortEthernet, eth0, eth1}, "zh-CN", "00-1A-2B-3C-4D-EF"},
        {"", {eth1}, "en", "AA-BB-CC-DD-EE-FF"},
        {"en-US", {loopback, wifi, shortEthernet}, "en-US", "khwi-hdynt-4795086742"},
        {"en-US", {}, "en-US", "khwi-hdynt-4795086742"},
    };
    for (const Case& c : cases) {
        // An empty language comes out as "en".
        DeviceInfo info(c.language, c.adapters);
        EXPECT_EQ(info.getLanguage(), c.expectedLanguage);
        EXPECT_EQ(info.getUserId(), c.expectedId) << c.adapters.size();
    }
    // The shared instance is not built from test data, so only a non-empty language is checked.
    EXPECT_FALSE(DeviceInfo::getInstance()->getLanguage().empty());
}

TEST(LanguageStringsTest, LookupFallsBackToTheKey) {
    TempDir dir;
    // One language maps to an object holding a string and a number, and another maps to an array,
    // so each fallback path is reached.
    LanguageStrings strings(dir.write("lang", R"({
        "zh-CN": {"File": "\u6587\u4ef6", "Exit": 7},
        "de-DE": ["not", "an", "object"]
    })"));
    strings.load();
    struct Case {
        const char* language;
        const char* key;
        const char* expected;
    } cases[] = {
        {"zh-CN", "File", "\xE6\x96\x87\xE4\xBB\xB6"},
        {"zh-CN", "View", "View"},   // missing key
        {"zh-CN", "Exit", "Exit"},   // not a string
        {"en-US", "File", "File"},   // missing language
        {"de-DE", "File", "File"},   // language member is no object
        {"", "File", "File"},
    };
    // Whenever no string value can be found for the pair, lookup returns the key itself.
    for (const Case& c : cases) EXPECT_EQ(strings.lookup(c.language, c.key), c.expected) << c.language << c.key;
}

TEST(LanguageStringsTest, MissingEmptyOrBrokenFilesGiveEnglish) {
    TempDir dir;
    {
        LogCapture log;
        LanguageStrings strings(dir.file("lang"));
        strings.load();
        strings.load();  // attempted once only
        EXPECT_TRUE(strings.isLoaded());
        EXPECT_EQ(strings.lookup("zh-CN", "File"), "File");
        int warnings = 0;
        // Exact-match counting proves the second load() did not retry and warn again. A missing
        // file still leaves isLoaded() true.
        for (const std::string& line : log.lines()) warnings += line == "[WARNING]:not find " + dir.file("lang");
        EXPECT_EQ(warnings, 1);
    }
    {
        // An empty file yields no strings, so lookups return the key.
        LanguageStrings strings(dir.write("empty/lang", ""));
        strings.load();
        EXPECT_EQ(strings.lookup("zh-CN", "File"), "File");
    }
    // The three inputs are truncated JSON, plain text, and a string with an invalid byte followed
    // by trailing text.
    for (const char* broken : {R"({"zh-CN": {"File": "x")", "not json", "{\"zh-CN\": {\"File\": \"\xff\"}} trailing"}) {
        LogCapture log;
        LanguageStrings strings(dir.write("broken/lang", broken));
        strings.load();
        EXPECT_EQ(strings.lookup("zh-CN", "File"), "File") << broken;
        // Only the message prefix is matched, since the reason that follows differs per input.
        EXPECT_TRUE(log.contains("[WARNING]:read json file " + dir.file("broken/lang") + " failed because of "))
            << broken;
    }
}

}  // namespace
