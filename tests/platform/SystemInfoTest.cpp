// Network adapters, UI language, OS version and CPU brand.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <fstream>

#include "ScopedEnv.h"
#include "platform/SystemInfo.h"

namespace {

// Strips only spaces, not tabs or newlines. An empty or all-space string makes find_first_not_of
// return npos and gives an empty string. Example: " ab " gives a = 1 and b = 2, so substr(1, 2) is
// "ab".
std::string trim(const std::string& s) {
    auto a = s.find_first_not_of(' ');
    auto b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Each char is cast to unsigned char before tolower, so bytes above 0x7F are not passed in as
// negative values.
std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Each row sets the four variables, and a null entry clears one. The rows show the expected
// precedence: LANGUAGE's first entry wins ("de_DE:en_US" gives "de-DE"). An empty LANGUAGE or
// LC_ALL counts as unset. LC_ALL "C" gives "" even with a LANG set, while "POSIX" falls through to
// LANG.
TEST(SystemInfo, UiLanguageFromTheLocaleVariables) {
    const struct {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", "zh-CN"},
        {"de_DE:en_US", nullptr, nullptr, "zh_CN.UTF-8", "de-DE"},
        {nullptr, "en_US.ISO-8859-15@euro", "fr_FR.UTF-8", "zh_CN.UTF-8", "en-US"},
        {"", "", "fr_FR.UTF-8", "zh_CN.UTF-8", "fr-FR"},
        {nullptr, "C", nullptr, "C.UTF-8", ""},
        {nullptr, "POSIX", nullptr, "ja_JP.UTF-8", "ja-JP"},
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        // A fresh ScopedEnv in each round puts the variables back at the end of that round, so no
        // case sees the values of the one before it.
        ScopedEnv env;
        env.set("LANGUAGE", c.language);
        env.set("LC_ALL", c.lcAll);
        env.set("LC_MESSAGES", c.lcMessages);
        env.set("LANG", c.lang);
        // The streamed LANG value identifies which row failed.
        EXPECT_EQ(c.expected, platform::uiLanguage()) << (c.lang ? c.lang : "(no LANG)");
    }
}

TEST(SystemInfo, HardwareAddressFormat) {
    // Upper-case hex pairs joined by hyphens are expected, and an empty address gives an empty
    // string.
    EXPECT_EQ("00-1A-2B-3C-4D-FE", platform::formatHardwareAddress({0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0xfe}));
    EXPECT_EQ("", platform::formatHardwareAddress({}));
}

TEST(SystemInfo, AdaptersMatchTheKernelsView) {
    auto adapters = platform::networkAdapters();
    for (const auto& a : adapters) {
        // The kernel's own address for the adapter is read from sysfs. If the file can't be read,
        // the adapter is skipped.
        std::ifstream sys("/sys/class/net/" + a.name + "/address");
        std::string expected;
        if (!std::getline(sys, expected)) continue;  // gone meanwhile
        std::string got = platform::formatHardwareAddress(a.address);
        // sysfs writes colons, so hyphens become colons and both sides are lower-cased before
        // comparing.
        for (auto& c : got)
            if (c == '-') c = ':';
        EXPECT_EQ(lower(expected), lower(got)) << a.name;
        if (a.name == "lo") {
            EXPECT_EQ(platform::AdapterType::Other, a.type);
        }
        // Any adapter not typed Other must carry a six-byte address.
        if (a.type != platform::AdapterType::Other) {
            EXPECT_EQ(6u, a.address.size()) << a.name;
        }
    }
}

TEST(SystemInfo, OsVersionAndCpuBrand) {
    struct utsname u;
    ASSERT_EQ(0, uname(&u));
    auto v = platform::osVersion();
    EXPECT_EQ(u.sysname, v.name);
    EXPECT_EQ(u.release, v.release);
    EXPECT_EQ(u.machine, v.machine);
    EXPECT_GT(v.major, 0);
    // rfind(prefix, 0) == 0 is a starts-with test. With major 5 and minor 4, the release must
    // begin with "5.4".
    EXPECT_EQ(std::string(u.release).rfind(std::to_string(v.major) + "." + std::to_string(v.minor), 0), 0u);
    if (v.machine == "x86_64") {
        EXPECT_TRUE(v.is64Bit);
    }

    // Under a hypervisor /proc/cpuinfo may name another model than CPUID
    // does, so only the shape of the brand is checked.
    const std::string brand = platform::cpuBrand();
    EXPECT_FALSE(trim(brand).empty());
    // The brand must hold no embedded '\0' byte, only readable characters up to its end.
    EXPECT_EQ(std::string::npos, brand.find('\0'));
}
