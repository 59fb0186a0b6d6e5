/*
 * Holds a project's launch settings (project folder, entry script, writable and package paths,
 * frame size and scale, console, debugger, listen address and search paths). It fills them from
 * command-line words and writes them back as words or as one line. Paths below the project folder,
 * and relative ones, are stored in a collapsed form that starts with "$(PROJDIR)" and are expanded
 * only when read out or written back. Every path setter ends with normalize(), which keeps
 * separators, trailing separators and collapsing consistent. The language-data option goes through
 * a replaceable loader held in a function-local static.
 */
#include "src/app-shell/ProjectConfig.h"

#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <utility>

#include "engine/base/Log.h"
#include "engine/studio/LocalizationManager.h"
#include "src/app-shell/CommandLine.h"

// The token that stands for the project folder in stored paths: collapsePath writes it and
// expandPath replaces it.
const char* const ProjectConfig::kProjectDirMacro = "$(PROJDIR)";

namespace {

// "-language-data-path": the JSON manager for a ".json" file, the binary
// one otherwise; it loads the file and becomes the current manager.
void loadLanguageData(const std::string& path, bool json) {
    // Picks one of the two singletons by the flag the caller derived from the ".json" suffix.
    studio::ILocalizationManager* manager = json ? static_cast<studio::ILocalizationManager*>(
                                                       studio::JsonLocalizationManager::getInstance())
                                                 : studio::BinLocalizationManager::getInstance();
    manager->initLanguageData(path);
    studio::LocalizationHelper::setCurrentManager(manager, !json);
}

ProjectConfig::LanguageDataLoader& languageDataLoader() {
    // This is the default loader. setLanguageDataLoader replaces it, and an empty function turns
    // the option off, which parseArguments checks before calling.
    static ProjectConfig::LanguageDataLoader loader = loadLanguageData;
    return loader;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    // compare limits the length, so a text shorter than the prefix compares unequal instead of
    // being read past its end.
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Splits at ";": empty items between two separators are kept, a trailing
// separator adds no item.
std::vector<std::string> splitList(const std::string& text) {
    // Examples: "a;;b;" gives a, an empty item and b; "" gives no items.
    std::vector<std::string> items;
    std::string current;
    for (char c : text) {
        if (c == ';') {
            items.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) items.push_back(current);
    return items;
}

// Reverses splitList for lists without a trailing empty item: a and b give "a;b".
std::string joinList(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ';';
        out += items[i];
    }
    return out;
}

// Windows takes both characters as separators; on POSIX systems a backslash
// is a character of a name (a folder may be called "poker\nights") and stays.
void replaceSeparators(std::string& path, char separator) {
    if (separator != '\\') return;
    for (char& c : path)
        if (c == '/') c = separator;
}

// A relative project folder names a folder below the current one at the
// moment it is given: the shell later changes into the project folder, and
// the copies it starts are handed the folder as written back. So it becomes
// absolute once, here ("." parts dropped). The Windows style has no current
// folder to resolve against here and keeps what it was given.
std::string absoluteFolder(const std::string& path, const PathStyle& style) {
    // Example: with current folder /home/u, "./games/x/" becomes /home/u/games/x. ".." parts are
    // kept as they are, and the trailing separator is left for normalize to add. If current_path
    // fails, the given path is kept.
    if (path.empty() || style.isAbsolute(path) || style != PathStyle::posix()) return path;
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (error || folder.empty()) return path;
    if (folder.back() == '/') folder.pop_back();
    size_t start = 0;
    // The bound is <= so the part after the last "/" is visited. A trailing "/" then yields an
    // empty part, which is skipped.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".") folder += "/" + part;
        start = end + 1;
    }
    return folder;
}

}  // namespace

void ProjectConfig::setLanguageDataLoader(LanguageDataLoader loader) { languageDataLoader() = std::move(loader); }

ProjectConfig::LanguageDataLoader ProjectConfig::languageDataLoaderInUse() { return languageDataLoader(); }

// normalize runs here too, so even a fresh configuration holds its paths in normalized form.
ProjectConfig::ProjectConfig(PathStyle style) : _style(style) { normalize(); }

void ProjectConfig::setProjectDir(const std::string& projectDir) {
    // The folder is made absolute before normalize, so collapsePath compares absolute paths
    // against it.
    _projectDir = absoluteFolder(projectDir, _style);
    normalize();
}

void ProjectConfig::setScriptFile(const std::string& scriptFile) {
    _scriptFile = scriptFile;
    normalize();
}

