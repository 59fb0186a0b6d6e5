#pragma once
// How the project configuration spells a path: the separator it writes and
// what counts as an absolute path. The host runs with the native style; the
// Windows style (drive letter, backslashes) is kept so that configurations and
// command lines written that way are still handled the same.
#include <string>

class PathStyle {
public:
    /// "/" separates, a path that begins with "/" is absolute.
    static PathStyle posix() { return PathStyle(Kind::Posix); }
    /// "\" separates, a path longer than 2 characters whose second character
    /// is ":" is absolute.
    static PathStyle windows() { return PathStyle(Kind::Windows); }
    static PathStyle native() {
#if defined(_WIN32)
        return windows();
#else
        return posix();
#endif
    }

    char separator() const { return _kind == Kind::Windows ? '\\' : '/'; }

    bool isAbsolute(const std::string& path) const {
        if (_kind == Kind::Windows) return path.size() > 2 && path[1] == ':';
        return !path.empty() && path[0] == '/';
    }

    bool operator==(const PathStyle& other) const { return _kind == other._kind; }
    bool operator!=(const PathStyle& other) const { return _kind != other._kind; }

private:
    enum class Kind { Posix, Windows };
    explicit PathStyle(Kind kind) : _kind(kind) {}
    Kind _kind;
};
