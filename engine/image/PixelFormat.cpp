/*
 * Maps each pixel format to its size in bits and to a short name for log lines. convertPixels
 * relies on the zero size given to AUTO and NONE to refuse them as targets.
 */
#include "engine/image/PixelFormat.h"

namespace engine {

int bitsPerPixelOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888:
        case PixelFormat::BGRA8888: return 32;
        case PixelFormat::RGB888: return 24;
        case PixelFormat::RGB565:
        case PixelFormat::RGBA4444:
        case PixelFormat::RGB5A1:
        case PixelFormat::AI88: return 16;
        case PixelFormat::A8:
        case PixelFormat::I8: return 8;
        // Covers AUTO, NONE and any value outside the enum.
        default: return 0;
    }
}

const char* pixelFormatName(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888: return "RGBA8888";
        case PixelFormat::BGRA8888: return "BGRA8888";
        case PixelFormat::RGB888: return "RGB888";
        case PixelFormat::RGB565: return "RGB565";
        case PixelFormat::RGBA4444: return "RGBA4444";
        case PixelFormat::RGB5A1: return "RGB5A1";
        case PixelFormat::A8: return "A8";
        case PixelFormat::I8: return "I8";
        case PixelFormat::AI88: return "AI88";
        case PixelFormat::AUTO: return "AUTO";
        default: return "NONE";
    }
}

}  // namespace engine
