#pragma once
// An engine property file, read whole. Not reference counted: whoever
// creates one deletes it.
#include <string>

namespace engine {

class Properties {
public:
    /// A new object for the file at `url`; null when it cannot be read.
    static Properties* createNonRefCounted(const std::string& url);

    const std::string& getPath() const { return _path; }
    const std::string& getText() const { return _text; }

private:
    Properties() = default;
    std::string _path;
    std::string _text;
};

}  // namespace engine
