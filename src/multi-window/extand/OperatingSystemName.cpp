/*
 * Turns Windows version fields into a product name. productName picks the name from major.minor,
 * product type, platform id, suite mask and architecture, and operatingSystemName then appends the
 * build and the machine width. currentOperatingSystemName does not use these fields; it names the
 * running system from the platform's distribution name and its 64-bit flag.
 */
#include "src/multi-window/extand/OperatingSystemName.h"

#include <string>

#include "platform/SystemInfo.h"

namespace {

// Returned for any version without a name. operatingSystemName compares the text, not the pointer,
// to spot it.
constexpr const char* kUnknown = "Unknown operating system";

// Picks the workstation or the server name of one version.
const char* byProductType(const OsVersionFields& v, const char* workstation, const char* server) {
    // Any product type other than kWorkstation counts as a server.
    return v.productType == OsVersionFields::kWorkstation ? workstation : server;
}

const char* productName(const OsVersionFields& v) {
    switch (v.major) {
        case 4:
            if (v.minor == 0) {
                // 4.0 is the only version told apart by platform id; any other id gives the
                // unknown name.
                if (v.platformId == OsVersionFields::kPlatformNt) return "Microsoft Windows NT 4.0";
                if (v.platformId == OsVersionFields::kPlatformWindows) return "Microsoft Windows 95";
                return kUnknown;
            }
            if (v.minor == 10) return "Microsoft Windows 98";
            if (v.minor == 90) return "Microsoft Windows Me";
            return kUnknown;
        case 5:
            if (v.minor == 0) return "Microsoft Windows 2000";
            if (v.minor == 1) return "Microsoft Windows XP";
            if (v.minor == 2) {
                // For 5.2 the x64 workstation is tested first, then the Home Server suite bit,
                // then the R2 flag.
                if (v.productType == OsVersionFields::kWorkstation &&
                    v.processorArchitecture == OsVersionFields::kArchitectureAmd64) {
                    return "Microsoft Windows XP Professional x64 Edition";
                }
                if (v.suiteMask & OsVersionFields::kSuiteHomeServer) return "Microsoft Windows Home Server";
                return v.serverR2 ? "Microsoft Windows Server 2003 R2" : "Microsoft Windows Server 2003";
            }
            return kUnknown;
        case 6:
            switch (v.minor) {
                case 0: return byProductType(v, "Microsoft Windows Vista", "Microsoft Windows Server 2008");
                case 1: return byProductType(v, "Microsoft Windows 7", "Microsoft Windows Server 2008 R2");
                case 2: return byProductType(v, "Microsoft Windows 8", "Microsoft Windows Server 2012");
                case 3: return byProductType(v, "Microsoft Windows 8.1", "Microsoft Windows Server 2012 R2");
            }
            return kUnknown;
        case 10:
            if (v.minor == 0) return byProductType(v, "Microsoft Windows 10", "Microsoft Windows Server 2016");
            return kUnknown;
    }
    return kUnknown;
}

}  // namespace

std::string operatingSystemName(const OsVersionFields& version) {
    std::string name = productName(version);
    // An unknown name gets neither the build nor the width.
    if (name == kUnknown) return name;
    // For example, 6.1 with product type 3, build 7601 and architecture 0 gives "Microsoft Windows
    // Server 2008 R2.7601 X32".
    if (version.build != 0) name += "." + std::to_string(version.build);
    const bool is64 = version.processorArchitecture == OsVersionFields::kArchitectureAmd64 ||
                      version.processorArchitecture == OsVersionFields::kArchitectureIa64;
    name += is64 ? " X64" : " X32";
    return name;
}

std::string currentOperatingSystemName() {
    // The machine's width, not this process's, as the Windows name gives it.
    return platform::distributionName() + (platform::osVersion().is64Bit ? " X64" : " X32");
}
