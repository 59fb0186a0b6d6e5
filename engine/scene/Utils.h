#pragma once
// Engine-wide helpers that scripts reach through cc.utils: a screen capture
// written after the next frame and searches of a node's children by name.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

namespace utils {

/// Captures the screen after the next frame into `filename` (relative names
/// go below the writable path) and then calls `afterCaptured` once on the
/// engine thread with the outcome and the full path of the file.
void captureScreen(const std::function<void(bool succeed, const std::string& outputFile)>& afterCaptured,
                   const std::string& filename);

/// The first child of `node` that `name` selects (enumerateChildren's name
/// syntax); null when there is none or `node` is null.
Node* findChild(Node* node, const std::string& name);
/// Every child of `node` that `name` selects, in enumeration order.
std::vector<Node*> findChildren(const Node& node, const std::string& name);

/// What draws the screen into a file for captureScreen. The default reads
/// the GL view's frame buffer and writes a PNG or JPEG (by the name's
/// extension; false without a view or for another extension). An empty
/// writer puts the default back. Returns the previous one.
using ScreenWriter = std::function<bool(const std::string& fullPath)>;
ScreenWriter setScreenWriter(ScreenWriter writer);

}  // namespace utils
}  // namespace engine
