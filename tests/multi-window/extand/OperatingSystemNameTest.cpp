/*
 * Checks three things: the Windows-style name builder against a table of version fields and
 * expected names, the os-release value reader on quoting, escaping and comment cases, and that
 * this machine's name is its distribution name plus a width suffix. `fields` fills an
 * `OsVersionFields` with workstation, AMD64 and NT as defaults, so each case spells out only what
 * differs.
 */
#include <gtest/gtest.h>

#include "platform/SystemInfo.h"
#include "src/multi-window/extand/OperatingSystemName.h"

namespace {

constexpr unsigned kNt = OsVersionFields::kPlatformNt;
constexpr unsigned kWin9x = OsVersionFields::kPlatformWindows;
constexpr unsigned kWorkstation = OsVersionFields::kWorkstation;
constexpr unsigned kServer = 3;
constexpr unsigned kDomainController = 2;
constexpr unsigned kX86 = OsVersionFields::kArchitectureX86;
constexpr unsigned kAmd64 = OsVersionFields::kArchitectureAmd64;
constexpr unsigned kIa64 = OsVersionFields::kArchitectureIa64;
constexpr unsigned kArm64 = 12;

// The suite mask defaults to 0 and `serverR2` to false, so neither Home Server nor R2 applies
// unless a case asks for it.
OsVersionFields fields(unsigned major, unsigned minor, unsigned build, unsigned productType = kWorkstation,
                       unsigned architecture = kAmd64, unsigned platformId = kNt, unsigned suiteMask = 0,
                       bool serverR2 = false) {
    OsVersionFields v;
    v.major = major;
    v.minor = minor;
    v.build = build;
    v.productType = productType;
    v.processorArchitecture = architecture;
    v.platformId = platformId;
    v.suiteMask = suiteMask;
    v.serverR2 = serverR2;
    return v;
}

}  // namespace

// The table expects " X64" for AMD64 and IA64 and " X32" for x86 and for `kArm64`. The build
// follows a "." unless it is 0. Unmatched versions get "Unknown operating system" with no suffix.
TEST(OperatingSystemName, FollowsTheVersionTable) {
    const struct {
        OsVersionFields version;
        const char* name;
    } cases[] = {
        {fields(10, 0, 19041), "Microsoft Windows 10.19041 X64"},
        {fields(10, 0, 19041, kWorkstation, kX86), "Microsoft Windows 10.19041 X32"},
        {fields(10, 0, 14393, kServer), "Microsoft Windows Server 2016.14393 X64"},
        {fields(10, 0, 0, kDomainController, kIa64), "Microsoft Windows Server 2016 X64"},
        {fields(10, 1, 19041), "Unknown operating system"},
        {fields(11, 0, 22000), "Unknown operating system"},
        {fields(6, 3, 9600), "Microsoft Windows 8.1.9600 X64"},
        {fields(6, 3, 9600, kServer), "Microsoft Windows Server 2012 R2.9600 X64"},
        {fields(6, 2, 9200), "Microsoft Windows 8.9200 X64"},
        {fields(6, 2, 9200, kServer), "Microsoft Windows Server 2012.9200 X64"},
        {fields(6, 1, 7601, kWorkstation, kX86), "Microsoft Windows 7.7601 X32"},
        {fields(6, 1, 7601, kServer), "Microsoft Windows Server 2008 R2.7601 X64"},
        {fields(6, 0, 6002), "Microsoft Windows Vista.6002 X64"},
        {fields(6, 0, 6002, kServer), "Microsoft Windows Server 2008.6002 X64"},
        {fields(6, 4, 1), "Unknown operating system"},
        {fields(5, 2, 3790, kWorkstation, kAmd64), "Microsoft Windows XP Professional x64 Edition.3790 X64"},
        {fields(5, 2, 3790, kWorkstation, kX86, kNt, 0x8000), "Microsoft Windows Home Server.3790 X32"},
        {fields(5, 2, 3790, kServer, kX86, kNt, 0x8000), "Microsoft Windows Home Server.3790 X32"},
        {fields(5, 2, 3790, kServer, kX86, kNt, 0, true), "Microsoft Windows Server 2003 R2.3790 X32"},
        {fields(5, 2, 3790, kServer, kAmd64), "Microsoft Windows Server 2003.3790 X64"},
        {fields(5, 1, 2600, kWorkstation, kX86), "Microsoft Windows XP.2600 X32"},
        {fields(5, 0, 2195, kWorkstation, kX86), "Microsoft Windows 2000.2195 X32"},
        {fields(5, 3, 1), "Unknown operating system"},
        {fields(4, 0, 1381, kWorkstation, kX86, kNt), "Microsoft Windows NT 4.0.1381 X32"},
        {fields(4, 0, 950, kWorkstation, kX86, kWin9x), "Microsoft Windows 95.950 X32"},
        {fields(4, 10, 2222, kWorkstation, kX86, kWin9x), "Microsoft Windows 98.2222 X32"},
        {fields(4, 90, 3000, kWorkstation, kX86, kWin9x), "Microsoft Windows Me.3000 X32"},
        {fields(4, 20, 1, kWorkstation, kX86, kWin9x), "Unknown operating system"},
        {fields(3, 51, 1057), "Unknown operating system"},
        {fields(10, 0, 22621, kWorkstation, kArm64), "Microsoft Windows 10.22621 X32"},
    };
    for (const auto& c : cases) {
        const OsVersionFields& v = c.version;
        // The failure message prints the fields, since the case table has no labels.
        EXPECT_EQ(operatingSystemName(v), c.name)
            << v.major << "." << v.minor << " build " << v.build << " product " << v.productType << " arch "
            << v.processorArchitecture;
    }
}

// The cases expect the following: double quotes unescape only \", \$ and \\, and keep \x as it is;
// single quotes are literal, joined with '\''; an unquoted backslash escapes a space and " #"
// starts a comment; commented lines and longer keys are skipped; the last assignment wins; an
// unclosed quote reads to the line's end.
TEST(OperatingSystemName, ReadsThePrettyNameOfOsRelease) {
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Fedora Linux 39 (Workstation Edition)'\n", "Fedora Linux 39 (Workstation Edition)"},
        {"PRETTY_NAME=Alpine\n", "Alpine"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" \\$HOME \\\\ \\x\"\n", "Say \"hi\" $HOME \\ \\x"},
        {"PRETTY_NAME='it'\\''s'\n", "it's"},
        {"PRETTY_NAME=Bare\\ word # a comment\n", "Bare word"},
        {"  # PRETTY_NAME=\"commented out\"\nPRETTY_NAME_EXTRA=x\nNAME=y\n", ""},
        {"PRETTY_NAME=\"first\"\nPRETTY_NAME=\"second\"\n", "second"},
        {"PRETTY_NAME=\"never closed\n", "never closed"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::osReleaseValue(c.text, "PRETTY_NAME"), c.value) << c.text;
}

TEST(OperatingSystemName, IsTheDistributionsNameAndTheMachinesWidth) {
    const std::string name = currentOperatingSystemName();
    const std::string suffix = platform::osVersion().is64Bit ? " X64" : " X32";
    // Guards the `substr` calls, so the name must be longer than the suffix alone.
    ASSERT_GT(name.size(), suffix.size());
    EXPECT_EQ(name.substr(name.size() - suffix.size()), suffix);
    EXPECT_EQ(name.substr(0, name.size() - suffix.size()), platform::distributionName());
    // Names built from Windows version fields never reach the current machine's name.
    EXPECT_EQ(name.find("Windows"), std::string::npos);
}
