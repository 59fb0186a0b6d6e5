/*
 * Declares the shader source strings for the blur, sharpen and drop-shadow filters, defined with a
 * shared precision prefix; both axis-blur vertex stages feed one blur fragment stage, and the
 * Gaussian and zoom fragment stages pair with the engine's sprite vertex stage.
 */
#pragma once
// Shader stages of the blur, sharpen and drop-shadow filters.
namespace engine {
namespace extension {

extern const char* const ccFilterShader_hblur_vert;
extern const char* const ccFilterShader_vblur_vert;
extern const char* const ccFilterShader_blur_frag;
extern const char* const ccFilterShader_gaussian_hblur_frag;
extern const char* const ccFilterShader_gaussian_vblur_frag;
extern const char* const ccFilterShader_zoom_blur_frag;
extern const char* const ccFilterShader_motion_blur_vert;
extern const char* const ccFilterShader_motion_blur_frag;
extern const char* const ccFilterShader_sharpen_vert;
extern const char* const ccFilterShader_sharpen_frag;
extern const char* const ccFilterShader_drop_shadow_vert;
extern const char* const ccFilterShader_drop_shadow_frag;

}  // namespace extension
}  // namespace engine
