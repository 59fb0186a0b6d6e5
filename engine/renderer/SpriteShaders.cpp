/*
 * Holds the GLSL sources of the engine's default programs as raw string literals. Each vertex
 * stage is linked with a fragment stage that reads the same varyings by name and type:
 * v_fragmentColor and v_texCoord for most, v_color and v_texcoord for the drawing-node pair.
 * Precision qualifiers appear only under GL_ES, so the same text compiles on desktop GL. Each
 * source declares every CC_ uniform it reads, so withShaderPrelude finds them declared and adds
 * only its precision definitions.
 */
#include "engine/renderer/SpriteShaders.h"

namespace engine {

// a_position is a vec4 even when fewer components are fed; GL fills a missing w with 1, so the
// projection's translation applies.
const char* const ccPositionTextureColor_noMVP_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 CC_PMatrix;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif
void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Unlike the noMVP stage, the vertices stay in the node's own space and the full
// model-view-projection product places them.
const char* const ccPositionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 CC_MVPMatrix;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// The product tints the texel: a vertex colour of (1, 1, 1, 0.5) keeps the texel's colour and
// halves its alpha.
const char* const ccPositionTextureColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

// The test reads the texel's own alpha before the vertex colour is applied, so fading a node
// through its vertex alpha never discards fragments. With CC_alpha_value at 0, only fully
// transparent texels are dropped.
const char* const ccPositionTextureColorAlphaTest_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float CC_alpha_value;
void main()
{
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    if (texColor.a <= CC_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

const char* const ccPositionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 CC_MVPMatrix;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const ccPositionColor_noMVP_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 CC_PMatrix;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

// Matches ccPosition_uColor_frag line for line; both pass the interpolated colour through
// untouched.
const char* const ccPositionColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// Carries no colour varying, so it pairs only with fragment stages that read just v_texCoord.
const char* const ccPositionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* const ccPositionTexture_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)";

// u_color is one uniform, so a single tint covers the whole draw rather than varying per vertex.
const char* const ccPositionTexture_uColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
uniform vec4 u_color;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_color;
}
)";

// Only the texel's alpha is read; an A8 texture, uploaded as GL_ALPHA, has nothing in red, green
// and blue. The colour comes entirely from the vertex.
const char* const ccPositionTextureA8Color_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

// gl_PointSize takes effect only when points are drawn and is given in pixels; the colour is the
// same for every vertex.
const char* const ccPosition_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
uniform mat4 CC_MVPMatrix;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

const char* const ccPosition_uColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// The colour leaves premultiplied: (1, 0, 0, 0.5) becomes (0.5, 0, 0, 0.5).
const char* const ccPositionColorLengthTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 CC_PMatrix;
varying vec4 v_color;
varying vec2 v_texcoord;
void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texCoord;
    gl_Position = CC_PMatrix * a_position;
}
)";

// The coverage falls from 1 inside to 0 outside over about a pixel on each side of the edge, where
// fwidth measures one pixel's change. For example, length(v_texcoord) = 1 gives edge 0 and
// smoothstep 0.5; a length of 0.5 gives edge 0.5, far above width, so full colour.
const char* const ccPositionColorLengthTexture_frag = R"(
varying vec4 v_color;
varying vec2 v_texcoord;
void main()
{
    float edge = 1.0 - length(v_texcoord);
    float width = fwidth(edge);
    gl_FragColor = v_color * smoothstep(-width, width, edge);
}
)";

// The three weights add up to 1, so white stays white and the texel's alpha is kept.
const char* const ccPositionTextureGray_frag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main()
{
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = v_fragmentColor * vec4(grey, grey, grey, c.a);
}
)";

// The text colour replaces the vertex colour's role as the glyph colour. The texel gives only the
// glyph's coverage in alpha.
const char* const ccLabelNormal_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform vec4 u_textColor;
void main()
{
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, u_textColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

// The glyph coverage is in the texel's alpha and the outline's in its red. Fragments where both
// are zero are dropped. The colour blends text over effect by glyph coverage: fontAlpha 0.25 gives
// 0.25 of u_textColor plus 0.75 of u_effectColor, and the alpha is the larger of the two
// coverages.
const char* const ccLabelOutline_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;
void main()
{
    vec4 sample = texture2D(CC_Texture0, v_texCoord);
    float fontAlpha = sample.a;
    float outlineAlpha = sample.r;
    if (fontAlpha + outlineAlpha <= 0.0)
        discard;
    vec4 color = u_textColor * fontAlpha + u_effectColor * (1.0 - fontAlpha);
    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(fontAlpha, outlineAlpha) * color.a);
}
)";

// A distance of 0.5 is the glyph's edge. The ramp is at least 0.02 wide because width never drops
// below 0.01. At dist 0.5 the alpha is half of u_textColor.a.
const char* const ccLabelDistanceFieldNormal_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform vec4 u_textColor;
void main()
{
    float dist = texture2D(CC_Texture0, v_texCoord).a;
    float width = max(fwidth(dist), 0.01);
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist) * u_textColor.a;
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha);
}
)";

// The glow ramps up from distance 0.1 to 0.5, and mixing by alpha gives text inside the glyph and
// glow outside. For example, at dist 0.3 alpha is near 0 and glowAlpha is 0.5 times
// u_effectColor.a.
const char* const ccLabelDistanceFieldGlow_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;
void main()
{
    float dist = texture2D(CC_Texture0, v_texCoord).a;
    float width = max(fwidth(dist), 0.01);
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist);
    float glowAlpha = smoothstep(0.1, 0.5, dist) * u_effectColor.a;
    vec4 text = vec4(u_textColor.rgb, alpha * u_textColor.a);
    vec4 glow = vec4(u_effectColor.rgb, glowAlpha);
    gl_FragColor = v_fragmentColor * mix(glow, text, alpha);
}
)";

}  // namespace engine
