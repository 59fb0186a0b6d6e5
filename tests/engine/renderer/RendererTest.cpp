/*
 * Tests the renderer and drawing helpers without a window, through RecordingRenderBackend, which
 * keeps each call as text. The renderer's queue runs by global z order with ties kept in arrival
 * order, empties after each pass, and holds a command's owner until the pass has run. Drawing
 * helpers send vertices with the current colour and point size, and the program cache builds a
 * program only when it is first used. Draw colour, point size, the autorelease pool and the
 * program cache are shared by the whole process, so the tests put them back at the end.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/DrawPrimitives.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/PointArray.h"
#include "engine/renderer/RecordingRenderBackend.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Node.h"

using namespace engine;

TEST(Renderer, RunsCommandsByGlobalZOrderKeepingArrivalOrderAndEmptiesTheQueue) {
    Renderer renderer;
    std::vector<std::string> order;
    CustomCommand commands[4];
    const float z[4] = {5.0f, 0.0f, -1.0f, 0.0f};
    const char* names[4] = {"five", "zeroA", "minusOne", "zeroB"};
    for (int i = 0; i < 4; ++i) {
        commands[i].init(z[i]);
        // The queue keeps pointers to the commands, so the array must outlive render.
        commands[i].func = [&order, name = names[i]]() { order.push_back(name); };
        renderer.addCommand(&commands[i]);
    }
    // A null command is not queued: the count stays 4.
    renderer.addCommand(nullptr);
    EXPECT_EQ(renderer.getQueuedCommandCount(), 4u);
    renderer.render();
    // -1 first, then both zeros in the order they were added, then 5.
    EXPECT_EQ(order, (std::vector<std::string>{"minusOne", "zeroA", "zeroB", "five"}));
    EXPECT_EQ(renderer.getQueuedCommandCount(), 0u);
    order.clear();
    // The queue emptied, so a second pass runs nothing.
    renderer.render();
    EXPECT_TRUE(order.empty());
}

TEST(Renderer, KeepsACommandsOwnerAliveUntilThePassHasRun) {
    Renderer renderer;
    Node* owner = Node::create();
    owner->retain();
    // Draining the pool leaves the retain above as the only reference, so queueing the command
    // makes it 2.
    PoolManager::getInstance()->getCurrentPool()->clear();
    CustomCommand command;
    bool ran = false;
    command.func = [&ran]() { ran = true; };
    renderer.addCommand(&command, owner);
    EXPECT_EQ(owner->getReferenceCount(), 2u);
    renderer.render();
    EXPECT_TRUE(ran);
    // After the pass, the renderer's hold is let go.
    EXPECT_EQ(owner->getReferenceCount(), 1u);
    owner->release();
}

TEST(DrawPrimitives, ShapesReachTheBackEndAsVerticesInTheCurrentColour) {
    RecordingRenderBackend backend;
    DrawPrimitives::setDrawColor4B(255, 0, 0, 255);
    DrawPrimitives::setPointSize(3);
    // Red at point size 3; drawSolidRect below brings its own blue but keeps size 3.
    DrawPrimitives::drawRect(Vec2(1, 2), Vec2(3, 4));
    DrawPrimitives::drawSolidRect(Vec2(0, 0), Vec2(1, 1), Color4F(0, 0, 1, 1));
    DrawPrimitives::drawCircle(Vec2(10, 10), 1, 0, 4, true);
    // A null polygon with no points adds no call, leaving three.
    DrawPrimitives::drawPoly(nullptr, 0, true);
    ASSERT_EQ(backend.calls().size(), 3u);
    EXPECT_EQ(backend.calls()[0], "drawPrimitive(2,[(1,2),(3,2),(3,4),(1,4)],color=1/0/0/1,size=3)");
    EXPECT_EQ(backend.calls()[1], "drawPrimitive(6,[(0,0),(1,0),(1,1),(0,1)],color=0/0/1/1,size=3)");
    // Four points round, back to the start, then the spoke to the centre.
    EXPECT_EQ(backend.calls()[2].substr(0, 34), "drawPrimitive(3,[(11,10),(10,11),(");
    // After the four points, the circle returns to (11, 10) and then to the centre (10, 10).
    EXPECT_NE(backend.calls()[2].find("(11,10),(10,10)],"), std::string::npos) << backend.calls()[2];
    // Point size and colour are shared state, put back for later tests.
    DrawPrimitives::setPointSize(1);
    DrawPrimitives::setDrawColor4F(1, 1, 1, 1);
}

TEST(DrawPrimitives, SplinesPassThroughTheirControlPointsAndNeedOne) {
    RecordingRenderBackend backend;
    PointArray* empty = PointArray::create(0);
    // No control points, no call.
    DrawPrimitives::drawCardinalSpline(empty, 0.5f, 10);
    EXPECT_TRUE(backend.calls().empty());

    PointArray* points = PointArray::create(3);
    points->addControlPoint(Vec2(0, 0));
    points->addControlPoint(Vec2(10, 10));
    points->addControlPoint(Vec2(20, 0));
    DrawPrimitives::drawCatmullRom(points, 2);
    ASSERT_EQ(backend.calls().size(), 1u);
    // With two segments, the vertices are exactly the three control points.
    EXPECT_EQ(backend.calls()[0].substr(0, 40), "drawPrimitive(3,[(0,0),(10,10),(20,0)],c");
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(GLProgramCache, DefaultProgramsAreCompiledWhenFirstUsedAndWaitForGL) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    RecordingRenderBackend backend;
    // Emptied first, so loading registers fresh programs without compiling any.
    cache->removeAllPrograms();
    cache->loadDefaultGLPrograms();
    EXPECT_TRUE(backend.callsStartingWith("createProgram").empty()) << "none before use";
    GLProgram* sprites = cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    ASSERT_NE(sprites, nullptr);

    // A use before there is GL builds nothing, and the program still builds later.
    backend.maxTextureSide = 0;
    sprites->use();
    EXPECT_TRUE(backend.callsStartingWith("createProgram").empty());
    backend.maxTextureSide = 4096;
    sprites->use();
    // Building again on a later use, and asking for a uniform, still gives one program.
    EXPECT_NE(sprites->getProgram(), 0u);
    sprites->getUniformLocation(GLProgram::UNIFORM_NAME_MVP_MATRIX);
    EXPECT_EQ(backend.callsStartingWith("createProgram").size(), 1u) << "one program, built once";
    cache->removeAllPrograms();
}
