#pragma once
// The sources of the engine's default programs (GLProgramCache keeps them
// compiled under the names of GLProgram.h). Shared with programs built
// outside the engine, which reuse its vertex stages.
namespace engine {

/// Position already in world space (the renderer transforms the quad), times
/// CC_PMatrix; passes the vertex colour and the texture coordinate on.
extern const char* const ccPositionTextureColor_noMVP_vert;
/// The same with the position transformed by CC_MVPMatrix.
extern const char* const ccPositionTextureColor_vert;
/// Texture times vertex colour.
extern const char* const ccPositionTextureColor_frag;
/// The same, dropping fragments whose alpha is not above CC_alpha_value.
extern const char* const ccPositionTextureColorAlphaTest_frag;
/// Position and vertex colour, with and without the model-view matrix.
extern const char* const ccPositionColor_vert;
extern const char* const ccPositionColor_noMVP_vert;
extern const char* const ccPositionColor_frag;
/// Position and texture coordinate only.
extern const char* const ccPositionTexture_vert;
extern const char* const ccPositionTexture_frag;
/// Texture times the uniform colour u_color.
extern const char* const ccPositionTexture_uColor_frag;
/// Vertex colour with the alpha of an A8 texture.
extern const char* const ccPositionTextureA8Color_frag;
/// One uniform colour u_color, points of u_pointSize.
extern const char* const ccPosition_uColor_vert;
extern const char* const ccPosition_uColor_frag;
/// Drawing-node shapes: the texture coordinate is the distance to the edge.
extern const char* const ccPositionColorLengthTexture_vert;
extern const char* const ccPositionColorLengthTexture_frag;
/// Texture in grey times the vertex colour.
extern const char* const ccPositionTextureGray_frag;
/// Labels (uniforms u_textColor and u_effectColor).
extern const char* const ccLabelNormal_frag;
extern const char* const ccLabelOutline_frag;
extern const char* const ccLabelDistanceFieldNormal_frag;
extern const char* const ccLabelDistanceFieldGlow_frag;

}  // namespace engine
