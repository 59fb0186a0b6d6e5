// cc.Native and cc.Network: alert and input boxes over the recording dialog
// back end, the device identifier, and the connectivity stubs.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "ExtrasFixture.h"
#include "engine/scene/Director.h"
#include "engine/view/GLView.h"
#include "support/FixedSizeView.h"
#include "engine/view/WindowProcedure.h"
#include "platform/Dialogs.h"
#include "src/script-extras/native/NativeServices.h"
#include "support/TempDir.h"

using engine::extra::InputBoxRequest;
using engine::extra::NativeServices;

namespace {

// Dialogs answer from a queue and are written to a file instead of shown.
class NativeTest : public ScriptExtrasTest {
protected:
    // Runs the base fixture's set-up first, then points the dialog recorder at a file in this
    // test's temporary directory. It also unsets the answers variable and empties the answer
    // queue, so only answers queued inside the test body are used.
    void SetUp() override {
        ScriptExtrasTest::SetUp();
        setenv(platform::kDialogRecordVariable, dir.file("dialogs.jsonl").c_str(), 1);
        unsetenv(platform::kDialogAnswersVariable);
        platform::clearDialogAnswers();
    }
    // Empties the answer queue and stops recording, so no queued answer or record file carries
    // over to the next test.
    void TearDown() override {
        platform::clearDialogAnswers();
        unsetenv(platform::kDialogRecordVariable);
    }
    // Returns one string per recorded dialog, in the order shown. If no dialog was recorded, the
    // file does not exist, the stream fails at once and the result is empty; the "no dialog shown"
    // checks depend on this.
    std::vector<std::string> dialogs() const {
        std::ifstream in(dir.file("dialogs.jsonl"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Constructed with the fixture, so its path already exists when SetUp builds the record file
    // name from it.
    testing_support::TempDir dir;
};

// A GL view with a window whose procedure answers the input-box message.
class FakeView : public testing_support::FixedSizeView {
public:
    // Returns a fixed handle so that registerWindow can bind inputBoxReceiver to the same window
    // the native services get from the Director's GL view.
    engine::NativeWindow getNativeWindow() const override { return kWindow; }
    static constexpr engine::NativeWindow kWindow = 0x5eed;
};

// Kept global because a window procedure is a plain function with no context pointer. Tests clear
// it before use.
std::vector<std::string> g_receivedTitles;

// Returns 0 for any message other than the input-box message with its parameter. For that message
// it reads the request through lParam and records "title|message|value", for example
// "T|M|default". It then replaces the value, which is what getInputText must return, and returns
// 1.
intptr_t inputBoxReceiver(engine::NativeWindow, unsigned message, uintptr_t wParam, intptr_t lParam) {
    if (message != engine::extra::kInputBoxMessage || wParam != engine::extra::kInputBoxParam) return 0;
    auto* request = reinterpret_cast<InputBoxRequest*>(lParam);
    g_receivedTitles.push_back(request->title + "|" + request->message + "|" + request->value);
    request->value = "from the window";
    return 1;
}

}  // namespace

// A queued "ok" gives button 1 and "cancel" gives 2. With nothing queued, the box counts as closed
// without a button and also reports 2.
TEST_F(NativeTest, AlertHandsTheListenerTheButtonThatClosedTheBox) {
    const struct {
        const char* answer;  // null: closed without a button
        const char* buttonIndex;
    } cases[] = {{"ok", "1"}, {"cancel", "2"}, {nullptr, "2"}};
    // The third argument is passed but does not appear in the recorded buttons, which are always
    // "ok" and "cancel".
    host.run("cc.Native:createAlert('Title', 'Message', 'Ignored')");
    for (const auto& c : cases) {
        if (c.answer) platform::queueDialogAnswer(c.answer);
        // Resetting event to nil first means a stale event from the previous case cannot satisfy
        // the checks.
        host.run("event = nil; cc.Native:showAlert(function(e) event = e end)");
        EXPECT_EQ(host.eval("event.action"), "clicked");
        EXPECT_EQ(host.eval("event.buttonIndex"), c.buttonIndex) << (c.answer ? c.answer : "closed");
    }
    const auto shown = dialogs();
    // There is one record per showAlert, and none for createAlert, so three cases give exactly
    // three lines.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[0].find(R"("caption":"Title","text":"Message","buttons":["ok","cancel"])"), std::string::npos)
        << shown[0];
}

// The first call takes the queued answer. The second finds the queue empty, which counts as
// cancelling, and keeps the default.
TEST_F(NativeTest, InputTextComesFromTheBoxOrKeepsTheDefault) {
    platform::queueDialogAnswer("typed text");
    EXPECT_EQ(host.eval("cc.Native:getInputText('T', 'M', 'default')"), "typed text");
    // Cancelled: the default value stays.
    EXPECT_EQ(host.eval("cc.Native:getInputText('T', 'M', 'default')"), "default");
    const auto shown = dialogs();
    ASSERT_EQ(shown.size(), 2u);
    // The record names the dialog kind as well as its caption and text. The next check shows that
    // the default value is recorded too.
    EXPECT_NE(shown[0].find(R"("kind":"inputBox","caption":"T","text":"M")"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find(R"("value":"default")"), std::string::npos) << shown[0];
    // Null texts get the usual titles.
    platform::queueDialogAnswer("x");
    // Calls the C++ service directly, because script calls cannot pass null pointers.
    EXPECT_EQ(NativeServices::getInstance()->getInputText(nullptr, nullptr, nullptr), "x");
    EXPECT_NE(dialogs().back().find(R"("caption":"INPUT TEXT","text":"INPUT TEXT, PRESS ENTER")"), std::string::npos);
}

// Once the GL view has a registered window procedure, the request goes to that window and no
// platform dialog is shown.
TEST_F(NativeTest, InputTextAsksTheGLWindowFirst) {
    auto* view = new FakeView();
    engine::Director::getInstance()->setOpenGLView(view);
    // Drops the test's own reference straight after handing the view to the Director.
    view->release();
    // Must be registered before the eval, or getInputText would fall back to the recorded dialog.
    engine::registerWindow(FakeView::kWindow, inputBoxReceiver);
    g_receivedTitles.clear();
    EXPECT_EQ(host.eval("cc.Native:getInputText('T', 'M', 'default')"), "from the window");
    // Unregistered before the ASSERT, which returns early on failure, so a failing check cannot
    // leave the fake window registered.
    engine::unregisterWindow(FakeView::kWindow);
    ASSERT_EQ(g_receivedTitles.size(), 1u);
    EXPECT_EQ(g_receivedTitles[0], "T|M|default");
    EXPECT_TRUE(dialogs().empty());
}

// These calls need a phone. Here each returns without error and shows no dialog.
TEST_F(NativeTest, PhoneOnlyCallsAreAcceptedAndDoNothing) {
    EXPECT_TRUE(host.run(R"(
        cc.Native:showActivityIndicator()
        cc.Native:hideActivityIndicator()
        cc.Native:cancelAlert()
        cc.Native:openURL('http://example.invalid/')
        cc.Native:vibrate()
        cc.Native:showStoreScoreView()
    )"));
    // Adding a button is accepted but always reports index 0.
    EXPECT_EQ(host.eval("cc.Native:addAlertButton('More')"), "0");
    EXPECT_EQ(host.eval("cc.Native:getDeviceName()"), "Win32");
    EXPECT_TRUE(dialogs().empty());
}

// The expected form is six upper-case hex pairs joined by hyphens, for example
// "00-1A-2B-3C-4D-5E", or the fallback constant. Two calls must give the same string.
TEST_F(NativeTest, OpenUDIDIsStableAndLooksLikeAHardwareAddress) {
    const std::string first = host.eval("cc.Native:getOpenUDID()");
    EXPECT_EQ(host.eval("cc.Native:getOpenUDID()"), first);
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9A-F]{2}(-[0-9A-F]{2}){5}")) ||
                first == engine::extra::kFallbackUdid)
        << first;
}

// This machine's adapters that are backed by a device and keep the address
// they came with: what the identifier must come from when there is one.
std::vector<std::string> physicalAdapterAddresses() {
    std::vector<std::string> out;
    // Without sysfs the list stays empty, and the test that uses it skips.
    DIR* dir = opendir("/sys/class/net");
    if (!dir) return out;
    while (dirent* entry = readdir(dir)) {
        // Entries include "." and "..". They have no "device" link, so the stat check drops them.
        const std::string base = std::string("/sys/class/net/") + entry->d_name;
        std::string assign, type, address;
        std::ifstream(base + "/addr_assign_type") >> assign;
        std::ifstream(base + "/type") >> type;
        std::ifstream(base + "/address") >> address;
        struct stat st;
        // Keeps only adapters that have a device link, a permanent address (assign type 0) and the
        // Ethernet hardware type (1).
        if (stat((base + "/device").c_str(), &st) != 0 || assign != "0" || type != "1") continue;
        // Turns "00:1a:2b:3c:4d:5e" into "00-1A-2B-3C-4D-5E", the form getOpenUDID returns.
        for (auto& c : address) c = c == ':' ? '-' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out.push_back(address);
    }
    closedir(dir);
    return out;
}

// A virtual adapter (an intermediate functional block, a bridge, a tunnel)
// may come first and carry a new random address at every boot: the
// identifier comes from an adapter with a device behind it.
TEST_F(NativeTest, OpenUDIDComesFromAPhysicalAdapter) {
    const std::vector<std::string> physical = physicalAdapterAddresses();
    // Machines with only virtual adapters cannot show the rule, so the test is skipped rather than
    // failed.
    if (physical.empty()) GTEST_SKIP() << "no physical network adapter on this machine";
    const std::string udid = host.eval("cc.Native:getOpenUDID()");
    EXPECT_NE(std::find(physical.begin(), physical.end(), udid), physical.end()) << udid;
}

// Adapters with true as the fourth field win over unflagged ones of any type. Within each group
// Ethernet beats Wireless, and Wireless beats Other. A flagged Wireless adapter beats an unflagged
// Ethernet one (case 3). Addresses that are all zero or not six bytes long never serve, so those
// inputs give false.
TEST(AdapterMac, PrefersEthernetThenWirelessThenAnyAdapter) {
    using platform::AdapterType;
    using platform::NetworkAdapter;
    const NetworkAdapter loopback{"lo", AdapterType::Other, {0, 0, 0, 0, 0, 0}};
    const NetworkAdapter other{"tun0", AdapterType::Other, {0x0a, 1, 2, 3, 4, 5}};
    const NetworkAdapter wifi{"wlan0", AdapterType::Wireless, {0xde, 0xad, 0xbe, 0xef, 0, 1}, true};
    const NetworkAdapter ethernet{"eth0", AdapterType::Ethernet, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}, true};
    const NetworkAdapter virtualEthernet{"ifb0", AdapterType::Ethernet, {0x92, 0x7e, 0x11, 0x22, 0x33, 0x44}};
    const NetworkAdapter virtualWifi{"wlan9", AdapterType::Wireless, {0x96, 0x7e, 0x11, 0x22, 0x33, 0x45}};
    const NetworkAdapter longAddress{"ib0", AdapterType::Ethernet, {1, 2, 3, 4, 5, 6, 7, 8}};
    const struct {
        std::vector<NetworkAdapter> adapters;
        const char* expected;  // null: none serves
    } cases[] = {
        {{loopback, other, wifi, ethernet}, "00-1A-2B-3C-4D-5E"},
        {{loopback, virtualEthernet, ethernet}, "00-1A-2B-3C-4D-5E"},
        {{virtualEthernet, wifi}, "DE-AD-BE-EF-00-01"},
        {{loopback, virtualEthernet, virtualWifi}, "92-7E-11-22-33-44"},
        {{loopback, other, wifi}, "DE-AD-BE-EF-00-01"},
        {{loopback, longAddress, other}, "0A-01-02-03-04-05"},
        {{loopback, longAddress}, nullptr},
        {{}, nullptr},
    };
    for (const auto& c : cases) {
        // The sentinel shows that pickAdapterMac leaves its output untouched when it finds
        // nothing.
        std::string mac = "untouched";
        const bool found = engine::extra::pickAdapterMac(c.adapters, &mac);
        EXPECT_EQ(found, c.expected != nullptr);
        EXPECT_EQ(mac, c.expected ? c.expected : "untouched");
    }
}

// Every query gives the optimistic answer: true, or status 0. Each also logs that the platform
// cannot tell.
TEST_F(ScriptExtrasTest, NetworkQueriesAnswerAvailableAndSayTheyCannotTell) {
    const struct {
        const char* call;
        const char* result;
        const char* line;
    } cases[] = {
        {"cc.Network:isLocalWiFiAvailable()", "true", "Network::isLocalWiFiAvailable() - not support this platform."},
        {"cc.Network:isInternetConnectionAvailable()", "true",
         "Network::isInternetConnectionAvailable() - not support this platform."},
        {"cc.Network:isHostNameReachable('no.such.host.invalid')", "true",
         "Network::isHostNameReachable() - not support this platform."},
        {"cc.Network:getInternetConnectionStatus()", "0",
         "Network::getInternetConnectionStatus() - not support this platform."},
    };
    for (const auto& c : cases) {
        // The log is cleared before each call, so the expected line must come from that call.
        host.log().clear();
        EXPECT_EQ(host.eval(c.call), c.result) << c.call;
        EXPECT_TRUE(host.log().has(c.line)) << c.call;
    }
}

// Each bad call must raise an error naming the function. The dot call passes no self, so it has
// one argument too few. createHTTPRequest also rejects a first argument that is not a function.
TEST_F(ScriptExtrasTest, NativeAndNetworkRejectWrongArgumentLists) {
    const struct {
        const char* call;
        const char* name;
    } cases[] = {
        {"cc.Native:showAlert()", "showAlert"},
        {"cc.Native:showAlert(nil)", "showAlert"},
        {"cc.Native.showAlert(function() end)", "showAlert"},
        {"cc.Native:createAlert('a', 'b')", "createAlert"},
        {"cc.Native:getInputText('a', 'b', 'c', 'd')", "getInputText"},
        {"cc.Native:getOpenUDID(1)", "getOpenUDID"},
        {"cc.Network:isLocalWiFiAvailable(1)", "isLocalWiFiAvailable"},
        {"cc.Network:isInternetConnectionAvailable({})", "isInternetConnectionAvailable"},
        {"cc.Network:isHostNameReachable()", "isHostNameReachable"},
        {"cc.Network:getInternetConnectionStatus(true)", "getInternetConnectionStatus"},
        {"cc.Network:createHTTPRequest(nil, 'http://127.0.0.1:9/')", "createHTTPRequest"},
        {"cc.Network:createHTTPRequest(function() end)", "createHTTPRequest"},
    };
    for (const auto& c : cases) {
        const std::string message = host.runExpectingError(c.call);
        EXPECT_NE(message.find(std::string("error in function '") + c.name + "'."), std::string::npos)
            << c.call << ": " << message;
    }
}
