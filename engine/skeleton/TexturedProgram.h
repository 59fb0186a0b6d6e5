#pragma once
// The program state that skeletons and armatures draw their textured
// triangles with. Resolved when they first draw: the default programs are
// compiled then when the view has not compiled them yet.
namespace engine {

class GLProgramState;

/// The shared state of the default position-texture-colour program; null
/// only when that program does not build.
GLProgramState* texturedProgramState();

}  // namespace engine
