/*
 * Builds the gtest fixture for the studio bindings on top of the recording backend and the modules
 * host. The constructor writes the armature and layout fixture files into a temporary directory
 * and passes their paths to Lua as globals. It then runs a scene, defines two callbacks that
 * append formatted records to the Lua list `calls`, and steps one frame. Tests read the list
 * through takeCalls. makeDealer relies on `config`, `scene` and both callbacks, so it only works
 * after this setup. The destructor tears down the studio, sprite-frame and texture singletons so
 * cached data does not carry into the next test.
 */
#pragma once
// A running scene and the dealer armature's and table layout's files
// (support/AnimationFixtures.h); `onMovement` and `onFrame` note the
// armature callbacks as "@<frame> move|frame ..." in the Lua list `calls`.
#include <string>

#include "engine/renderer/RecordingRenderBackend.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/studio/ActionManagerEx.h"
#include "engine/studio/ActionTimelineCache.h"
#include "engine/studio/ArmatureDataManager.h"
#include "support/AnimationFixtures.h"
#include "support/TempDir.h"
#include "tests/engine-bindings/common/ModulesFixture.h"

namespace studio_fixture {

using testing_support::ModulesTest;
using testing_support::RecordingBackendFirst;

class StudioBindingsTest : public RecordingBackendFirst, public ModulesTest {
protected:
    StudioBindingsTest() {
        armatureFiles = testing_support::writeArmatureFixture(dir);
        layout = testing_support::writeLayoutFixture(dir);
        // The paths are pasted into single-quoted Lua literals, so each must hold no single quote
        // or backslash for the chunk to parse.
        host.run("config, plist, image, layout = '" + armatureFiles.config + "', '" + armatureFiles.plist + "', '" +
                 armatureFiles.image + "', '" + layout + "'");
        // Every record starts with the global `frame`, which is 0 here; a test can change it to
        // mark which step an event came from.
        host.run(R"(
            scene = cc.Scene:create()
            cc.Director:getInstance():runWithScene(scene)
            calls = {}
            frame = 0
            function onMovement(armature, type, id)
                calls[#calls + 1] = string.format("@%d move %d %s %s", frame, type, id, armature:getName())
            end
            function onFrame(bone, name, origin, current)
                calls[#calls + 1] = string.format("@%d frame %s %s %d %d", frame, bone:getName(), name, origin, current)
            end
        )");
        host.step();  // the scene runs from here on
    }
    ~StudioBindingsTest() override {
        studio::ActionManagerEx::destroyInstance();
        studio::ArmatureDataManager::destroyInstance();
        studio::timeline::ActionTimelineCache::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
    }

    std::string takeCalls() { return takeList("calls"); }

    /// A dealer armature in the running scene, with both callbacks.
    void makeDealer() {
        host.run(R"(
            assert(ccs.ArmatureDataManager:getInstance():addArmatureFileInfo(config))
            dealer = ccs.Armature:create("dealer")
            scene:addChild(dealer)
            dealer:getAnimation():setMovementEventCallFunc(onMovement)
            dealer:getAnimation():setFrameEventCallFunc(onFrame)
        )");
    }

    testing_support::TempDir dir;
    testing_support::ArmatureFiles armatureFiles;
    std::string layout;
};

}  // namespace studio_fixture
