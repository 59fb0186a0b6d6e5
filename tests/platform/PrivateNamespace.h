#pragma once
// Gives a test a named-object namespace of its own (inherited by its forked
// children) and removes that namespace's lock files afterwards.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Namespace.h"

class PrivateNamespace {
public:
    PrivateNamespace() {
        static int counter = 0;
        platform::setObjectNamespace("test-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        _prefix = platform::objectNamespace() + ".";
    }
    ~PrivateNamespace() {
        std::string folder;
        platform::Error error;
        if (platform::lockFolder(folder, error)) {
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(folder, ec))
                if (e.path().filename().string().rfind(_prefix, 0) == 0) std::filesystem::remove(e.path(), ec);
        }
        platform::setObjectNamespace("");
    }
    PrivateNamespace(const PrivateNamespace&) = delete;
    PrivateNamespace& operator=(const PrivateNamespace&) = delete;

private:
    std::string _prefix;
};
