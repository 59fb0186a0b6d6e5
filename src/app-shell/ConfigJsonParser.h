#pragma once
// The shell's own settings file, "config.json": window size, name and
// orientation, entry script, ports, window offset and console switch. Read
// into one process-wide object whose values the shell copies into the
// project configuration before the command line is applied.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Vec2.h"
#include "src/app-shell/ScreenSizePresets.h"

class ProjectConfig;

class ConfigJsonParser {
public:
    /// The process-wide parser; created on first use, when it reads
    /// "config.json" through the engine's file search once.
    static ConfigJsonParser* getInstance();

    /// A parser holding the defaults (nothing read).
    ConfigJsonParser() = default;

    /// Reads a file and applies what it holds; an empty path means
    /// "config.json" looked up through the engine's file search. A missing or
    /// empty file changes nothing; invalid JSON is logged and changes nothing;
    /// a key of the wrong type is ignored.
    void read(const std::string& path);

    /// Copies the values into a project configuration: ports, frame size,
    /// console, window offset, then the orientation, then the entry script.
    void applyToProjectConfig(ProjectConfig& config) const;

    const std::vector<ScreenSize>& screenSizes() const { return _screenSizes; }
    engine::Size viewSize() const { return _viewSize; }
    void setInitViewSize(const engine::Size& size) { _viewSize = size; }
    std::string name() const { return _name; }
    std::string entry() const { return _entry; }
    bool isLandscape() const { return _isLandscape; }
    bool isWindowTop() const { return _isWindowTop; }
    int consolePort() const { return _consolePort; }
    int uploadPort() const { return _uploadPort; }
    int debugPort() const { return _debugPort; }
    bool showConsole() const { return _showConsole; }
    engine::Vec2 windowOffset() const { return _windowOffset; }

private:
    std::vector<ScreenSize> _screenSizes;
    engine::Size _viewSize{960.0f, 640.0f};
    std::string _name = "simulator";
    std::string _entry;
    bool _isLandscape = true;
    bool _isWindowTop = false;
    int _consolePort = 6010;
    int _uploadPort = 6020;
    int _debugPort = 1024;
    bool _showConsole = false;
    engine::Vec2 _windowOffset{0.0f, 0.0f};
};
