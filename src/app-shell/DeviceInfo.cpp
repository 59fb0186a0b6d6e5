/*
 * Gathers the interface language and a hardware-address identifier once, on first use. The
 * constructor takes only the first Ethernet adapter with a 6-byte address and otherwise falls back
 * to the fixed identifier.
 */
#include "src/app-shell/DeviceInfo.h"

DeviceInfo* DeviceInfo::getInstance() {
    static DeviceInfo* instance = new DeviceInfo(platform::uiLanguage(), platform::networkAdapters());
    return instance;
}

DeviceInfo::DeviceInfo(const std::string& uiLanguage, const std::vector<platform::NetworkAdapter>& adapters) {
    if (!uiLanguage.empty()) language = uiLanguage;
    for (const platform::NetworkAdapter& adapter : adapters) {
        if (adapter.type == platform::AdapterType::Ethernet && adapter.address.size() == 6) {
            userId = platform::formatHardwareAddress(adapter.address);
            break;
        }
    }
    if (userId.empty()) userId = kFallbackUserId;
}
