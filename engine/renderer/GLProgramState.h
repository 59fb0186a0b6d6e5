#pragma once
// The values a program draws with: here the vertex-attribute pointers that
// scripts give by attribute name, applied when the state is applied.
#include <map>
#include <string>

#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"
#include "engine/base/Vec4.h"

namespace engine {

class GLProgram;

struct VertexAttribPointer {
    int size = 0;
    unsigned int type = 0;
    bool normalized = false;
    int stride = 0;
    /// A byte offset into the bound vertex buffer (or a client pointer).
    const void* pointer = nullptr;
};

class GLProgramState : public Ref {
public:
    /// An autoreleased state of `program` (retained); null for a null program.
    static GLProgramState* create(GLProgram* program);
    ~GLProgramState() override;

    /// A state of `program` for a user that retains what it gets (here a
    /// new autoreleased state each time); null for a null program.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);

    GLProgram* getGLProgram() const { return _program; }

    /// Uniform values by GLSL name, kept and handed to the program at apply().
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, const Vec4& value);

    void setVertexAttribPointer(const std::string& name, int size, unsigned int type, bool normalized, int stride,
                                const void* pointer);
    /// The pointer set for `name`; null when none was.
    const VertexAttribPointer* getVertexAttribPointer(const std::string& name) const;

    /// Makes the program current and hands GL the attribute pointers of the
    /// attributes the program has, enabling exactly those.
    void apply();

private:
    GLProgramState() = default;
    GLProgram* _program = nullptr;
    std::map<std::string, VertexAttribPointer> _attributes;
    struct UniformFloats {
        int components = 0;
        float values[4] = {0, 0, 0, 0};
    };
    void setUniformFloats(const std::string& name, int components, const float* values);
    /// In the order first set, so that apply() hands them over in that order.
    std::vector<std::pair<std::string, UniformFloats>> _uniformValues;
};

}  // namespace engine
