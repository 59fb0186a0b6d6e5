#pragma once
// The values a program draws with: uniform values by GLSL name, textures
// for extra sampler uniforms, and vertex-attribute pointers that scripts
// give by attribute name. apply() hands them to GL before a draw.
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"
#include "engine/base/Vec4.h"

namespace engine {

class FrameSignature;
class GLProgram;
class Texture2D;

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

    /// A new state of `program` for a user that retains what it gets (an
    /// autoreleased state each time, so users never share uniform values);
    /// null for a null program.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    /// The state shared by every node that draws with the cached program of
    /// that name (GLProgramCache); null when the cache has no such program.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);
    /// A new state of the program built from two shader files (found
    /// through FileUtils), the program kept in GLProgramCache so that it is
    /// compiled once. `compileTimeDefines` ("NAME" or "NAME=VALUE" entries
    /// separated by ';') become #define lines at the start of both sources.
    /// Null when the program does not build (logged).
    static GLProgramState* getOrCreateWithShaders(const std::string& vertexFile, const std::string& fragmentFile,
                                                  const std::string& compileTimeDefines);
    /// Forgets the shared states (the program cache was emptied).
    static void clearSharedStates();

    GLProgram* getGLProgram() const { return _program; }
    /// Draws with another program (retained; null is ignored); the values
    /// set so far stay and reach the uniforms of the new one by name.
    void setGLProgram(GLProgram* program);
    /// How many uniform values and attribute pointers were set.
    ssize_t getUniformCount() const { return static_cast<ssize_t>(_uniformValues.size()); }
    ssize_t getVertexAttribCount() const { return static_cast<ssize_t>(_attributes.size()); }

    /// Uniform values by GLSL name, kept and handed to the program at apply().
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformInt(const std::string& name, int value);
    void setUniformMat4(const std::string& name, const Mat4& value);
    /// A texture for a sampler uniform; each sampler name gets a texture
    /// unit of its own from unit 1 on (unit 0 holds the drawn texture).
    /// The texture is not retained: its owner keeps it alive.
    void setUniformTexture(const std::string& name, Texture2D* texture);
    void setUniformTexture(const std::string& name, unsigned int textureName);
    /// The same by uniform location (what getUniformLocation answered): the
    /// value goes to the uniform found at that location in the program; a
    /// location the program has no uniform at is logged and ignored.
    void setUniformFloat(int location, float value);
    void setUniformVec2(int location, const Vec2& value);
    void setUniformVec3(int location, const Vec3& value);
    void setUniformVec4(int location, const Vec4& value);
    void setUniformInt(int location, int value);
    void setUniformMat4(int location, const Mat4& value);
    void setUniformTexture(int location, Texture2D* texture);
    void setUniformTexture(int location, unsigned int textureName);

    void setVertexAttribPointer(const std::string& name, int size, unsigned int type, bool normalized, int stride,
                                const void* pointer);
    /// The pointer set for `name`; null when none was.
    const VertexAttribPointer* getVertexAttribPointer(const std::string& name) const;

    /// Makes the program current with the renderer's projection and the
    /// given model-view matrix for the built-in uniforms, hands GL the
    /// attribute pointers of the attributes the program has (enabling
    /// exactly those), binds the sampler textures and sets the uniform values.
    void apply(const Mat4& modelView = Mat4::IDENTITY);
    /// The same with an explicit projection (the renderer's draws).
    void apply(const Mat4& projection, const Mat4& modelView);
    /// The steps of apply one by one: the program with its built-ins, the
    /// attribute pointers, the uniform values and sampler textures.
    void applyGLProgram(const Mat4& modelView);
    void applyAttributes();
    void applyUniforms();

    /// Adds the program and the uniform values to a frame's signature; a
    /// program that reads the clock or chance, or attribute pointers given
    /// by a script (whose memory may change unseen), make it unknown.
    void describe(FrameSignature* signature) const;

private:
    GLProgramState() = default;

    struct UniformValue {
        enum class Kind { Floats, Ints, Matrix, Texture };
        Kind kind = Kind::Floats;
        int components = 0;
        float floats[16] = {};
        int ints[4] = {};
        unsigned int textureUnit = 0;
        unsigned int textureName = 0;
    };
    UniformValue& slot(const std::string& name);
    void setUniformFloats(const std::string& name, int components, const float* values);
    /// The name of the program's uniform at `location`; empty (logged) when none.
    std::string uniformNameAt(int location) const;

    GLProgram* _program = nullptr;
    std::vector<std::pair<std::string, VertexAttribPointer>> _attributes;
    /// In the order first set, so that apply() hands them over in that order.
    std::vector<std::pair<std::string, UniformValue>> _uniformValues;
    unsigned int _nextTextureUnit = 1;
};

}  // namespace engine
