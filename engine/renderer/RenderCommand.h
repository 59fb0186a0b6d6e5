#pragma once
// One unit of work for the frame's renderer. The renderer runs commands in
// global z order (ties keep the order in which they were queued); what a
// command does depends on its kind.
namespace engine {

class FrameSignature;

class RenderCommand {
public:
    enum class Type {
        /// Runs a function (CustomCommand).
        CUSTOM,
        /// Textured triangles in the engine's vertex layout (TrianglesCommand);
        /// consecutive ones that share a material are drawn in one call.
        TRIANGLES,
    };

    virtual ~RenderCommand() = default;

    Type getType() const { return _type; }
    float getGlobalOrder() const { return _globalOrder; }

    /// Adds to `signature` what decides the pixels the command draws
    /// (FrameSignature.h). A command that cannot tell marks it unknown, and
    /// its frame is always drawn: that is what a kind of command does unless
    /// it describes itself.
    virtual void describe(FrameSignature* signature) const;

protected:
    explicit RenderCommand(Type type) : _type(type) {}
    void setGlobalOrder(float globalOrder) { _globalOrder = globalOrder; }

private:
    Type _type;
    float _globalOrder = 0.0f;
};

}  // namespace engine
