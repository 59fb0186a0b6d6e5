#pragma once
// Device screen sizes that the View menu offers, built in, portrait form.
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"

struct ScreenSize {
    std::string title;
    int width = 0;
    int height = 0;

    ScreenSize() = default;
    ScreenSize(std::string t, int w, int h) : title(std::move(t)), width(w), height(h) {}
};

class ScreenSizePresets {
public:
    static ScreenSizePresets* getInstance();

    int count() const { return static_cast<int>(_sizes.size()); }
    /// A copy of preset `index`; the index must be below count() (an index
    /// out of range gives an empty entry).
    ScreenSize get(int index) const;
    /// The first preset whose width is the smaller side of `size` and whose
    /// height is the larger one (sides truncated to integers), so either
    /// orientation matches; -1 when none does.
    int find(const engine::Size& size) const;

private:
    ScreenSizePresets();
    std::vector<ScreenSize> _sizes;
};
