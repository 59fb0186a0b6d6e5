#pragma once
// Device and system facts: network adapters with their hardware addresses,
// the user's interface language, the kernel's version and the processor's
// brand string, and the distribution's name.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class AdapterType { Ethernet, Wireless, Other };

struct NetworkAdapter {
    std::string name;              ///< interface name, e.g. "eth0"
    AdapterType type = AdapterType::Other;
    std::vector<uint8_t> address;  ///< hardware address (6 bytes for Ethernet and wireless)
    /// Backed by a device and holding the address it came with: no virtual
    /// adapter (bridge, tunnel, intermediate block) and no random address.
    bool physical = false;
};

/// Every interface with a hardware address, in the kernel's order.
std::vector<NetworkAdapter> networkAdapters();

/// "%02X-%02X-..." of an address (upper-case hex joined by dashes).
std::string formatHardwareAddress(const std::vector<uint8_t>& address);

/// The user's interface language from $LANGUAGE, $LC_ALL, $LC_MESSAGES and
/// $LANG (first set wins), written like "en-US" or "zh-CN"; empty when none
/// names a language ("C" and "POSIX" do not).
std::string uiLanguage();

struct OsVersion {
    std::string name;     ///< kernel name, e.g. "Linux"
    std::string release;  ///< e.g. "6.1.0-18-amd64"
    std::string machine;  ///< e.g. "x86_64"
    int major = 0, minor = 0, build = 0;  ///< leading numbers of the release
    bool is64Bit = false;
};

OsVersion osVersion();

/// The value of `key` in the text of an os-release file: shell-style
/// KEY=value lines, the value bare or in single or double quotes (a
/// backslash escapes $, ", ', \ and ` inside double quotes and anything
/// bare). Empty when the key is absent.
std::string osReleaseValue(const std::string& text, const std::string& key);

/// The distribution's own name: PRETTY_NAME of /etc/os-release, else of
/// /usr/lib/os-release, else the kernel's name and release ("Linux 6.1.0").
std::string distributionName();

/// The processor's brand string (CPUID leaves 0x80000002-4 up to the first
/// zero byte; "model name" of /proc/cpuinfo elsewhere); empty when unknown.
std::string cpuBrand();

}  // namespace platform