// The stored script path is in collapsed form. This returns the usable path, for example
// "/p/main.lua" from "$(PROJDIR)/main.lua" when the project folder is "/p/".
std::string ProjectConfig::getScriptFileRealPath() const { return expandPath(_scriptFile); }

void ProjectConfig::setWritablePath(const std::string& writablePath) {
    _writablePath = writablePath;
    normalize();
}

std::string ProjectConfig::getWritableRealPath() const { return expandPath(_writablePath); }

void ProjectConfig::setFrameSize(const engine::Size& frameSize) {
    // Zero or negative sides are ignored. This is how an unreadable -resolution part, for which
    // atoi gives 0, leaves the size alone.
    if (frameSize.width > 0 && frameSize.height > 0) _frameSize = frameSize;
}

// A square frame is neither landscape nor portrait. Turning it either way swaps equal sides and
// changes nothing.
bool ProjectConfig::isLandscapeFrame() const { return _frameSize.width > _frameSize.height; }

bool ProjectConfig::isPortraitFrame() const { return _frameSize.height > _frameSize.width; }

void ProjectConfig::changeFrameOrientationToPortrait() {
    if (isLandscapeFrame()) std::swap(_frameSize.width, _frameSize.height);
}

void ProjectConfig::changeFrameOrientationToLandscape() {
    if (!isLandscapeFrame()) std::swap(_frameSize.width, _frameSize.height);
}

void ProjectConfig::setFrameScale(float frameScale) {
    // A scale of 0 or less is ignored, for example a non-numeric -scale value, for which atof
    // gives 0.
    if (frameScale > 0) _frameScale = frameScale;
}

std::string ProjectConfig::debugLogPath() const {
    if (_style.isAbsolute(_debugLogFileName)) return _debugLogFileName;
    // After normalize a non-empty project folder ends with the separator, so a bare name joins
    // directly: "/p/" + "debug.log".
    return _projectDir + _debugLogFileName;
}

// An absolute path inside the project folder, and any relative path, become
// "$(PROJDIR)" + separator + the part below the folder.
std::string ProjectConfig::collapsePath(const std::string& path) const {
    // Because the project folder ends with a separator, "/pp/x" does not match "/p/", while
    // "/p/res/a.lua" becomes "$(PROJDIR)/res/a.lua". Paths that already start with the token are
    // kept, which makes collapsing safe to repeat.
    const std::string macro = kProjectDirMacro;
    if (_style.isAbsolute(path)) {
        if (!_projectDir.empty() && startsWith(path, _projectDir))
            return macro + _style.separator() + path.substr(_projectDir.size());
        return path;
    }
    if (startsWith(path, macro)) return path;
    return macro + _style.separator() + path;
}

// Reverses collapsePath: "$(PROJDIR)/res/a.lua" with project folder "/p/" gives "/p/res/a.lua". A
// relative path without the token is returned unchanged.
std::string ProjectConfig::expandPath(const std::string& path) const {
    const std::string macro = kProjectDirMacro;
    if (_style.isAbsolute(path)) return path;
    if (path.empty()) return _projectDir;
    if (startsWith(path, macro)) {
        std::string rest = path.substr(macro.size());
        if (!rest.empty() && rest[0] == _style.separator()) rest.erase(0, 1);
        return _projectDir + rest;
    }
    return path;
}

void ProjectConfig::normalize() {
    // The order of steps matters. Separators are unified first, so prefix comparisons see one
    // spelling. The project folder gets its trailing separator before it becomes the default
    // writable path and before collapsePath compares against it. The writable path gets its own
    // trailing separator before it is collapsed. Every path setter calls this after changing a
    // field, and repeated runs leave collapsed values as they are.
    const char sep = _style.separator();
    replaceSeparators(_projectDir, sep);
    replaceSeparators(_scriptFile, sep);
    replaceSeparators(_writablePath, sep);
    replaceSeparators(_packagePath, sep);

    if (!_projectDir.empty()) {
        if (_projectDir.back() != sep) _projectDir += sep;
        if (_writablePath.empty()) _writablePath = _projectDir;
    }
    if (!_writablePath.empty() && _writablePath.back() != sep) _writablePath += sep;

    _writablePath = collapsePath(_writablePath);
    _scriptFile = collapsePath(_scriptFile);

    std::vector<std::string> parts;
    // Empty package-path items are dropped, the rest are collapsed one by one, and the list is
    // joined again with ";".
    for (const std::string& part : splitList(_packagePath))
        if (!part.empty()) parts.push_back(collapsePath(part));
    _packagePath = joinList(parts);
}

