// Label drawing. The text is not rendered into a texture of its own: each
// glyph is a quad cut from the page it lives on (the shared glyph atlas for
// system and outline fonts, the font's own pages for bitmap fonts and char
// maps), so a label whose text changes every frame costs a layout and new
// vertices, no rasterising and no upload, and labels drawn one after the
// other batch into one draw call. Pages sample as premultiplied RGBA (the
// atlas's one-byte coverage as white ink), drawn with the ordinary
// textured-quad program.
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelQuadBatch.h"
#include "engine/text/PageTextures.h"

namespace engine {

namespace {

// A straight-alpha colour times the node's displayed colour and opacity, as
// the premultiplied vertex colour the page textures need.
Color4B vertexColour(const Color4B& c, const Color3B& tint, uint8_t opacity) {
    const unsigned a = c.a * opacity / 255u;
    auto channel = [a](unsigned value, unsigned tintValue) {
        return static_cast<uint8_t>(value * tintValue / 255u * a / 255u);
    };
    return Color4B(channel(c.r, tint.r), channel(c.g, tint.g), channel(c.b, tint.b), static_cast<uint8_t>(a));
}

V3F_C4B_T2F_Quad quadOf(const LabelQuad& q, const Color4B& colour) {
    const text::TextPage& page = *q.source.page;
    const float u0 = static_cast<float>(q.source.x) / page.width;
    const float v0 = static_cast<float>(q.source.y) / page.height;  // the page's first row is v = 0
    const float u1 = static_cast<float>(q.source.x + q.source.width) / page.width;
    const float v1 = static_cast<float>(q.source.y + q.source.height) / page.height;
    const float x0 = q.destination.origin.x;
    const float y0 = q.destination.origin.y;
    const float x1 = x0 + q.destination.size.width;
    const float y1 = y0 + q.destination.size.height;
    // Italics lean each quad about its line's baseline.
    const float topShift = q.slanted ? (y1 - q.baseline) * LabelQuadBatch::kItalicSlant : 0.0f;
    const float bottomShift = q.slanted ? (y0 - q.baseline) * LabelQuadBatch::kItalicSlant : 0.0f;
    V3F_C4B_T2F_Quad quad;
    quad.tl = {Vec3(x0 + topShift, y1, 0), colour, Tex2F(u0, v0)};
    quad.bl = {Vec3(x0 + bottomShift, y0, 0), colour, Tex2F(u0, v1)};
    quad.tr = {Vec3(x1 + topShift, y1, 0), colour, Tex2F(u1, v0)};
    quad.br = {Vec3(x1 + bottomShift, y0, 0), colour, Tex2F(u1, v1)};
    return quad;
}

}  // namespace

GLProgramState* labelProgramState() {
    return GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}

void LabelQuadBatch::build(const std::vector<LabelQuad>& quads, const Color3B& tint, uint8_t opacity) {
    _dirty = false;
    _tint = tint;
    _opacity = opacity;
    _vertices.clear();
    _runs.clear();
    for (const LabelQuad& q : quads) {
        if (_runs.empty() || _runs.back().page != q.source.page || _runs.back().count * 4 >= TrianglesCommand::kMaxVertices)
            _runs.push_back({q.source.page, _vertices.size(), 0});
        _vertices.push_back(quadOf(q, vertexColour(q.color, tint, opacity)));
        ++_runs.back().count;
    }
}

void LabelQuadBatch::draw(Renderer* renderer, Node* owner, const std::vector<LabelQuad>& quads, const Color3B& tint,
                          uint8_t opacity, float globalOrder, GLProgramState* state, const BlendFunc& blend,
                          const Mat4& transform, uint32_t flags) {
    if (quads.empty() || !state) return;
    if (_dirty || !(_tint == tint) || _opacity != opacity) build(quads, tint, opacity);
    // Commands stay where they are until the renderer has run them.
    if (_commands.size() < _runs.size()) _commands.resize(_runs.size());
    for (size_t i = 0; i < _runs.size(); ++i) {
        const PageRun& run = _runs[i];
        Texture2D* texture = text::textureForPage(run.page);
        if (!texture) continue;
        _commands[i].init(globalOrder, texture, state, blend, &_vertices[run.first], static_cast<int>(run.count),
                          transform, flags);
        renderer->addCommand(&_commands[i], owner);
    }
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_quadsDirty) {
        rebuildQuads();
        _batch.invalidate();
    }
    if (_quads.empty()) return;
    if (!_glProgramState) {
        GLProgramState* state = labelProgramState();
        if (!state) return;
        setGLProgramState(state);
    }
    _batch.draw(renderer, this, _quads, _displayedColor, _displayedOpacity, _globalZOrder, _glProgramState,
                _blendFunc, transform, flags);
}

}  // namespace engine
