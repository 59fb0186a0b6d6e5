#pragma once
// An active uniform of a linked GL program, as GL reports it.
#include <string>

namespace engine {

struct Uniform {
    int location = -1;
    /// Number of elements (1 unless the uniform is an array).
    int size = 0;
    /// The GL type (GL_FLOAT_VEC2, GL_SAMPLER_2D, ...).
    unsigned int type = 0;
    std::string name;
};

}  // namespace engine
