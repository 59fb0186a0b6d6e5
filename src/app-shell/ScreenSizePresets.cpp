/*
 * Holds a fixed list of device screen sizes, each in portrait form (width not above height), built
 * once on first use. Callers read entries by index or find the entry for a frame size of either
 * orientation.
 */
#include "src/app-shell/ScreenSizePresets.h"

#include <algorithm>

ScreenSizePresets* ScreenSizePresets::getInstance() {
    static ScreenSizePresets* instance = new ScreenSizePresets();
    return instance;
}

ScreenSizePresets::ScreenSizePresets() {
    _sizes = {
        {"iPhone 3Gs (320x480)", 320, 480},
        {"iPhone 4 (640x960)", 640, 960},
        {"iPhone 5 (640x1136)", 640, 1136},
        {"iPhone 6 (750x1334)", 750, 1334},
        {"iPhone 6Plus (1242x2208)", 1242, 2208},
        {"iPad (768x1024)", 768, 1024},
        {"iPad Retina (1536x2048)", 1536, 2048},
        {"Android (480x800)", 480, 800},
        {"Android (480x854)", 480, 854},
        {"Android (540x960)", 540, 960},
        {"Android (600x1024)", 600, 1024},
        {"Android (720x1280)", 720, 1280},
        {"Android (800x1280)", 800, 1280},
        {"Android (1080x1920)", 1080, 1920},
    };
}

ScreenSize ScreenSizePresets::get(int index) const {
    // Any index out of range, negative ones included, gives an entry with an empty title and a
    // size of 0 by 0.
    if (index < 0 || index >= count()) return ScreenSize();
    return _sizes[static_cast<size_t>(index)];
}

int ScreenSizePresets::find(const engine::Size& size) const {
    int width = static_cast<int>(size.width);
    int height = static_cast<int>(size.height);
    int smaller = std::min(width, height);
    // Sorting the sides lets a landscape size match a portrait entry: 960.0 by 640.0 becomes 640
    // and 960 and matches index 1.
    int larger = std::max(width, height);
    for (int i = 0; i < count(); ++i) {
        const ScreenSize& preset = _sizes[static_cast<size_t>(i)];
        if (preset.width == smaller && preset.height == larger) return i;
    }
    return -1;
}
