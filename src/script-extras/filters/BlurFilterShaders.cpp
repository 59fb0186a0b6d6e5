// Shader stages of the blur, sharpen and drop-shadow filters.
#include "src/script-extras/filters/BlurFilterShaders.h"

namespace engine {
namespace extension {

// GLSL ES fragment stages have no default float precision, so every source starts with this;
// desktop GL does not define GL_ES and skips the line.
#define FILTER_PRECISION "#ifdef GL_ES\nprecision mediump float;\n#endif\n"

// The axis blurs pass 14 neighbour coordinates: minus and plus k sevenths
// of the radius, k = 1 .. 7.
#define FILTER_AXIS_BLUR_VERT(OFFSET)                                             \
    FILTER_PRECISION                                                              \
    "attribute vec4 a_position;\n"                                                \
    "attribute vec2 a_texCoord;\n"                                                \
    "attribute vec4 a_color;\n"                                                   \
    "uniform mat4 CC_MVPMatrix;\n"                                                \
    "uniform float u_radius;\n"                                                   \
    "varying vec4 v_fragmentColor;\n"                                             \
    "varying vec2 v_texCoord;\n"                                                  \
    "varying vec2 v_blurTexCoords[14];\n"                                         \
    "void main()\n"                                                               \
    "{\n"                                                                         \
    "    gl_Position = CC_MVPMatrix * a_position;\n"                              \
    "    v_fragmentColor = a_color;\n"                                            \
    "    v_texCoord = a_texCoord;\n"                                              \
    "    for (int k = 1; k <= 7; ++k) {\n"                                        \
    "        vec2 offset = " OFFSET ";\n"                                         \
    "        v_blurTexCoords[7 - k] = a_texCoord - offset;\n"                     \
    "        v_blurTexCoords[6 + k] = a_texCoord + offset;\n"                     \
    "    }\n"                                                                     \
    "}\n"

// Only x moves, in texture units: with u_radius 0.07, k = 1 gives 0.01 and k = 7 gives 0.07. Slots
// 6 down to 0 hold the minus offsets from nearest to farthest, and slots 7 to 13 hold the plus
// offsets, so k = 1 fills 6 and 7 and k = 7 fills 0 and 13.
const char* const ccFilterShader_hblur_vert = FILTER_AXIS_BLUR_VERT("vec2(float(k) * u_radius / 7.0, 0.0)");
// The same layout along y.
const char* const ccFilterShader_vblur_vert = FILTER_AXIS_BLUR_VERT("vec2(0.0, float(k) * u_radius / 7.0)");
#undef FILTER_AXIS_BLUR_VERT

// The centre weight plus two of each w[1] to w[7] add up to about 1.0, so flat areas keep their
// brightness. Unlike the Gaussian stages, the vertex colour is not applied.
const char* const ccFilterShader_blur_frag = FILTER_PRECISION R"(
uniform sampler2D CC_Texture0;
varying vec2 v_texCoord;
varying vec2 v_blurTexCoords[14];
void main()
{
    float w[8];
    w[0] = 0.159576912161; w[1] = 0.147308056121; w[2] = 0.115876621105; w[3] = 0.0776744219933;
    w[4] = 0.0443683338718; w[5] = 0.0215963866053; w[6] = 0.00895781211794; w[7] = 0.0044299121055113265;
    vec4 sum = texture2D(CC_Texture0, v_texCoord) * w[0];
    for (int k = 1; k <= 7; ++k) {
        sum += texture2D(CC_Texture0, v_blurTexCoords[7 - k]) * w[k];
        sum += texture2D(CC_Texture0, v_blurTexCoords[6 + k]) * w[k];
    }
    gl_FragColor = sum;
}
)";

// Nine taps spaced u_radius / u_resolution apart: radius 2 at resolution 1024 gives a step of
// about 0.00195, so the outer taps sit about 0.0078 away. The weights total 0.98, and the sum is
// tinted by the vertex colour.
#define FILTER_GAUSSIAN_FRAG(AXIS)                                                          \
    FILTER_PRECISION                                                                        \
    "uniform sampler2D CC_Texture0;\n"                                                      \
    "uniform float u_radius;\n"                                                             \
    "uniform float u_resolution;\n"                                                         \
    "varying vec4 v_fragmentColor;\n"                                                       \
    "varying vec2 v_texCoord;\n"                                                            \
    "void main()\n"                                                                         \
    "{\n"                                                                                   \
    "    float step = u_radius / u_resolution;\n"                                           \
    "    vec2 d = " AXIS " * step;\n"                                                       \
    "    vec4 sum = texture2D(CC_Texture0, v_texCoord - 4.0 * d) * 0.05;\n"                 \
    "    sum += texture2D(CC_Texture0, v_texCoord - 3.0 * d) * 0.09;\n"                     \
    "    sum += texture2D(CC_Texture0, v_texCoord - 2.0 * d) * 0.12;\n"                     \
    "    sum += texture2D(CC_Texture0, v_texCoord - d) * 0.15;\n"                           \
    "    sum += texture2D(CC_Texture0, v_texCoord) * 0.16;\n"                               \
    "    sum += texture2D(CC_Texture0, v_texCoord + d) * 0.15;\n"                           \
    "    sum += texture2D(CC_Texture0, v_texCoord + 2.0 * d) * 0.12;\n"                     \
    "    sum += texture2D(CC_Texture0, v_texCoord + 3.0 * d) * 0.09;\n"                     \
    "    sum += texture2D(CC_Texture0, v_texCoord + 4.0 * d) * 0.05;\n"                     \
    "    gl_FragColor = sum * v_fragmentColor;\n"                                           \
    "}\n"

// AXIS picks the sampling direction: x here, y for the vertical form.
const char* const ccFilterShader_gaussian_hblur_frag = FILTER_GAUSSIAN_FRAG("vec2(1.0, 0.0)");
const char* const ccFilterShader_gaussian_vblur_frag = FILTER_GAUSSIAN_FRAG("vec2(0.0, 1.0)");
#undef FILTER_GAUSSIAN_FRAG

// Taps lie on the line through the pixel and u_blurCenter, offset by u_blurSize percent of the
// distance to it. With centre (0.5, 0.5), texCoord (0.1, 0.5) and size 1, the offset is (0.004, 0)
// and the taps run from 0.084 to 0.116. A pixel at the centre gets a zero offset and stays sharp.
// The weights sum to 1.0.
const char* const ccFilterShader_zoom_blur_frag = FILTER_PRECISION R"(
uniform sampler2D CC_Texture0;
uniform vec2 u_blurCenter;
uniform float u_blurSize;
varying vec2 v_texCoord;
void main()
{
    vec2 offset = (u_blurCenter - v_texCoord) * u_blurSize / 100.0;
    vec4 c = texture2D(CC_Texture0, v_texCoord) * 0.18;
    c += texture2D(CC_Texture0, v_texCoord + offset) * 0.15;
    c += texture2D(CC_Texture0, v_texCoord + 2.0 * offset) * 0.12;
    c += texture2D(CC_Texture0, v_texCoord + 3.0 * offset) * 0.09;
    c += texture2D(CC_Texture0, v_texCoord + 4.0 * offset) * 0.05;
    c += texture2D(CC_Texture0, v_texCoord - offset) * 0.15;
    c += texture2D(CC_Texture0, v_texCoord - 2.0 * offset) * 0.12;
    c += texture2D(CC_Texture0, v_texCoord - 3.0 * offset) * 0.09;
    c += texture2D(CC_Texture0, v_texCoord - 4.0 * offset) * 0.05;
    gl_FragColor = c;
}
)";

