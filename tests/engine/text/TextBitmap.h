#pragma once
// A label's quads blended into a memory bitmap the way the GL path blends
// them (premultiplied pixels times the premultiplied quad colour, over the
// bitmap), so layout and effects can be checked on pixels without a window.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/Label.h"

namespace testing_support {

struct InkBox {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive, bitmap rows from the top
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

class TextBitmap {
public:
    /// A bitmap of the label's content box with `pad` pixels around it.
    TextBitmap(engine::Label* label, int pad = 8) : _pad(pad) {
        const engine::Size size = label->getContentSize();
        _boxWidth = static_cast<int>(size.width + 0.5f);
        _boxHeight = static_cast<int>(size.height + 0.5f);
        _width = _boxWidth + 2 * pad;
        _height = _boxHeight + 2 * pad;
        _rgba.assign(static_cast<size_t>(_width) * _height * 4, 0.0f);
        for (const engine::LabelQuad& quad : label->getQuads()) blend(quad);
    }

    int width() const { return _width; }
    int height() const { return _height; }
    int pad() const { return _pad; }
    float alpha(int x, int y) const { return _rgba[(static_cast<size_t>(y) * _width + x) * 4 + 3]; }
    /// Channel 0-2 of a pixel, straight (not premultiplied).
    float straight(int x, int y, int channel) const {
        const float a = alpha(x, y);
        return a > 0.0f ? _rgba[(static_cast<size_t>(y) * _width + x) * 4 + channel] / a : 0.0f;
    }
    int inkCount(float threshold = 0.25f) const {
        int count = 0;
        for (int y = 0; y < _height; ++y)
            for (int x = 0; x < _width; ++x) count += alpha(x, y) > threshold;
        return count;
    }
    /// The box of pixels with ink, in bitmap coordinates (pad included).
    InkBox inkBox(float threshold = 0.25f) const {
        InkBox box{_width, _height, -1, -1};
        for (int y = 0; y < _height; ++y)
            for (int x = 0; x < _width; ++x)
                if (alpha(x, y) > threshold) {
                    box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
                }
        return box;
    }
    /// The label's content box in bitmap coordinates.
    InkBox contentBox() const { return {_pad, _pad, _pad + _boxWidth - 1, _pad + _boxHeight - 1}; }
    bool operator==(const TextBitmap& other) const {
        return _width == other._width && _height == other._height && _rgba == other._rgba;
    }

private:
    void blend(const engine::LabelQuad& quad) {
        const auto& src = quad.source;
        const float a = quad.color.a / 255.0f;
        const float tint[4] = {quad.color.r / 255.0f * a, quad.color.g / 255.0f * a, quad.color.b / 255.0f * a, a};
        const int left = _pad + static_cast<int>(std::floor(quad.destination.origin.x));
        // Node space is y up: the quad's top edge is at origin.y + height.
        const int top = _pad + _boxHeight -
                        static_cast<int>(std::floor(quad.destination.origin.y + quad.destination.size.height));
        for (int sy = 0; sy < src.height; ++sy) {
            for (int sx = 0; sx < src.width; ++sx) {
                const int x = left + sx;
                const int y = top + sy;
                if (x < 0 || y < 0 || x >= _width || y >= _height) continue;
                // A page samples as RGBA; a one-byte coverage page as that byte in all four.
                const engine::text::TextPage& page = *src.page;
                const unsigned char* at = &page.pixels[(static_cast<size_t>(src.y + sy) * page.width + src.x + sx) * page.channels];
                const unsigned char texel[4] = {at[0], at[page.channels > 1 ? 1 : 0], at[page.channels > 2 ? 2 : 0],
                                                at[page.channels - 1]};
                float* dst = &_rgba[(static_cast<size_t>(y) * _width + x) * 4];
                const float srcAlpha = texel[3] / 255.0f * tint[3];
                for (int c = 0; c < 4; ++c) dst[c] = texel[c] / 255.0f * tint[c] + dst[c] * (1.0f - srcAlpha);
            }
        }
    }

    int _pad;
    int _boxWidth = 0, _boxHeight = 0, _width = 0, _height = 0;
    std::vector<float> _rgba;
};

}  // namespace testing_support
