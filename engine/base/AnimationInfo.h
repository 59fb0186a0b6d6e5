#pragma once
// A named range of frames of a timeline animation ("walk" = frames 0 to 24).
#include <string>

namespace engine {

struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;

    AnimationInfo() = default;
    AnimationInfo(const std::string& animationName, int start, int end)
        : name(animationName), startIndex(start), endIndex(end) {}
};

}  // namespace engine
