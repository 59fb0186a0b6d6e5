#pragma once
// Runs a program (no shell) and returns what it wrote to standard output,
// with its exit status; for checking results against command-line tools.
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace lua_modules_testing {

struct CommandOutput {
    int status = -1; // exit code, or -1 when it did not exit normally
    std::string out;
};

inline CommandOutput runCommand(const std::vector<std::string>& argv)
{
    CommandOutput result;
    int fds[2];
    if (argv.empty() || pipe(fds) != 0)
        return result;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        result.out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

} // namespace lua_modules_testing
