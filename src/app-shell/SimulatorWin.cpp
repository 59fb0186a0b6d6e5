#include "src/app-shell/SimulatorWin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/view/Application.h"
#include "engine/view/GLViewImpl.h"
#include "platform/Console.h"
#include "platform/Dialogs.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "src/app-shell/AppDelegate.h"
#include "src/app-shell/AppEvent.h"
#include "src/app-shell/CommandLine.h"
#include "src/app-shell/ConfigJsonParser.h"
#include "src/app-shell/CrashDump.h"
#include "src/app-shell/RuntimeEngine.h"
#include "src/app-shell/SimulatorMenus.h"
#include "src/app-shell/WindowPlacement.h"
#include "src/app-shell/player/MenuModel.h"
#include "src/app-shell/player/PlayerWin.h"
#include "src/multi-window/manager/ManagerWindows.h"
#include "src/multi-window/manager/StartUpParams.h"

namespace {

SimulatorWin* g_instance = nullptr;
// The main window's procedure before the shell's hook.
engine::WindowProc g_previousWindowProc = nullptr;

constexpr unsigned kAboutCommand = 0x800A;
constexpr uintptr_t kCopyDataLogLine = 1;

engine::GLViewImpl* mainView() {
    return static_cast<engine::GLViewImpl*>(engine::Director::getInstance()->getOpenGLView());
}

// Raises "APP.EVENT" for the menu item chosen with `commandId`, if any.
void dispatchMenuCommand(std::uint16_t commandId) {
    player::PlayerProtocol* current = player::PlayerProtocol::getInstance();
    auto* menus = current ? dynamic_cast<player::PlayerMenuServiceWin*>(current->getMenuService()) : nullptr;
    player::PlayerMenuItemWin* item = menus ? menus->getItemByCommandId(commandId) : nullptr;
    if (!item) return;
    item->retain();  // a listener may remove the item
    AppEvent event("APP.EVENT", AppEvent::kTypeMenuClicked);
    event.setDataString(menuClickedData(item->getMenuId()));
    event.setUserData(static_cast<player::PlayerMenuItem*>(item));
    dispatchAppEvent(event);
    item->release();
}

pid_t startDetached(const std::string& program, const std::vector<std::string>& argv) {
    platform::Error error;
    const pid_t pid = platform::Process::spawnDetached(program, argv, &error);
    if (pid > 0) return pid;
    engine::log("SimulatorWin::openNewPlayerWithProjectConfig() - cannot start %s: %s", program.c_str(),
                error.message.c_str());
    return 0;
}

bool windowOfProcessShown(pid_t pid) {
    for (platform::WindowId window : platform::topLevelWindows()) {
        if (platform::windowProcessId(window) == pid && platform::isWindowVisible(window)) return true;
    }
    return false;
}

}  // namespace

bool applyFolderArgument(ProjectConfig& config, const std::vector<std::string>& words) {
    // A lone option ("client-host -landscape") is no folder, and neither are
    // the start-up parameters of a table process started without a debug log
    // ("ip:...,port:...").
    if (!config.getProjectDir().empty() || words.size() != 2 || words[1].empty() || words[1][0] == '-') return false;
    const StartUpParams params = parseStartUpParams(words[1]);
    if (params.count("ip") || params.count("port")) return false;
    config.setProjectDir(words[1]);
    config.setDebuggerType(ProjectConfig::kDebuggerCodeIDE);
    return true;
}

void applyWindowOffset(int offsetX, int offsetY, int currentX, int currentY, int* x, int* y) {
    *x = offsetX != 0 ? offsetX : currentX;
    *y = offsetY != 0 ? offsetY : currentY;
}

SimulatorWin* SimulatorWin::getInstance() {
    if (!g_instance) g_instance = new SimulatorWin();
    return g_instance;
}

SimulatorWin::~SimulatorWin() {
    delete appDelegate;
    closeDebugLog();
}

std::string SimulatorWin::getApplicationPath() {
    std::string path = platform::executablePath();
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return path.substr(0, slash);
}

