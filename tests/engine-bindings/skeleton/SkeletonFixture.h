#pragma once
// A running scene with the hero skeleton in it (support/AnimationFixtures.h),
// driven by the director's frames; `record` notes each event it is handed
// as "@<frame> <type>/<track>/<animation>/<loop>[ <event data>]" in the
// Lua list `events`.
#include <string>

#include "engine/renderer/RecordingRenderBackend.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "support/AnimationFixtures.h"
#include "support/TempDir.h"
#include "tests/engine-bindings/common/ModulesFixture.h"

namespace skeleton_fixture {

using testing_support::ModulesTest;
using testing_support::RecordingBackendFirst;

class SkeletonBindingsTest : public RecordingBackendFirst, public ModulesTest {
protected:
    SkeletonBindingsTest() {
        files = testing_support::writeSkeletonFixture(dir);
        host.run("json, atlas = '" + files.json + "', '" + files.atlas + "'");
        // A running scene with the node in it: the director's frames drive it.
        host.run(R"(
            node = sp.SkeletonAnimation:create(json, atlas)
            scene = cc.Scene:create()
            scene:addChild(node)
            cc.Director:getInstance():runWithScene(scene)
            events = {}
            function record(e)
                local data = e.eventData
                events[#events + 1] = string.format("@%d %s/%d/%s/%d%s", frame, e.type, e.trackIndex, e.animation,
                    e.loopCount, data and (" " .. data.name .. ":" .. data.intValue .. ":" .. data.floatValue .. ":"
                    .. data.stringValue) or "")
            end
            frame = 0
        )");
        host.step();  // the scene starts: from now on the node updates each frame
        node = native<spine::SkeletonAnimation>("node");
    }
    ~SkeletonBindingsTest() override { engine::TextureCache::destroyInstance(); }

    std::string takeEvents() { return takeList("events"); }

    testing_support::TempDir dir;
    testing_support::SkeletonFiles files;
    spine::SkeletonAnimation* node = nullptr;
};

}  // namespace skeleton_fixture