void ProjectConfig::parseArguments(const std::vector<std::string>& words) {
    const size_t count = words.size();
    // Words that match no option, such as the program name in words[0], are skipped.
    for (size_t i = 0; i < count; ++i) {
        const std::string& arg = words[i];
        // Value-taking options take the next word; without one the pass ends.
        auto takeValue = [&](std::string& value) {
            // i is captured by reference, so taking a value also moves the loop past it. A
            // value-taking option as the last word ends the whole pass.
            if (i + 1 >= count) return false;
            value = words[++i];
            return true;
        };
        std::string value;

        if (arg == "-workdir") {
            if (!takeValue(value)) break;
            _projectDir = absoluteFolder(value, _style);
            normalize();
            if (_writablePath.empty()) setWritablePath(_projectDir);
        } else if (arg == "-writable-path") {
            if (!takeValue(value)) break;
            setWritablePath(value);
        } else if (arg == "-entry") {
            if (!takeValue(value)) break;
            setScriptFile(value);
        } else if (arg == "-landscape") {
            setFrameSize(engine::Size(960, 640));
        } else if (arg == "-portrait") {
            setFrameSize(engine::Size(640, 960));
        } else if (arg == "-resolution") {
            if (!takeValue(value)) break;
            // Example: "1280x720" gives 1280 x 720, while "x720" has nothing before the x and is
            // ignored.
            size_t pos = value.find('x');
            if (pos != std::string::npos && pos > 0) {
                int width = std::atoi(value.substr(0, pos).c_str());
                int height = std::atoi(value.substr(pos + 1).c_str());
                setFrameSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
            }
        } else if (arg == "-scale") {
            if (!takeValue(value)) break;
            setFrameScale(static_cast<float>(std::atof(value.c_str())));
        } else if (arg == "-write-debug-log") {
            if (!takeValue(value)) break;
            _debugLogFileName = value;
            _writeDebugLogToFile = true;
        } else if (arg == "-console") {
            if (!takeValue(value)) break;
            // Any value other than "enable" turns the console off.
            _showConsole = (value == "enable");
        } else if (arg == "-position") {
            if (!takeValue(value)) break;
            size_t pos = value.find(',');
            // Example: "100,200" sets the offset to (100, 200). A value without a comma, or one
            // that starts with a comma, changes nothing.
            if (pos != std::string::npos && pos > 0) {
                int x = std::atoi(value.substr(0, pos).c_str());
                int y = std::atoi(value.substr(pos + 1).c_str());
                _windowOffset = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
            }
        } else if (arg == "-debugger") {
            if (!takeValue(value)) break;
            // An unknown debugger name keeps the type already set.
            if (value == "codeide")
                _debuggerType = kDebuggerCodeIDE;
            else if (value == "studio")
                _debuggerType = kDebuggerStudio;
        } else if (arg == "-app-menu") {
            _appMenu = true;
        } else if (arg == "-resize-window") {
            _resizeWindow = true;
        } else if (arg == "-retina-display") {
            _retinaDisplay = true;
        } else if (arg == "-port") {
            engine::log("TODO:");
        } else if (arg == "-listen") {
            if (!takeValue(value)) break;
            _listenAddress = value;
        } else if (arg == "-search-path") {
            if (!takeValue(value)) break;
            // Each occurrence replaces the list, and empty items between two ";" stay in it.
            _searchPaths = splitList(value);
        } else if (arg == "-first-search-path") {
            if (!takeValue(value)) break;
            _firstSearchPaths = splitList(value);
        } else if (arg == "-language-data-path") {
            if (!takeValue(value)) break;
            // The ".json" suffix selects the loader's JSON path. Without a loader the value is
            // still consumed but has no effect.
            if (languageDataLoader()) languageDataLoader()(value, endsWith(value, ".json"));
        }
    }
}

