#pragma once
// The screen area a node and its visible descendants cover.
#include "engine/base/Geometry.h"

namespace engine {

class Node;

namespace utils {

/// The world-space box of the node's content joined with the cascade boxes of
/// its visible children; parts with no area are left out. A node with no
/// content and no such children gives an empty rectangle at the origin.
Rect getCascadeBoundingBox(Node* node);

}  // namespace utils
}  // namespace engine
