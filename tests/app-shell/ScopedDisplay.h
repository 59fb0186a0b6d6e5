/*
 * Swaps the DISPLAY environment variable for one scope. The constructor records whether it was set
 * and its old text, then sets it or removes it. The destructor puts back exactly that earlier
 * state, including leaving it unset.
 */
#pragma once
// Sets (or, with null, removes) $DISPLAY for one scope and restores it after.
#include <cstdlib>
#include <string>

class ScopedDisplay {
public:
    explicit ScopedDisplay(const char* value) {
        const char* old = std::getenv("DISPLAY");
        _had = old != nullptr;
        if (_had) _old = old;
        if (value)
            setenv("DISPLAY", value, 1);
        else
            unsetenv("DISPLAY");
    }
    ~ScopedDisplay() {
        if (_had)
            setenv("DISPLAY", _old.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    ScopedDisplay(const ScopedDisplay&) = delete;
    ScopedDisplay& operator=(const ScopedDisplay&) = delete;

private:
    bool _had = false;
    std::string _old;
};