void SimulatorWin::parseProjectConfig(ProjectConfig& target) {
    ProjectConfig temporary;
    if (arguments.size() >= 2 && !arguments[1].empty() && arguments[1][0] == '/')
        temporary.setProjectDir(arguments[1]);
    // This look-ahead only finds the project folder: the language data is
    // loaded once, by the parse that follows, with the project's file search
    // in place (a file found only there would be reported missing here).
    const ProjectConfig::LanguageDataLoader loader = ProjectConfig::languageDataLoaderInUse();
    ProjectConfig::setLanguageDataLoader(nullptr);
    temporary.parseArguments(arguments);
    ProjectConfig::setLanguageDataLoader(loader);

    const std::string projectDir = temporary.getProjectDir();
    if (!projectDir.empty()) engine::FileUtils::getInstance()->setDefaultResourceRootPath(projectDir);

    ConfigJsonParser* parser = ConfigJsonParser::getInstance();
    parser->read(projectDir.empty() ? getApplicationPath() + "/" + "config.json" : projectDir + "config.json");
    parser->applyToProjectConfig(target);
}

bool SimulatorWin::openDebugLog() {
    closeDebugLog();
    const std::string path = config.debugLogPath();
    // The log holds what scripts print and the addresses they reach: only
    // this user may read it, also when an older run left it readable to all.
    // Not inherited by the copies we start.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        debugLogFile = ::fdopen(fd, "w");
        if (!debugLogFile) ::close(fd);
    }
    if (!debugLogFile) engine::log("Cannot create debug log file %s", path.c_str());
    return debugLogFile != nullptr;
}

void SimulatorWin::closeDebugLog() {
    if (debugLogFile) std::fclose(debugLogFile);
    debugLogFile = nullptr;
}

int SimulatorWin::run() {
    parseProjectConfig(config);
    refreshCrashDumpPath();  // the configuration's name may have changed

    // Command-line options override config.json.
    config.parseArguments(arguments);
    applyFolderArgument(config, arguments);

    appDelegate = new AppDelegate();
    RuntimeEngine::getInstance()->setProjectConfig(config);

    // A program started from a terminal has its console there already (the
    // engine's log goes to standard error). One started without, from a
    // desktop launcher, shows its output in a console window, titled with
    // the program's path as a console is.
    if (config.isShowConsole() && !::isatty(STDOUT_FILENO) &&
        !platform::openConsoleWindow(platform::executablePath()))
        engine::log("SimulatorWin::run() - no console window: the output goes where it went");

    if (config.isWriteDebugLogToFile()) openDebugLog();

    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string projectDir = config.getProjectDir();
    if (!projectDir.empty()) {
        if (::chdir(projectDir.c_str()) != 0)
            engine::log("SimulatorWin::run() - cannot enter %s: %s", projectDir.c_str(), std::strerror(errno));
        files->setDefaultResourceRootPath(projectDir);
    }
    // An empty writable folder keeps the engine's default one.
    const std::string writable = config.getWritableRealPath();
    if (!writable.empty()) files->setWritablePath(writable);
    refreshCrashDumpPath();

    engine::log("SCREEN DPI = %d, SCREEN SCALE = %0.2f", 96, 1.0);

    const engine::Size frameSize = config.getFrameSize();
    const engine::Rect frameRect(0, 0, frameSize.width, frameSize.height);
    ConfigJsonParser* parser = ConfigJsonParser::getInstance();
    parser->setInitViewSize(frameSize);
    const std::string title = " - " + parser->name();

    AppDelegate::applyGLContextAttrs();

    engine::GLViewImpl* view = engine::GLViewImpl::createWithRect(title, frameRect, 1.0f, false);
    if (!view) return 0;  // no window (no display): nothing runs

    hwnd = view->getNativeWindow();
    player::PlayerWin::create(hwnd);
    engine::dragAcceptFiles(hwnd, true);

    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    director->setAnimationInterval(1.0f / 60.0f);

    if (!projectDir.empty()) {
        config.setFrameScale(config.getFrameScale());
        view->setFrameZoomFactor(config.getFrameScale());
    }

    const engine::Vec2 offset = config.getWindowOffset();
    if (offset.x != 0 || offset.y != 0) {
        int left = 0, top = 0, x = 0, y = 0;
        view->getWindowPosition(&left, &top);
        applyWindowOffset(static_cast<int>(offset.x), static_cast<int>(offset.y), left, top, &x, &y);
        view->setWindowPosition(x, y);
    } else if (!parseStartUpParams().empty()) {
        // A table window asked for no place: without a window manager it
        // would open over the main window; it goes beside it.
        if (const std::optional<WindowSpot> spot = spotForTableWindow(hwnd)) view->setWindowPosition(spot->x, spot->y);
    }

    if (projectDir.empty())
        files->setDefaultResourceRootPath(getApplicationPath() + "/");
    else
        files->addSearchPath(getApplicationPath());

    setupUI();
    player::drawMenuBar(hwnd);

    files->setPopupNotify(false);

    // The hook goes in before the configuration is written, so that the
    // debug log begins with it.
    hookWindowProc(hwnd);
    config.dump();

    const int result = appDelegate->run();
    // Nothing of this process stays behind in the system's name spaces.
    appDelegate->applicationDidEnd(appDelegate->endSignal());
    return result;
}

