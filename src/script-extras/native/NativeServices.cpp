/*
 * Backs the Native script calls with one shared object. createAlert stores a title and message,
 * and showAlert later shows them in a blocking OK/Cancel box and reports the answer to a script
 * handler. getInputText lets the GL window show the box through a window message, and falls back
 * to a platform box. getOpenUDID caches a hardware-address string chosen by pickAdapterMac, or a
 * fixed identifier.
 */
#include "src/script-extras/native/NativeServices.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/view/GLView.h"
#include "engine/view/WindowProcedure.h"
#include "platform/Dialogs.h"
#include "src/script-runtime/LuaBoxedValue.h"
#include "src/script-runtime/LuaEngine.h"

namespace engine {
namespace extra {

// The function-local static is made on the first call and never deleted, so the pointer stays
// valid for the life of the process.
NativeServices* NativeServices::getInstance() {
    static NativeServices* instance = new NativeServices();
    return instance;
}

void NativeServices::createAlert(const char* title, const char* message, const char*) {
    // Null pointers become empty strings, so showAlert can always pass both strings to the box.
    _alertTitle = title ? title : "";
    _alertMessage = message ? message : "";
}

void NativeServices::showAlert(int listener) {
    const platform::MessageResult answer =
        platform::showMessageBox(0, _alertTitle, _alertMessage, platform::MessageButtons::OkCancel);
    // Yes counts as OK too. Any other answer gives button index 2.
    const bool ok = answer == platform::MessageResult::Ok || answer == platform::MessageResult::Yes;

    LuaEngine* scriptEngine = LuaEngine::getInstanceIfCreated();
    // The box is shown even with no engine or no handler. Only the callback is skipped, and in
    // that case the handler is not removed.
    if (!scriptEngine || listener == 0) return;
    LuaBoxedValueDict event;
    event["action"] = LuaBoxedValue::stringValue("clicked");
    event["buttonIndex"] = LuaBoxedValue::intValue(ok ? 1 : 2);
    LuaStack* stack = scriptEngine->getLuaStack();
    stack->pushLuaBoxedValueDict(event);
    stack->executeFunctionByHandler(listener, 1);
    // The listener serves this one box.
    scriptEngine->removeScriptHandler(listener);
}

std::string NativeServices::getInputText(const char* title, const char* message, const char* defaultValue) {
    InputBoxRequest request;
    request.title = title ? title : "INPUT TEXT";
    request.message = message ? message : "INPUT TEXT, PRESS ENTER";
    request.value = defaultValue ? defaultValue : "";

    NativeWindow window = 0;
    if (GLView* view = Director::getInstance()->getOpenGLView()) window = view->getNativeWindow();
    intptr_t handled = 0;
    // The window's handler gets the request's address, may fill request.value in place, and
    // answers non-zero when it showed the box itself.
    if (window) {
        handled = sendWindowMessage(window, kInputBoxMessage, kInputBoxParam, reinterpret_cast<intptr_t>(&request));
    }
    if (!handled) {
        // Only a returned value replaces the default, so cancelling leaves the default in place.
        if (auto entered = platform::showInputBox(window, request.title, request.message, request.value)) {
            request.value = *entered;
        }
    }
    return request.value;
}

std::string NativeServices::getOpenUDID() {
    // The fallback is cached too, so a failed lookup is not retried and adapters are read at most
    // once.
    if (_cachedUdid.empty() && !readAdapterMac(&_cachedUdid)) _cachedUdid = kFallbackUdid;
    return _cachedUdid;
}

bool pickAdapterMac(const std::vector<platform::NetworkAdapter>& adapters, std::string* result) {
    // Usable means exactly six bytes, not all zero. For example, 00-00-00-00-00-00 is skipped.
    auto usable = [](const platform::NetworkAdapter& adapter) {
        return adapter.address.size() == 6 &&
               std::any_of(adapter.address.begin(), adapter.address.end(), [](uint8_t b) { return b != 0; });
    };
    const platform::NetworkAdapter* chosen = nullptr;
    // Adapters with a device and their own address first: a virtual one may
    // come first in the kernel's order with an address made at boot.
    for (bool physicalOnly : {true, false}) {
        // The search order is physical Ethernet, then physical wireless, then Ethernet and
        // wireless of any backing, and finally any usable adapter of any type.
        for (platform::AdapterType preferred : {platform::AdapterType::Ethernet, platform::AdapterType::Wireless}) {
            for (const auto& adapter : adapters) {
                if (adapter.type == preferred && (adapter.physical || !physicalOnly) && usable(adapter)) {
                    chosen = &adapter;
                    break;
                }
            }
            if (chosen) break;
        }
        if (chosen) break;
    }
    if (!chosen) {
        for (const auto& adapter : adapters) {
            if (usable(adapter)) {
                chosen = &adapter;
                break;
            }
        }
    }
    if (!chosen) return false;
    *result = platform::formatHardwareAddress(chosen->address);
    return true;
}

bool readAdapterMac(std::string* result) { return pickAdapterMac(platform::networkAdapters(), result); }

}  // namespace extra
}  // namespace engine