// Uses only the projection matrix, with no model-view. Slots 0 to 3 step backwards by 1 to 4 steps
// and slots 4 to 7 step forwards, so k = 1 fills slots 0 and 4.
const char* const ccFilterShader_motion_blur_vert = FILTER_PRECISION R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 CC_PMatrix;
uniform vec2 u_directionalTexelStep;
varying vec2 v_texCoord;
varying vec2 v_steps[8];
void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_texCoord = a_texCoord;
    for (int k = 1; k <= 4; ++k) {
        v_steps[k - 1] = a_texCoord - float(k) * u_directionalTexelStep;
        v_steps[k + 3] = a_texCoord + float(k) * u_directionalTexelStep;
    }
}
)";

// Each pair of slots k-1 and k+3 is the same distance from the centre and gets the same weight;
// 0.18 plus twice 0.41 sums to 1.0.
const char* const ccFilterShader_motion_blur_frag = FILTER_PRECISION R"(
uniform sampler2D CC_Texture0;
varying vec2 v_texCoord;
varying vec2 v_steps[8];
void main()
{
    vec4 c = texture2D(CC_Texture0, v_texCoord) * 0.18;
    c += texture2D(CC_Texture0, v_steps[0]) * 0.15;
    c += texture2D(CC_Texture0, v_steps[4]) * 0.15;
    c += texture2D(CC_Texture0, v_steps[1]) * 0.12;
    c += texture2D(CC_Texture0, v_steps[5]) * 0.12;
    c += texture2D(CC_Texture0, v_steps[2]) * 0.09;
    c += texture2D(CC_Texture0, v_steps[6]) * 0.09;
    c += texture2D(CC_Texture0, v_steps[3]) * 0.05;
    c += texture2D(CC_Texture0, v_steps[7]) * 0.05;
    gl_FragColor = c;
}
)";

