#include "src/app-shell/AppDelegate.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <tolua++.h>

#include "BuildSettings.h"
#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/view/GLView.h"
#include "platform/Dialogs.h"
#include "platform/LockFolderSweep.h"
#include "platform/Namespace.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "src/app-shell/LaunchRegistrations.h"
#include "src/app-shell/SimulatorWin.h"
#include "src/multi-window/cache/CacheManager.h"
#include "src/multi-window/manager/ManagerMain.h"
#include "src/multi-window/manager/ManagerSub.h"
#include "src/multi-window/manager/ManagerWindows.h"
#include "src/multi-window/manager/StartUpParams.h"
#include "src/script-runtime/LuaEngine.h"

namespace {

constexpr int kMultiProcessMaxClients = 6;
constexpr int kSingleWindowMaxClients = 3;
constexpr std::size_t kNoticeMaxBytes = 99;
constexpr int kListenPortAttempts = 100;
constexpr long kHighestPort = 65535;

const char kClientScript[] = "client.lua";
const char kEntryScript[] = "src/ignore_update/main.lua";
const char kBackgroundScript[] = "src/app_delegate/ApplicationDidEnterBackground.lua";
const char kForegroundScript[] = "src/app_delegate/ApplicationWillEnterForeground.lua";
const char kWindowCloseScript[] = "/src/app/multi_process/WindowsCloseCallback.lua";

// How long the tables of a main process that a signal ended have to end
// by themselves before they are killed.
constexpr std::chrono::milliseconds kTablesEndGrace(5000);

const char kNoticeCaption[] = "Notice";
const char kMainProcessLockName[] = "Vantore_main_process";
const char kSecondMainProcessText[] = "Only one main process is allowed to log in at the same time";

struct CodeWord {
    const char* word;
    int count;
};

// The words are build settings; "client.lua" must name one of them.
const CodeWord kClientCountWords[] = {
    {CLIENT_COUNT_WORD_1, 1}, {CLIENT_COUNT_WORD_2, 2}, {CLIENT_COUNT_WORD_3, 3},
    {CLIENT_COUNT_WORD_4, 4}, {CLIENT_COUNT_WORD_5, 5}, {CLIENT_COUNT_WORD_6, 6},
    {CLIENT_COUNT_WORD_7, 7}, {CLIENT_COUNT_WORD_10, 10}, {CLIENT_COUNT_WORD_20, 20},
};

// A numeric setting of "client.lua": truncated to an integer; anything below
// 1 (or not a number at all) keeps the default, and a huge value stops at
// the largest int.
int positiveSetting(double value, int fallback) {
    if (!(value >= 1)) return fallback;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(value);
}

// atoi() without its undefined overflow: leading blanks, a sign, digits;
// anything else ends the number; out of range stops at the int's bounds.
int toInt(const std::string& text) {
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

bool isConversionFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }

// The text of the one integer conversion, formatted with its flags (but '#',
// which is undefined for an integer) and its width (digits without a leading
// zero, which is a flag), the width kept within the notice's length.
std::string formatInteger(const std::string& flags, const std::string& width, char conversion, int value) {
    std::string format = "%";
    for (char flag : flags)
        if (flag != '#') format += flag;
    if (!width.empty()) {
        const std::size_t w = width.size() > 3 ? kNoticeMaxBytes : std::stoul(width);
        format += std::to_string(std::min(w, kNoticeMaxBytes));
    }
    char buffer[kNoticeMaxBytes + 32];
    if (conversion == 'u') {
        format += 'u';
        std::snprintf(buffer, sizeof buffer, format.c_str(), static_cast<unsigned>(value));
    } else {
        format += 'd';
        std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    }
    return buffer;
}

// Cuts UTF-8 text to at most `limit` bytes without splitting a character.
std::string cutAtCharacter(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Sends a close request to every visible window that carries a room id: the
// table windows left over from an earlier main process.
void closeLeftoverTableWindows() {
    for (platform::WindowId window : platform::topLevelWindows()) {
        if (!platform::isWindowVisible(window)) continue;
        if (platform::getWindowProperty(window, kRoomIdProperty) == 0) continue;
        platform::requestWindowClose(window);
    }
}

}  // namespace

ClientSettings readClientSettings(lua_State* L, int scriptResult) {
    ClientSettings settings;
    if (scriptResult != 0) return settings;
    const int top = lua_gettop(L);
    lua_getglobal(L, "client_num");
    if (lua_isstring(L, -1)) {
        std::size_t length = 0;
        const char* word = lua_tolstring(L, -1, &length);
        settings.clientNum.assign(word, length);
        lua_getglobal(L, "notice_str");
        if (lua_isstring(L, -1)) {
            settings.notice = lua_tostring(L, -1);
            lua_getglobal(L, "mutil_enable");
            if (lua_isboolean(L, -1)) settings.multiProcess = lua_toboolean(L, -1) != 0;
            lua_getglobal(L, "mutil_listen_port");
            if (lua_isnumber(L, -1))
                settings.listenPort = positiveSetting(lua_tonumber(L, -1), ClientSettings::kDefaultListenPort);
            lua_getglobal(L, "mutil_cache_size");
            if (lua_isnumber(L, -1))
                settings.cacheSize = positiveSetting(lua_tonumber(L, -1), ClientSettings::kDefaultCacheSize);
        }
    }
    lua_settop(L, top);
    return settings;
}

int clientCountForWord(const std::string& word) {
    for (const CodeWord& entry : kClientCountWords)
        if (word == entry.word) return entry.count;
    return 0;
}

int clientLimit(const std::string& word, bool multiProcess) {
    const int count = clientCountForWord(word);
    const int maximum = multiProcess ? kMultiProcessMaxClients : kSingleWindowMaxClients;
    return count < 1 || count > maximum ? 1 : count;
}

std::string formatNotice(const std::string& notice, int limit) {
    std::string out;
    bool limitPlaced = false;
    const std::size_t n = notice.size();
    std::size_t i = 0;
    while (i < n) {
        if (notice[i] != '%') {
            out += notice[i++];
            continue;
        }
        if (i + 1 < n && notice[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        if (!limitPlaced) {
            std::size_t j = i + 1;
            while (j < n && isConversionFlag(notice[j])) ++j;
            const std::string flags = notice.substr(i + 1, j - i - 1);
            const std::size_t widthStart = j;
            while (j < n && notice[j] >= '0' && notice[j] <= '9') ++j;
            const std::string width = notice.substr(widthStart, j - widthStart);
            if (j < n && (notice[j] == 'd' || notice[j] == 'i' || notice[j] == 'u')) {
                out += formatInteger(flags, width, notice[j], limit);
                limitPlaced = true;
                i = j + 1;
                continue;
            }
        }
        out += notice[i++];
    }
    return cutAtCharacter(out, kNoticeMaxBytes);
}

std::string scriptTreePath(const std::string& path) {
    std::size_t start = path.find_first_not_of('/');
    return start == std::string::npos ? std::string() : path.substr(start);
}

AppDelegate::~AppDelegate() { applicationDidEnd(0); }

void AppDelegate::applicationDidEnd(int signal) {
    if (manager) {
        if (signal != 0) {
            if (auto* main = dynamic_cast<ManagerMain*>(manager)) main->endSubProcesses(kTablesEndGrace);
        }
        manager->stop();
        manager->release();
        manager = nullptr;
    }
    mainProcessLock.release();
}

void AppDelegate::initGLContextAttrs() { applyGLContextAttrs(); }

void AppDelegate::applyGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    engine::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    // Every process of the program marks its window; the marked windows
    // (this one included) are the running clients.
    platform::setWindowProperty(gameWindow(), kInstanceMarkerProperty, kInstanceMarkerValue);
    countVantoreInstances();

    engine::Director::getInstance()->setAnimationInterval(1.0f / 60.0f);

    installStartupBindings();
    engine::LuaEngine* lua = engine::LuaEngine::getInstance();
    engine::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    engine::LuaStack* stack = lua->getLuaStack();
    lua_State* L = stack->getLuaState();

    registerLaunchModules(L);

    stack->setChunkKeyAndSign(CLIENT_CHUNK_KEY, static_cast<int>(std::strlen(CLIENT_CHUNK_KEY)), CLIENT_CHUNK_SIGN,
                              static_cast<int>(std::strlen(CLIENT_CHUNK_SIGN)));

    // Downloaded updates in the writable folder come before the bundled tree.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string writable = files->getWritablePath();
    files->addSearchPath(writable);
    files->addSearchPath(writable + "src/");
    files->addSearchPath(writable + "res/");
    files->addSearchPath("src");
    files->addSearchPath("res");

    const ClientSettings settings = readClientSettings(L, lua->executeScriptFile(kClientScript));
    multiProcessMode = settings.multiProcess;

    const int limit = clientLimit(settings.clientNum, settings.multiProcess);
    const int running = vantoreInstanceCount();
    if (running < 1 || running > limit) {
        engine::log("AppDelegate::applicationDidFinishLaunching() - %d clients running, %d allowed", running, limit);
        platform::showMessageBox(0, kNoticeCaption, formatNotice(settings.notice, limit),
                                 platform::MessageButtons::Ok);
        return false;
    }

    if (multiProcessMode) {
        registerMutiWinManagerClasses(L);
        if (startMultiProcess(settings.listenPort, settings.cacheSize) == kRoleRefused) return false;
    }

    // A missing entry script or a script error (logged) still launches.
    return lua->executeScriptFile(kEntryScript) == 0;
}

int AppDelegate::startMultiProcess(int port, int cacheSize) {
    const StartUpParams params = parseStartUpParams();
    logLockFolder();

    if (!params.empty()) {
        // The sub-process of one game table, started by the main process.
        for (const char* key : {"ip", "port", "uId", "roomId", "flag"}) {
            if (params.count(key) == 0) {
                engine::log("AppDelegate::startMultiProcess() - start-up parameter \"%s\" missing, no manager", key);
                return kRoleMain;
            }
        }
        const std::string ip = params.at("ip");
        const int mainPort = toInt(params.at("port"));
        const int uId = toInt(params.at("uId"));
        const int cacheId = toInt(params.at("flag"));
        const std::string room = params.at("roomId");
        platform::setWindowProperty(gameWindow(), kRoomIdProperty, toInt(room));

        ManagerSub* sub = new ManagerSub();
        if (sub->init()) {
            // Kept for the life of the process.
            sub->autorelease();
            sub->retain();
            manager = sub;
            sub->setUId(uId);
            sub->connect(ip, mainPort, cacheSize, cacheId);
        } else {
            sub->release();
        }

        isMainProcess = false;
        return kRoleSub;
    }

    // The main process: first, what ended processes of this user left goes:
    // their shared memory while its hold files still tell whether another
    // process holds it, then their lock files.
    CCacheManager::removeAbandonedRegions();
    const std::vector<std::string> swept = platform::removeUnusedLockFiles();
    if (!swept.empty())
        engine::log("AppDelegate::startMultiProcess() - removed %d lock files of ended processes (%s%s)",
                    static_cast<int>(swept.size()), swept.front().c_str(), swept.size() > 1 ? ", ..." : "");

    // Only one may run at a time.
    platform::Error error;
    const platform::LockStatus status = mainProcessLock.acquire(kMainProcessLockName, &error);
    if (status == platform::LockStatus::AlreadyExists) {
        platform::showMessageBox(0, kNoticeCaption, kSecondMainProcessText, platform::MessageButtons::Ok);
        return kRoleRefused;
    }
    if (status == platform::LockStatus::Failed)
        engine::log("AppDelegate::startMultiProcess() - cannot take the main-process lock: %s",
                    error.message.c_str());

    closeLeftoverTableWindows();

    ManagerMain* main = new ManagerMain();
    if (main->init()) {
        // Kept for the life of the process.
        main->autorelease();
        main->retain();
        manager = main;
        // Each table writes its own debug log beside the shell's.
        const ProjectConfig& config = SimulatorWin::getInstance()->getConfig();
        main->setDebugLogPath(config.isWriteDebugLogToFile() ? config.debugLogPath() : std::string());
        // The first port that opens, from the configured one upwards; when
        // none does, the client runs without tables.
        for (int i = 0; i < kListenPortAttempts; ++i) {
            const long candidate = static_cast<long>(port) + i;
            if (candidate > kHighestPort) break;
            if (main->startTcp("127.0.0.1", static_cast<int>(candidate), cacheSize)) break;
        }
    } else {
        main->release();
    }

    isMainProcess = true;
    return kRoleMain;
}

void AppDelegate::logLockFolder() {
    // The main process's lock and the shared cache live in the lock folder:
    // when another user took the usual one, the log says where they went.
    std::string folder, passedOver;
    platform::Error error;
    if (!platform::lockFolder(folder, error, &passedOver)) {
        engine::log("AppDelegate::startMultiProcess() - no lock folder: %s", error.message.c_str());
    } else if (!passedOver.empty()) {
        engine::log("AppDelegate::startMultiProcess() - %s: the locks and the shared cache use %s instead",
                    passedOver.c_str(), folder.c_str());
    }
}

// In multi-window mode a minimised table keeps running: the main process
// and its tables talk on every frame.
void AppDelegate::applicationDidEnterBackground() {
    if (multiProcessMode) return;
    engine::LuaEngine::getInstance()->executeScriptFile(kBackgroundScript);
    engine::Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    if (multiProcessMode) return;
    engine::LuaEngine::getInstance()->executeScriptFile(kForegroundScript);
    engine::Director::getInstance()->startAnimation();
}

bool AppDelegate::windowShouldClose() {
    if (!multiProcessMode) return true;
    // The game's close script decides what happens; the window stays.
    engine::LuaEngine::getInstance()->executeScriptFile(scriptTreePath(kWindowCloseScript).c_str());
    return false;
}
