#pragma once
// The operating-system name the scripts read as "os_name". On Windows it is
// the product name made from the version fields the system reports, e.g.
// "Microsoft Windows 10.19041 X64"; here it is the distribution's own name,
// e.g. "Debian GNU/Linux 12 (bookworm) X64".
#include <string>

/// The version fields the name is made from (the fields of the Windows
/// version record and system information it follows).
struct OsVersionFields {
    static constexpr unsigned kPlatformWindows = 1;  ///< the 95/98/Me line
    static constexpr unsigned kPlatformNt = 2;
    static constexpr unsigned kWorkstation = 1;      ///< product type; 2 and 3 are servers
    static constexpr unsigned kSuiteHomeServer = 0x8000;
    static constexpr unsigned kArchitectureX86 = 0;
    static constexpr unsigned kArchitectureIa64 = 6;
    static constexpr unsigned kArchitectureAmd64 = 9;

    unsigned major = 0;
    unsigned minor = 0;
    unsigned build = 0;
    unsigned platformId = kPlatformNt;
    unsigned productType = kWorkstation;
    unsigned suiteMask = 0;
    unsigned processorArchitecture = kArchitectureX86;  ///< of the machine, not of this process
    bool serverR2 = false;                              ///< a Server 2003 R2 installation
};

/// The name for these fields: the product by major.minor version, product
/// type and platform, then (unless it is "Unknown operating system") "." and
/// the build number when that is not 0, and " X64" or " X32" by the
/// processor architecture.
std::string operatingSystemName(const OsVersionFields& version);

/// The running system's name: the distribution's name (PRETTY_NAME of
/// os-release, else the kernel's name and release), then " X64" on a 64-bit
/// machine and " X32" on others.
std::string currentOperatingSystemName();
