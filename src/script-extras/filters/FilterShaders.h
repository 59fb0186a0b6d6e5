#pragma once
// Fragment stages of the filters; every one samples the sprite's texture
// (CC_Texture0) at v_texCoord.
namespace engine {
namespace extension {

extern const char* const ccFilterShader_gray_frag;
extern const char* const ccFilterShader_rgb_frag;
extern const char* const ccFilterShader_brightness_frag;
extern const char* const ccFilterShader_exposure_frag;
extern const char* const ccFilterShader_contrast_frag;
extern const char* const ccFilterShader_gamma_frag;
extern const char* const ccFilterShader_hue_frag;
extern const char* const ccFilterShader_saturation_frag;
extern const char* const ccFilterShader_sepia_frag;
extern const char* const ccFilterShader_haze_frag;

}  // namespace extension
}  // namespace engine