// The centre and edge multipliers always differ by exactly the four edge weights, (1 + 4s) - 4s =
// 1, so flat areas are unchanged. With s = 0.5 the centre counts 3 times and each neighbour -0.5.
const char* const ccFilterShader_sharpen_vert = FILTER_PRECISION R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 CC_PMatrix;
uniform float u_sharpness;
uniform float u_widthFactor;
uniform float u_heightFactor;
varying vec2 v_texCoord;
varying vec2 v_leftTexCoord;
varying vec2 v_rightTexCoord;
varying vec2 v_topTexCoord;
varying vec2 v_bottomTexCoord;
varying float v_centerMultiplier;
varying float v_edgeMultiplier;
void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_texCoord = a_texCoord;
    v_leftTexCoord = a_texCoord - vec2(u_widthFactor, 0.0);
    v_rightTexCoord = a_texCoord + vec2(u_widthFactor, 0.0);
    v_topTexCoord = a_texCoord + vec2(0.0, u_heightFactor);
    v_bottomTexCoord = a_texCoord - vec2(0.0, u_heightFactor);
    v_centerMultiplier = 1.0 + 4.0 * u_sharpness;
    v_edgeMultiplier = u_sharpness;
}
)";

// Alpha comes from the bottom neighbour, not from the centre sample.
const char* const ccFilterShader_sharpen_frag = FILTER_PRECISION R"(
uniform sampler2D CC_Texture0;
varying vec2 v_texCoord;
varying vec2 v_leftTexCoord;
varying vec2 v_rightTexCoord;
varying vec2 v_topTexCoord;
varying vec2 v_bottomTexCoord;
varying float v_centerMultiplier;
varying float v_edgeMultiplier;
void main()
{
    vec3 centre = texture2D(CC_Texture0, v_texCoord).rgb;
    vec3 left = texture2D(CC_Texture0, v_leftTexCoord).rgb;
    vec3 right = texture2D(CC_Texture0, v_rightTexCoord).rgb;
    vec3 top = texture2D(CC_Texture0, v_topTexCoord).rgb;
    vec4 bottom = texture2D(CC_Texture0, v_bottomTexCoord);
    vec3 colour = centre * v_centerMultiplier - (left + right + top + bottom.rgb) * v_edgeMultiplier;
    gl_FragColor = vec4(colour, bottom.a);
}
)";

// A plain pass-through; all the effect is in the fragment stage.
const char* const ccFilterShader_drop_shadow_vert = FILTER_PRECISION R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 CC_MVPMatrix;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// p is the window position relative to the middle of a u_resolution-sized area, with x stretched
// by the aspect ratio. With (480, 320), the pixel at (480, 160) gives p = (0.75, 0), so t = 0, v =
// 0 and the colour drops to half. The result then moves 75% of the way to a warm tint of its grey,
// and alpha is forced to 1.
const char* const ccFilterShader_drop_shadow_frag = FILTER_PRECISION R"(
uniform sampler2D CC_Texture0;
uniform vec2 u_resolution;
varying vec2 v_texCoord;
void main()
{
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    vec2 p = gl_FragCoord.xy / u_resolution - vec2(0.5);
    p.x *= u_resolution.x / u_resolution.y;
    // Hermite step from 1 (up to 0.30) down to 0 (from 0.75 on).
    float t = clamp((length(p) - 0.75) / (0.30 - 0.75), 0.0, 1.0);
    float v = t * t * (3.0 - 2.0 * t);
    vec3 colour = c.rgb * (0.5 + 0.5 * v);
    float grey = dot(colour, vec3(0.299, 0.587, 0.114));
    vec3 sepia = grey * vec3(1.2, 1.0, 0.8);
    gl_FragColor = vec4(colour + (sepia - colour) * 0.75, 1.0);
}
)";

#undef FILTER_PRECISION

}  // namespace extension
}  // namespace engine
