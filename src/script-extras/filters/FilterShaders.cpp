/*
 * Defines the fragment source for each colour filter as one string. A precision prefix applied
 * only under GL ES is joined to a raw GLSL body by literal concatenation. Every stage samples
 * CC_Texture0 at v_texCoord and computes the output from that texel, the stage's uniforms and, in
 * some stages, the vertex colour or v_texCoord.y.
 */
#include "src/script-extras/filters/FilterShaders.h"

namespace engine {
namespace extension {

// Desktop GLSL may reject precision statements, so the line is emitted only when GL_ES is defined.
#define FILTER_PRECISION(P) "#ifdef GL_ES\nprecision " P " float;\n#endif\n"

// The grey value is a dot product over all four channels, alpha included. For weights
// (0.5,0.5,0,0) and texel (0.2,0.4,0.6,1), g is 0.3 and the output is (0.3,0.3,0.3,1) times the
// vertex colour.
const char* const ccFilterShader_gray_frag = FILTER_PRECISION("mediump") R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform vec4 u_grayParam;
void main()
{
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    float g = dot(c, u_grayParam);
    gl_FragColor = vec4(g, g, g, c.a) * v_fragmentColor;
}
)";

// Scales each colour channel by its own uniform and leaves alpha unchanged.
const char* const ccFilterShader_rgb_frag = FILTER_PRECISION("mediump") R"(
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float u_redAdj;
uniform float u_greenAdj;
uniform float u_blueAdj;
void main()
{
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4(c.r * u_redAdj, c.g * u_greenAdj, c.b * u_blueAdj, c.a);
}
)";

// Adds the same amount to every colour channel; alpha is kept.
const char* const ccFilterShader_brightness_frag = FILTER_PRECISION("mediump") R"(
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float u_brightness;
void main()
{
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4(c.rgb + vec3(u_brightness), c.a);
}
)";

// Scales by two to the power of the exposure, so 1 doubles the colour and -1 halves it.
const char* const ccFilterShader_exposure_frag = FILTER_PRECISION("highp") R"(
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float u_exposure;
void main()
{
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4(c.rgb * pow(2.0, u_exposure), c.a);
}
)";

// Stretches colour about 0.5; with a contrast of 2, a channel at 0.7 becomes 0.9.
const char* const ccFilterShader_contrast_frag = FILTER_PRECISION("mediump") R"(
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float u_contrast;
void main()
{
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4((c.rgb - vec3(0.5)) * u_contrast + vec3(0.5), c.a);
}
)";

const char* const ccFilterShader_gamma_frag = FILTER_PRECISION("mediump") R"(
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float u_gamma;
void main()
{
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4(pow(c.rgb, vec3(u_gamma)), c.a);
}
)";

// Converts to YIQ, rotates the I/Q angle by u_hueAdjust radians while keeping luma and chroma
// length, then converts back to RGB; alpha is kept.
const char* const ccFilterShader_hue_frag = FILTER_PRECISION("mediump") R"(
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float u_hueAdjust;
const vec4 kRGBToYPrime = vec4(0.299, 0.587, 0.114, 0.0);
const vec4 kRGBToI = vec4(0.595716, -0.274453, -0.321263, 0.0);
const vec4 kRGBToQ = vec4(0.211456, -0.522591, 0.31135, 0.0);
const vec4 kYIQToR = vec4(1.0, 0.9563, 0.6210, 0.0);
const vec4 kYIQToG = vec4(1.0, -0.2721, -0.6474, 0.0);
const vec4 kYIQToB = vec4(1.0, -1.1070, 1.7046, 0.0);
void main()
{
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    float y = dot(c, kRGBToYPrime);
    float i = dot(c, kRGBToI);
    float q = dot(c, kRGBToQ);
    float hue = atan(q, i);
    float chroma = sqrt(i * i + q * q);
    hue -= u_hueAdjust;
    q = chroma * sin(hue);
    i = chroma * cos(hue);
    vec4 yiq = vec4(y, i, q, 0.0);
    gl_FragColor = vec4(dot(yiq, kYIQToR), dot(yiq, kYIQToG), dot(yiq, kYIQToB), c.a);
}
)";

// mix gives pure grey at 0, the original colour at 1, and pushes colour further from grey above 1.
const char* const ccFilterShader_saturation_frag = FILTER_PRECISION("lowp") R"(
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float u_saturation;
const vec3 kLuminanceWeighting = vec3(0.2125, 0.7154, 0.0721);
void main()
{
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    float l = dot(c.rgb, kLuminanceWeighting);
    gl_FragColor = vec4(mix(vec3(l), c.rgb, u_saturation), c.a);
}
)";

// Moves each pixel 75% of the way toward a tinted grey. The output alpha is 1.0 times the vertex
// colour, so the texel's own alpha is not used.
const char* const ccFilterShader_sepia_frag = FILTER_PRECISION("mediump") R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main()
{
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    vec3 sepia = grey * vec3(1.2, 1.0, 0.8);
    vec3 colour = c.rgb + (sepia - c.rgb) * 0.75;
    gl_FragColor = vec4(colour, 1.0) * v_fragmentColor;
}
)";

// The haze offset grows along v_texCoord.y; with d=0.2 a channel at 0.6 becomes (0.6-0.2)/0.8 =
// 0.5.
const char* const ccFilterShader_haze_frag = FILTER_PRECISION("mediump") R"(
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float u_hazeDistance;
uniform float u_slope;
void main()
{
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    float d = v_texCoord.y * u_slope + u_hazeDistance;
    gl_FragColor = (c - vec4(d)) / (1.0 - d);
}
)";

#undef FILTER_PRECISION

}  // namespace extension
}  // namespace engine