void SimulatorWin::quit() { engine::Director::getInstance()->end(); }

void SimulatorWin::openNewPlayer() { openNewPlayerWithProjectConfig(config); }

void SimulatorWin::openNewPlayerWithProjectConfig(const ProjectConfig& newConfig) { startNewPlayer(newConfig); }

pid_t SimulatorWin::startNewPlayer(const ProjectConfig& newConfig) {
    const std::string program = platform::executablePath();
    const std::string options = newConfig.makeCommandLine(ProjectConfig::kArgAll);
    const std::string commandLine = program + " " + options;
    engine::log("SimulatorWin::openNewPlayerWithProjectConfig(): %s", commandLine.c_str());

    // The words are read back with the rules they were written with; the
    // program is named on its own, so a blank in its path splits nothing.
    std::vector<std::string> argv{program};
    for (const std::string& word : CommandLine::split(options)) argv.push_back(word);
    const pid_t pid = processStarter ? processStarter(program, argv) : startDetached(program, argv);
    if (pid <= 0) engine::log("SimulatorWin::openNewPlayerWithProjectConfig() - failed: %s", commandLine.c_str());
    return pid > 0 ? pid : 0;
}

void SimulatorWin::openProjectWithProjectConfig(const ProjectConfig& newConfig) { handOver(newConfig); }

void SimulatorWin::relaunch() {
    config.setWindowOffset(engine::Vec2(static_cast<float>(getPositionX()), static_cast<float>(getPositionY())));
    handOver(config);
}

// Quitting at once would leave the player without a window whenever the new
// copy cannot open one (no display, a broken configuration, the client
// limit): the window goes only once the copy's window is there.
void SimulatorWin::handOver(const ProjectConfig& newConfig) {
    if (_handOverPid > 0) return;  // one hand-over at a time
    // Stepping aside from the client count before the copy counts.
    platform::removeWindowProperty(gameWindow(), kInstanceMarkerProperty);
    const pid_t pid = startNewPlayer(newConfig);
    if (pid <= 0) {
        engine::log("SimulatorWin::handOver() - no new copy started: this window stays");
        platform::setWindowProperty(gameWindow(), kInstanceMarkerProperty, kInstanceMarkerValue);
        return;
    }
    _handOverPid = pid;
    _handOverStart = std::chrono::steady_clock::now();
    if (newCopyHasWindow(pid)) {
        endHandOver(true);
        return;
    }
    engine::Director::getInstance()->getScheduler()->schedulePerFrame([this](float dt) { watchHandOver(dt); }, this,
                                                                      0, false);
}

void SimulatorWin::watchHandOver(float) {
    if (newCopyHasWindow(_handOverPid)) {
        endHandOver(true);
        return;
    }
    platform::Process copy = platform::Process::open(_handOverPid);
    const bool ended = !copy.valid() || copy.exitStatus().has_value();
    copy.release();
    const std::chrono::duration<float> waited = std::chrono::steady_clock::now() - _handOverStart;
    if (ended || waited.count() > kHandOverSeconds) {
        engine::log(ended ? "SimulatorWin::handOver() - the new copy ended before it showed a window: this window stays"
                          : "SimulatorWin::handOver() - the new copy shows no window: this window stays");
        endHandOver(false);
    }
}

