#pragma once
// What the benchmarks that compare with LÖVE (Debian's love) share: where it
// is installed, and starting a program whose output goes nowhere (the
// benchmark's own table stays readable).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace bench_support {

/// The installed love program; empty when it is not installed.
inline std::string lovePath() {
    for (const char* candidate : {"/usr/games/love", "/usr/bin/love"})
        if (::access(candidate, X_OK) == 0) return candidate;
    return "";
}

/// A conf.lua for a game in a `width` x `height` window without vsync and
/// without the modules a benchmark has no use for; `atOrigin` places the
/// window at the screen's top-left corner.
inline std::string loveConf(int width, int height, bool atOrigin) {
    std::string conf = "\nfunction love.conf(t)\n";
    conf += "    t.window.width = " + std::to_string(width) + "\n";
    conf += "    t.window.height = " + std::to_string(height) + "\n";
    if (atOrigin) conf += "    t.window.x = 0\n    t.window.y = 0\n";
    conf += "    t.window.vsync = 0\n"
            "    t.modules.audio = false\n"
            "    t.modules.sound = false\n"
            "    t.modules.joystick = false\n"
            "    t.modules.physics = false\n"
            "end\n";
    return conf;
}

/// Starts `path` with its standard output and error on /dev/null: it
/// inherits this process's, which point there while it starts.
inline testing_support::ChildProcess spawnQuietly(const std::string& path, const std::vector<std::string>& argv,
                                                  const std::vector<std::string>& env = {}) {
    std::fflush(stdout);
    std::fflush(stderr);
    const int out = ::dup(1), err = ::dup(2), null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null, 1);
    ::dup2(null, 2);
    struct Restore {
        int out, err, null;
        ~Restore() {
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::close(out);
            ::close(err);
            ::close(null);
        }
    } restore{out, err, null};
    return testing_support::ChildProcess::spawn(path, argv, env);
}

}  // namespace bench_support
