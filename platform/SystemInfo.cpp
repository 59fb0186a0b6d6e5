/*
 * Gathers device and system facts from the kernel. Network interfaces come from getifaddrs, with
 * sysfs entries deciding whether they are wireless or physical; the rest comes from the locale
 * variables, uname, the os-release files, and CPUID or /proc/cpuinfo. The functions keep no state
 * between calls. distributionName parses with osReleaseValue and falls back to osVersion. A
 * failure gives an empty string, zeroed fields or an empty list rather than an error.
 */
#include "platform/SystemInfo.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if_arp.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace platform {

namespace {

// Either sysfs entry marks a wireless interface, which the hardware type cannot tell when the
// kernel reports it as ARPHRD_ETHER.
bool isWireless(const std::string& name) {
    struct stat st;
    return stat(("/sys/class/net/" + name + "/wireless").c_str(), &st) == 0 ||
           stat(("/sys/class/net/" + name + "/phy80211").c_str(), &st) == 0;
}

// An adapter with a device behind it whose address is the one it came with
// (the kernel's NET_ADDR_PERM): virtual adapters have no device, and
// random addresses change at every boot.
bool isPhysical(const std::string& name) {
    struct stat st;
    if (stat(("/sys/class/net/" + name + "/device").c_str(), &st) != 0) return false;
    std::ifstream assignType("/sys/class/net/" + name + "/addr_assign_type");
    int type = -1;
    // A missing or unreadable file leaves type at -1, so the adapter counts as not physical; only
    // 0 passes.
    return static_cast<bool>(assignType >> type) && type == 0;
}

}  // namespace

std::vector<NetworkAdapter> networkAdapters() {
    std::vector<NetworkAdapter> list;
    struct ifaddrs* all = nullptr;
    // On failure the list comes back empty and there is nothing to free.
    if (getifaddrs(&all) != 0) return list;
    for (struct ifaddrs* a = all; a; a = a->ifa_next) {
        // Only AF_PACKET entries carry the link-layer address, one per interface; the IPv4 and
        // IPv6 entries of the same interface are skipped.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET) continue;
        auto* link = reinterpret_cast<struct sockaddr_ll*>(a->ifa_addr);
        // An interface without a hardware address is left out of the list.
        if (link->sll_halen == 0) continue;
        NetworkAdapter adapter;
        adapter.name = a->ifa_name;
        // sll_addr holds 8 bytes, so at most 8 are copied even if sll_halen says more; an Ethernet
        // address gives 6.
        adapter.address.assign(link->sll_addr, link->sll_addr + std::min<std::size_t>(link->sll_halen, 8));
        // Hardware types other than Ethernet and 802.11 keep AdapterType::Other.
        if (link->sll_hatype == ARPHRD_ETHER)
            adapter.type = isWireless(adapter.name) ? AdapterType::Wireless : AdapterType::Ethernet;
        else if (link->sll_hatype == ARPHRD_IEEE80211)
            adapter.type = AdapterType::Wireless;
        adapter.physical = isPhysical(adapter.name);
        list.push_back(adapter);
    }
    // Each name was copied into a std::string above, so freeing the list here leaves the adapters
    // intact.
    freeifaddrs(all);
    return list;
}

std::string formatHardwareAddress(const std::vector<uint8_t>& address) {
    std::string out;
    char part[4];
    for (std::size_t i = 0; i < address.size(); ++i) {
        // part holds two hex digits and the terminator. Example: {0x00, 0x1A, 0x2B} gives
        // "00-1A-2B"; an empty address gives an empty string.
        std::snprintf(part, sizeof part, "%02X", address[i]);
        if (i) out += '-';
        out += part;
    }
    return out;
}

std::string uiLanguage() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string locale = value;
        // Example: LANGUAGE="de_DE:en" keeps "de_DE" and LANG="en_US.UTF-8" keeps "en_US" after
        // the next line; they become "de-DE" and "en-US".
        locale = locale.substr(0, locale.find(':'));        // LANGUAGE is a list
        locale = locale.substr(0, locale.find_first_of(".@"));  // codeset, modifier
        // A variable that names no language passes the search on to the next variable, so LC_ALL=C
        // with LANG=fr_FR gives "fr-FR".
        if (locale.empty() || locale == "C" || locale == "POSIX") continue;
        for (auto& c : locale)
            if (c == '_') c = '-';
        return locale;
    }
    return std::string();
}

