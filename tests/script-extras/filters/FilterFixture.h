#pragma once
// Filters on the recording render back end: every program build and uniform
// write is written down. The program cache and the autorelease pool are
// emptied while the back end still stands, so no GL call reaches a missing
// context.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/RecordingRenderBackend.h"

struct ProgramCacheReset {
    ProgramCacheReset() { engine::GLProgramCache::getInstance()->removeAllPrograms(); }
    ~ProgramCacheReset() {
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::GLProgramCache::getInstance()->removeAllPrograms();
    }
};

class RecordedFilterTest : public ::testing::Test {
protected:
    RecordedFilterTest() {
        // Every uniform a filter of the colour family writes, each at its own location.
        const char* names[] = {"u_grayParam", "u_redAdj", "u_greenAdj", "u_blueAdj", "u_brightness",
                               "u_exposure",  "u_contrast", "u_gamma",  "u_hueAdjust", "u_saturation",
                               "u_hazeDistance", "u_slope", "u_radius", "u_resolution", "u_time", "u_colour", "u_vec2", "u_vec3"};
        int location = 10;
        for (const char* name : names) {
            engine::Uniform uniform;
            uniform.location = location++;
            uniform.size = 1;
            uniform.name = name;
            backend.uniforms.push_back(uniform);
        }
    }

    int locationOf(const std::string& name) const {
        for (const auto& uniform : backend.uniforms) {
            if (uniform.name == name) return uniform.location;
        }
        return -1;
    }

    engine::RecordingRenderBackend backend;
    ProgramCacheReset reset;
};
