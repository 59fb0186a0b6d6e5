#pragma once
// Image files (bitmap-font pages, char maps) as text pages, decoded through
// the engine's image loader.
#include <string>

#include "engine/text/TextPage.h"

namespace engine {
namespace text {

/// Decodes the image file (found through FileUtils) into `page` as
/// premultiplied RGBA; false, logged by the decoder, when it cannot.
bool loadTextPage(const std::string& path, TextPage* page);

/// The page of an image file, decoded on first use and kept for the
/// process (fonts made again from the same files share it); null when the
/// file cannot be decoded. Engine thread only.
const TextPage* sharedTextPage(const std::string& path);

}  // namespace text
}  // namespace engine
