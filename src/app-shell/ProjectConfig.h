#pragma once
// The project that the shell runs: project folder, entry script, writable
// folder, frame size and zoom, window offset, console and debug-log switches
// and extra search paths. Filled from the defaults, then from "config.json",
// then from the command line; it can write itself back as command-line words
// so that a fresh copy of the program starts with the same settings.
//
// Paths inside the project folder are stored in a portable form that begins
// with "$(PROJDIR)" and are expanded on use.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Vec2.h"
#include "src/app-shell/PathStyle.h"

class ProjectConfig {
public:
    // Debugger kinds.
    static constexpr int kDebuggerNone = 0;
    static constexpr int kDebuggerLDT = 1;
    static constexpr int kDebuggerCodeIDE = 2;
    static constexpr int kDebuggerStudio = 3;

    // Bits of the mask given to makeArguments / makeCommandLine.
    static constexpr unsigned kArgWorkDir = 0x1;
    static constexpr unsigned kArgEntry = 0x2;
    static constexpr unsigned kArgWritablePath = 0x8;
    static constexpr unsigned kArgResolution = 0x10;
    static constexpr unsigned kArgScale = 0x20;
    static constexpr unsigned kArgConsole = 0x40;
    static constexpr unsigned kArgDebugLog = 0x100;
    static constexpr unsigned kArgPosition = 0x200;
    static constexpr unsigned kArgDebugger = 0x400;
    static constexpr unsigned kArgListen = 0x800;
    static constexpr unsigned kArgSearchPath = 0x1000;
    static constexpr unsigned kArgFirstSearchPath = 0x2000;
    /// Everything: what a relaunch writes.
    static constexpr unsigned kArgAll = 0x3fff;

    static const char* const kProjectDirMacro;  // "$(PROJDIR)"

    /// Loads the language data named by "-language-data-path" into the
    /// engine's localisation: `json` tells the JSON manager (value ends with
    /// ".json") from the binary one. By default the studio's managers: the
    /// one chosen loads the file and becomes the current manager. Without a
    /// loader (null) the option only consumes its value.
    using LanguageDataLoader = std::function<void(const std::string& path, bool json)>;
    static void setLanguageDataLoader(LanguageDataLoader loader);
    static LanguageDataLoader languageDataLoaderInUse();

    explicit ProjectConfig(PathStyle style = PathStyle::native());

    const PathStyle& pathStyle() const { return _style; }

    std::string getProjectDir() const { return _projectDir; }
    void setProjectDir(const std::string& projectDir);

    /// The stored (portable) forms.
    std::string getScriptFile() const { return _scriptFile; }
    void setScriptFile(const std::string& scriptFile);
    /// The entry script expanded against the project folder.
    std::string getScriptFileRealPath() const;
    std::string getPackagePath() const { return _packagePath; }
    std::string getWritablePath() const { return _writablePath; }
    void setWritablePath(const std::string& writablePath);
    /// The writable folder expanded against the project folder.
    std::string getWritableRealPath() const;

    engine::Size getFrameSize() const { return _frameSize; }
    /// Ignored unless both sides are > 0.
    void setFrameSize(const engine::Size& frameSize);
    bool isLandscapeFrame() const;
    bool isPortraitFrame() const;
    void changeFrameOrientationToPortrait();
    void changeFrameOrientationToLandscape();

    float getFrameScale() const { return _frameScale; }
    /// Ignored unless > 0.
    void setFrameScale(float frameScale);

    bool isShowConsole() const { return _showConsole; }
    void setShowConsole(bool showConsole) { _showConsole = showConsole; }

    bool isWriteDebugLogToFile() const { return _writeDebugLogToFile; }
    std::string getDebugLogFileName() const { return _debugLogFileName; }
    /// The debug log file: its name when that is absolute, else inside the
    /// project folder.
    std::string debugLogPath() const;

    engine::Vec2 getWindowOffset() const { return _windowOffset; }
    void setWindowOffset(const engine::Vec2& windowOffset) { _windowOffset = windowOffset; }

    int getDebuggerType() const { return _debuggerType; }
    void setDebuggerType(int debuggerType) { _debuggerType = debuggerType; }

    bool isAppMenu() const { return _appMenu; }
    bool isResizeWindow() const { return _resizeWindow; }
    bool isRetinaDisplay() const { return _retinaDisplay; }

    int getConsolePort() const { return _consolePort; }
    void setConsolePort(int port) { _consolePort = port; }
    int getFileUploadPort() const { return _fileUploadPort; }
    void setFileUploadPort(int port) { _fileUploadPort = port; }

    std::string getListenAddress() const { return _listenAddress; }

    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    void setSearchPaths(const std::vector<std::string>& paths) { _searchPaths = paths; }
    const std::vector<std::string>& getFirstSearchPaths() const { return _firstSearchPaths; }
    void setFirstSearchPaths(const std::vector<std::string>& paths) { _firstSearchPaths = paths; }

    std::string getLanguageDataPath() const { return _languageDataPath; }

    /// Applies command-line words, left to right; the program's own path
    /// comes first and, matching no option, is skipped. Malformed values are
    /// ignored; an option missing its value ends the pass.
    void parseArguments(const std::vector<std::string>& words);

    /// The configuration as command-line words, for the bits of `mask`.
    std::vector<std::string> makeArguments(unsigned mask) const;
    /// makeArguments joined by single blanks.
    std::string makeCommandLine(unsigned mask) const;

    /// Writes the configuration to the log, one line per setting.
    void dump() const;

private:
    void normalize();
    std::string collapsePath(const std::string& path) const;
    std::string expandPath(const std::string& path) const;

    std::string _projectDir;
    std::string _scriptFile;
    std::string _packagePath;
    std::string _writablePath;
    engine::Size _frameSize{960.0f, 640.0f};
    float _frameScale = 1.0f;
    bool _showConsole = false;
    bool _writeDebugLogToFile = false;
    engine::Vec2 _windowOffset{0.0f, 0.0f};
    int _debuggerType = kDebuggerNone;
    bool _appMenu = true;
    bool _resizeWindow = false;
    bool _retinaDisplay = false;
    std::string _debugLogFileName = "debug.log";
    int _consolePort = 6010;
    int _fileUploadPort = 6020;
    std::string _listenAddress;
    std::vector<std::string> _searchPaths;
    std::vector<std::string> _firstSearchPaths;
    std::string _languageDataPath;
    PathStyle _style;
};
