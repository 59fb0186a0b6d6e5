#pragma once
// One unit of work for the frame's renderer. The renderer runs commands in
// global z order (ties keep the order in which they were queued); what a
// command does depends on its kind.
namespace engine {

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

protected:
    explicit RenderCommand(Type type) : _type(type) {}
    void setGlobalOrder(float globalOrder) { _globalOrder = globalOrder; }

private:
    Type _type;
    float _globalOrder = 0.0f;
};

}  // namespace engine
