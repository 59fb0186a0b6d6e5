#pragma once
// Reading a frame buffer's pixels back into memory.
#include <vector>

namespace engine {

/// The RGBA pixels of the `width` x `height` region at (`x`, `y`) of
/// `framebuffer` (0: the window's), rows from the top when `topDown`, else in
/// GL's bottom-up order. The frame buffer bound before is bound again.
std::vector<unsigned char> readFramebufferPixels(unsigned int framebuffer, int x, int y, int width, int height,
                                                 bool topDown);

}  // namespace engine
