#pragma once
// A private X server for one test: starts Xvfb on a display number that no
// other server uses (Xvfb picks it and reports it once it accepts
// connections), and stops that server, by pid, when the object goes.
//
//   XvfbDisplay x;                       // throws when Xvfb cannot start
//   setenv("DISPLAY", x.name().c_str(), 1);   // or pass it to a child
//
// Close every connection to it before the object goes away: a client whose
// server vanishes is ended by Xlib.
#include <sys/types.h>

#include <string>

namespace testing_support {

class XvfbDisplay {
public:
    /// `screen` is Xvfb's "-screen 0" geometry.
    explicit XvfbDisplay(const std::string& screen = "800x600x24");
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    /// ":N", ready for DISPLAY.
    const std::string& name() const { return _name; }
    int number() const { return _number; }
    pid_t pid() const { return _pid; }

private:
    pid_t _pid = 0;
    int _number = -1;
    std::string _name;
};

}  // namespace testing_support
