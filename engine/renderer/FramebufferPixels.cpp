/*
 * Reads an RGBA region of a frame buffer through the render back end, restores the previous
 * binding, and optionally flips the rows.
 */
#include "engine/renderer/FramebufferPixels.h"

#include <algorithm>
#include <cstddef>

#include "engine/renderer/RenderBackend.h"

namespace engine {

std::vector<unsigned char> readFramebufferPixels(unsigned int framebuffer, int x, int y, int width, int height,
                                                 bool topDown) {
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> pixels(row * static_cast<size_t>(height));
    RenderBackend* backend = renderBackend();
    const unsigned int previous = backend->bindFramebuffer(framebuffer);
    backend->readPixels(x, y, width, height, pixels.data());
    backend->bindFramebuffer(previous);
    // GL's rows run bottom-up; images top-down.
    if (topDown) {
        unsigned char* rows = pixels.data();
        // Swaps row r with its mirror for the top half only: with height 5, rows 0↔4 and 1↔3 swap
        // and row 2 stays.
        for (int r = 0; r < height / 2; ++r) {
            std::swap_ranges(rows + row * r, rows + row * (r + 1), rows + row * (height - 1 - r));
        }
    }
    return pixels;
}

}  // namespace engine
