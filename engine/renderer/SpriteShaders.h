#pragma once
// The engine's sprite vertex stages, shared by programs built outside it.
namespace engine {

/// Position already in clip space (the renderer transforms the quad); passes
/// the vertex colour and the texture coordinate on.
extern const char* const ccPositionTextureColor_noMVP_vert;
/// The same with the position transformed by CC_MVPMatrix.
extern const char* const ccPositionTextureColor_vert;

}  // namespace engine