OsVersion osVersion() {
    OsVersion v;
    struct utsname u;
    if (uname(&u) != 0) return v;
    v.name = u.sysname;
    v.release = u.release;
    v.machine = u.machine;
    // Fields sscanf cannot read stay 0: "6.1.0-18-amd64" gives 6, 1, 0, and "5.10" leaves build at
    // 0.
    std::sscanf(u.release, "%d.%d.%d", &v.major, &v.minor, &v.build);
    const std::string m = v.machine;
    // Only these machine names count as 64-bit; any other, such as i686, leaves is64Bit false.
    v.is64Bit = m == "x86_64" || m == "aarch64" || m == "ppc64le" || m == "ppc64" || m == "s390x" ||
                m == "riscv64" || m == "mips64" || m == "loongarch64" || m == "sparc64";
    return v;
}

std::string osReleaseValue(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    std::string found;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // The key must be followed directly by '=', so a line starting PRETTY_NAME_X= does not
        // match PRETTY_NAME.
        if (line.compare(start, key.size() + 1, key + "=") != 0) continue;
        // A later assignment wins, as it would in the shell.
        found.clear();
        char quote = 0;
        // quote is 0 outside quotes, else the open quote character. Example: PRETTY_NAME="Debian
        // GNU/Linux 12" yields the text between the quotes, spaces included.
        for (std::size_t i = start + key.size() + 1; i < line.size(); ++i) {
            const char c = line[i];
            if (quote == '\'') {
                // Nothing is special between single quotes but their end.
                if (c == '\'') {
                    quote = 0;
                } else {
                    found += c;
                }
            } else if (c == '\\' && i + 1 < line.size() &&
                       (quote == 0 || std::strchr("$\"'\\`", line[i + 1]) != nullptr)) {
                // The escaped character is taken as is and the index moves past it. Inside double
                // quotes, a backslash before any other character falls through to the last branch
                // and is kept.
                found += line[++i];
            } else if (c == '"' && quote == '"') {
                quote = 0;
            } else if ((c == '"' || c == '\'') && quote == 0) {
                quote = c;
            } else if (quote == 0 && (c == ' ' || c == '\t')) {
                // Text after an unquoted blank, such as a trailing comment, is ignored.
                break;  // the end of a bare word
            } else {
                found += c;
            }
        }
    }
    return found;
}

std::string distributionName() {
    // The first file that opens and has a non-empty PRETTY_NAME wins.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        const std::string name = osReleaseValue(text.str(), "PRETTY_NAME");
        if (!name.empty()) return name;
    }
    const OsVersion kernel = osVersion();
    // Example: Linux with release 6.1.0 gives "Linux 6.1.0"; when uname fails, both parts are
    // empty and so is the result.
    return kernel.release.empty() ? kernel.name : kernel.name + " " + kernel.release;
}

std::string cpuBrand() {
#if defined(__i386__) || defined(__x86_64__)
    // The highest extended CPUID leaf; the brand string needs leaves up to 0x80000004.
    unsigned int top = __get_cpuid_max(0x80000000, nullptr);
    if (top >= 0x80000004) {
        char brand[49] = {};
        for (unsigned int leaf = 0; leaf < 3; ++leaf) {
            unsigned int r[4];
            __cpuid(0x80000002 + leaf, r[0], r[1], r[2], r[3]);
            // Each leaf gives 16 bytes in EAX, EBX, ECX, EDX order, filling 48 bytes, while
            // brand's 49th byte stays zero.
            std::memcpy(brand + leaf * 16, r, 16);
        }
        // Stops at the first zero byte; spaces are kept as the processor reports them.
        return std::string(brand, strnlen(brand, 48));
    }
#endif
    // Reached on other architectures, or on x86 when the brand leaves are absent.
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // Only the first "model name" line is used, and its value after the colon loses its
        // leading spaces.
        if (line.compare(0, 10, "model name") != 0) continue;
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        auto start = line.find_first_not_of(' ', colon + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return std::string();
}

}  // namespace platform
