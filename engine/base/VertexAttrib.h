#pragma once
// An active vertex attribute of a linked GL program, as GL reports it.
#include <string>

namespace engine {

struct VertexAttrib {
    unsigned int index = 0;
    int size = 0;
    /// The GL type (GL_FLOAT_VEC3, ...).
    unsigned int type = 0;
    std::string name;
};

}  // namespace engine
