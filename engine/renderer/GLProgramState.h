#pragma once
// The values a program draws with: here the vertex-attribute pointers that
// scripts give by attribute name, applied when the state is applied.
#include <map>
#include <string>

#include "engine/base/Ref.h"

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

    GLProgram* getGLProgram() const { return _program; }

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
};

}  // namespace engine
