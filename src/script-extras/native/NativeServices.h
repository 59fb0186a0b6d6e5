#pragma once
// The process-wide native services behind cc.Native: an alert box with OK and
// Cancel, a text-input box and a device identifier made from a network
// adapter's hardware address.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SystemInfo.h"

namespace engine {
namespace extra {

/// What the input box shows; the receiver may replace `value`.
struct InputBoxRequest {
    std::string title;
    std::string message;
    std::string value;
};

/// The window message that asks the GL window for an input box: wParam
/// kInputBoxParam, lParam the address of an InputBoxRequest. A receiver that
/// handled it answers non-zero.
constexpr unsigned kInputBoxMessage = 0x0300;
constexpr uintptr_t kInputBoxParam = 998;

/// The identifier used when no adapter has a usable hardware address.
constexpr const char* kFallbackUdid = "mxuu-tbjqc-8698716222";

class NativeServices {
public:
    /// The one object, created on first use and never destroyed.
    static NativeServices* getInstance();

    /// Keeps the title and message for the next showAlert; the cancel-button
    /// title is not used (the box always has OK and Cancel).
    void createAlert(const char* title, const char* message, const char* cancelButtonTitle);
    /// Shows the modal box (blocking the engine thread), then calls the
    /// listener with {action = "clicked", buttonIndex = 1 for OK, else 2}.
    /// The listener's handler id is released after that one call.
    void showAlert(int listener);

    /// Asks the GL window for an input box and returns the entered text. With
    /// no window, or when no receiver handled the message, the box is shown
    /// here. Cancelling keeps the default value. Null title, message or value
    /// give "INPUT TEXT", "INPUT TEXT, PRESS ENTER" and "".
    std::string getInputText(const char* title, const char* message, const char* defaultValue);

    /// The device identifier: computed once, kFallbackUdid when no adapter serves.
    std::string getOpenUDID();

    const std::string& alertTitle() const { return _alertTitle; }
    const std::string& alertMessage() const { return _alertMessage; }

private:
    NativeServices() = default;

    std::string _alertTitle;
    std::string _alertMessage;
    std::string _cachedUdid;
};

/// The hardware address of the first Ethernet adapter with a 6-byte address,
/// else of the first wireless one, else of the first adapter at all (within
/// each kind, adapters backed by a device with their own address first), written
/// "%02X-%02X-%02X-%02X-%02X-%02X". Addresses of all zeros (the loopback
/// device) are not adapter addresses and are skipped. False when none serves.
bool pickAdapterMac(const std::vector<platform::NetworkAdapter>& adapters, std::string* result);
/// pickAdapterMac over this machine's adapters.
bool readAdapterMac(std::string* result);

}  // namespace extra
}  // namespace engine
