#pragma once
// Facts about the device the shell needs: the user's interface language (the
// menus are translated into it) and a device identifier made from the first
// Ethernet adapter's hardware address.
#include <string>
#include <vector>

#include "platform/SystemInfo.h"

class DeviceInfo {
public:
    /// The identifier of a device without a usable Ethernet adapter.
    static constexpr const char* kFallbackUserId = "khwi-hdynt-4795086742";

    /// Created on first use from the platform's facts; never destroyed.
    static DeviceInfo* getInstance();

    /// `uiLanguage` empty keeps "en".
    DeviceInfo(const std::string& uiLanguage, const std::vector<platform::NetworkAdapter>& adapters);

    /// The first preferred interface language, like "en-US" or "zh-CN"; "en"
    /// when unknown.
    const std::string& getLanguage() const { return language; }
    const std::string& getUserId() const { return userId; }

private:
    std::string language = "en";
    std::string userId;
};