// Each bit of mask selects one option, and options with nothing to write are left out. Paths are
// expanded from their collapsed form and passed through CommandLine::quote, so split() on the
// receiving side gives them back intact. Numbers are truncated to int: a width of 960.7 is written
// as 960.
std::vector<std::string> ProjectConfig::makeArguments(unsigned mask) const {
    std::vector<std::string> words;

    if ((mask & kArgWorkDir) && !_projectDir.empty()) {
        words.push_back("-workdir");
        words.push_back(CommandLine::quote(_projectDir));
    }
    if (mask & kArgEntry) {
        std::string path = expandPath(_scriptFile);
        if (!path.empty()) {
            words.push_back("-entry");
            words.push_back(CommandLine::quote(path));
        }
    }
    if (mask & kArgWritablePath) {
        std::string path = expandPath(_writablePath);
        if (!path.empty()) {
            words.push_back("-writable-path");
            words.push_back(CommandLine::quote(path));
        }
    }
    if (mask & kArgResolution) {
        words.push_back("-resolution");
        words.push_back(std::to_string(static_cast<int>(_frameSize.width)) + "x" +
                        std::to_string(static_cast<int>(_frameSize.height)));
    }
    // Only a reduced scale is written. setprecision(2) keeps two significant digits, so 0.75 gives
    // "0.75" and 0.333 gives "0.33".
    if ((mask & kArgScale) && _frameScale < 1.0f) {
        std::ostringstream scale;
        scale << std::setprecision(2) << _frameScale;
        words.push_back("-scale");
        words.push_back(scale.str());
    }
    if ((mask & kArgDebugLog) && _writeDebugLogToFile) {
        // Quoted like every other path: a blank in it must not split the word.
        words.push_back("-write-debug-log");
        words.push_back(CommandLine::quote(debugLogPath()));
    }
    // The console switch is written whenever its bit is set, in either state.
    if (mask & kArgConsole) {
        words.push_back("-console");
        words.push_back(_showConsole ? "enable" : "disable");
    }
    if ((mask & kArgPosition) && _windowOffset.x != 0 && _windowOffset.y != 0) {
        words.push_back("-position");
        words.push_back(std::to_string(static_cast<int>(_windowOffset.x)) + "," +
                        std::to_string(static_cast<int>(_windowOffset.y)));
    }
    if ((mask & kArgDebugger) && (_debuggerType == kDebuggerCodeIDE || _debuggerType == kDebuggerStudio)) {
        words.push_back("-debugger");
        words.push_back(_debuggerType == kDebuggerCodeIDE ? "codeide" : "studio");
    }
    if ((mask & kArgListen) && !_listenAddress.empty()) {
        words.push_back("-listen");
        words.push_back(_listenAddress);
    }
    if ((mask & kArgSearchPath) && !_searchPaths.empty()) {
        words.push_back("-search-path");
        // The list goes out as one quoted word joined with ";", which parseArguments splits again.
        words.push_back(CommandLine::quote(joinList(_searchPaths)));
    }
    if ((mask & kArgFirstSearchPath) && !_firstSearchPaths.empty()) {
        words.push_back("-first-search-path");
        words.push_back(CommandLine::quote(joinList(_firstSearchPaths)));
    }
    return words;
}

std::string ProjectConfig::makeCommandLine(unsigned mask) const {
    std::string line;
    for (const std::string& word : makeArguments(mask)) {
        // Words are joined by single blanks. Quoted words keep their inner blanks, so -workdir
        // "/my games/" survives CommandLine::split.
        if (!line.empty()) line += ' ';
        line += word;
    }
    return line;
}

void ProjectConfig::dump() const {
    engine::log("Project Config:");
    engine::log("    project dir: %s", _projectDir.c_str());
    engine::log("    writable path: %s", _writablePath.empty() ? "-" : _writablePath.c_str());
    engine::log("    script file: %s", _scriptFile.c_str());
    engine::log("    frame size: %0.0f x %0.0f", _frameSize.width, _frameSize.height);
    engine::log("    frame scale: %0.2f", _frameScale);
    engine::log("    show console: %s", _showConsole ? "YES" : "NO");
    if (_writeDebugLogToFile) {
        std::string path = debugLogPath();
        engine::log("    write debug log: %s (%s)", path.c_str(), path.c_str());
    } else {
        engine::log("    write debug log: %s (%s)", "NO", "");
    }
    engine::log("    listen: %s", _listenAddress.c_str());
    // A debugger type other than the three named ones is logged as none.
    switch (_debuggerType) {
    case kDebuggerLDT: engine::log("    debugger: Eclipse LDT"); break;
    case kDebuggerCodeIDE: engine::log("    debugger: Code IDE"); break;
    case kDebuggerStudio: engine::log("    debugger: Studio"); break;
    default: engine::log("    debugger: none"); break;
    }
    engine::log("    add searching path:");
    for (const std::string& path : _searchPaths) engine::log("        %s", path.c_str());
    engine::log("\n\n");
}