void SimulatorWin::endHandOver(bool quitNow) {
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    _handOverPid = 0;
    if (quitNow) {
        quit();
    } else {
        platform::setWindowProperty(gameWindow(), kInstanceMarkerProperty, kInstanceMarkerValue);
    }
}

bool SimulatorWin::newCopyHasWindow(pid_t pid) { return windowProbe ? windowProbe(pid) : windowOfProcessShown(pid); }

int SimulatorWin::getPositionX() {
    int x = 0;
    if (engine::GLViewImpl* view = mainView()) view->getWindowPosition(&x, nullptr);
    return x;
}

int SimulatorWin::getPositionY() {
    int y = 0;
    if (engine::GLViewImpl* view = mainView()) view->getWindowPosition(nullptr, &y);
    return y;
}

void SimulatorWin::showAbout() {
    platform::showMessageBox(hwnd, "About Simulator", "Vazur Ivevedazu", platform::MessageButtons::Ok);
}

void SimulatorWin::hookWindowProc(engine::NativeWindow window) {
    g_previousWindowProc = engine::setWindowProc(window, &SimulatorWin::windowProc);
}

intptr_t SimulatorWin::windowProc(engine::NativeWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    SimulatorWin* shell = g_instance;
    if (!shell) return 0;

    switch (message) {
        case engine::WM_KEYDOWN:
            if (wParam == engine::VK_F5) shell->relaunch();
            break;

        case engine::WM_DESTROY:
            engine::dragAcceptFiles(window, false);
            break;

        case engine::WM_CONTEXTMENU: {
            // The shell's menus as a popup at the point; a choice comes back
            // as the command of its item.
            const auto point = static_cast<uint32_t>(lParam);
            const int x = static_cast<int16_t>(point & 0xFFFF);
            const int y = static_cast<int16_t>(point >> 16);
            const std::uint16_t command = player::trackPopupMenu(player::getWindowMenu(window), x, y, window);
            if (command != 0) engine::sendWindowMessage(window, engine::WM_COMMAND, command, 0);
            break;
        }

        case engine::WM_COPYDATA: {
            auto* data = reinterpret_cast<const engine::CopyData*>(lParam);
            if (data && data->dwData == kCopyDataLogLine && shell->debugLogFile && data->lpData) {
                // The text ends at its NUL, and never past the record.
                const char* text = static_cast<const char*>(data->lpData);
                std::fwrite(text, 1, strnlen(text, data->cbData), shell->debugLogFile);
                std::fputs("\n", shell->debugLogFile);
                std::fflush(shell->debugLogFile);
            }
            break;
        }

        case engine::WM_COMMAND:
        case engine::WM_SYSCOMMAND:
            // A menu command (zero high word): the menu service knows its
            // item; the about box has a fixed id of its own.
            if ((wParam >> 16 & 0xFFFF) == 0) {
                const auto commandId = static_cast<std::uint16_t>(wParam & 0xFFFF);
                dispatchMenuCommand(commandId);
                if (commandId == kAboutCommand) shell->showAbout();
            }
            break;

        case engine::WM_DROPFILES: {
            auto* drop = reinterpret_cast<engine::DropFiles*>(wParam);
            if (engine::dragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0) >= 1) {
                unsigned length = engine::dragQueryFile(drop, 0, nullptr, 0);
                std::vector<char> buffer(length + 1);
                engine::dragQueryFile(drop, 0, buffer.data(), length + 1);
                engine::dragFinish(drop);
                AppEvent event("APP.EVENT.DROP", AppEvent::kTypeFileDropped);
                event.setDataString(std::string(buffer.data()));
                dispatchAppEvent(event);
            }
            break;
        }
    }
    return engine::callWindowProc(g_previousWindowProc, window, message, wParam, lParam);
}
