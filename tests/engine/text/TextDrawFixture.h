#pragma once
// Text on the screen: a GL window on a private X server, a running scene,
// one director frame drawn and its pixels read back, and the boxes and
// counts of pixels of a colour that the text tests check.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/renderer/GLProgramCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/SystemFonts.h"
#include "engine/view/GLViewImpl.h"
#include "tests/support/PrivateGLWindow.h"

namespace text_drawing {

constexpr int kWidth = 400;
constexpr int kHeight = 200;

/// A rectangle of pixels, edges included, y up from the frame's bottom.
struct Box {
    int left = kWidth, bottom = kHeight, right = -1, top = -1;
    bool empty() const { return right < left; }
    int width() const { return right - left + 1; }
    int height() const { return top - bottom + 1; }
    void add(int x, int y) {
        left = std::min(left, x), right = std::max(right, x);
        bottom = std::min(bottom, y), top = std::max(top, y);
    }
};

using Pixel = std::function<bool(const unsigned char* rgb)>;

/// Near white text (or any ink on the black background).
inline bool inked(const unsigned char* p) { return p[0] + p[1] + p[2] > 3 * 96; }
/// Within `slack` of a colour on each channel.
inline Pixel colour(int r, int g, int b, int slack = 60) {
    return [=](const unsigned char* p) {
        return std::abs(p[0] - r) <= slack && std::abs(p[1] - g) <= slack && std::abs(p[2] - b) <= slack;
    };
}

struct Frame {
    std::vector<unsigned char> rgba;  // rows from the bottom, as GL reads them
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * kWidth + x) * 4]; }
    /// The box of the pixels that pass, inside `within`.
    Box boxOf(const Pixel& pass, Box within = Box{0, 0, kWidth - 1, kHeight - 1}) const {
        Box box;
        for (int y = std::max(0, within.bottom); y <= std::min(kHeight - 1, within.top); ++y)
            for (int x = std::max(0, within.left); x <= std::min(kWidth - 1, within.right); ++x)
                if (pass(at(x, y))) box.add(x, y);
        return box;
    }
    int count(const Pixel& pass, Box within = Box{0, 0, kWidth - 1, kHeight - 1}) const {
        int n = 0;
        for (int y = std::max(0, within.bottom); y <= std::min(kHeight - 1, within.top); ++y)
            for (int x = std::max(0, within.left); x <= std::min(kWidth - 1, within.right); ++x) n += pass(at(x, y));
        return n;
    }
};

class TextDrawTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        window = new testing_support::PrivateGLWindow("text-draw", kWidth, kHeight, "640x480x24");
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(window->view(), nullptr) << "no GL window on the private X server";
        engine::Director* director = engine::Director::getInstance();
        director->setOpenGLView(window->view());
        engine::GLProgramCache::getInstance()->loadDefaultGLPrograms();
        scene = engine::Scene::create();
        if (director->getRunningScene()) director->replaceScene(scene);
        else director->runWithScene(scene);
        director->mainLoop(0.0f);
    }

    template <class N>
    N* add(N* node, float x, float y) {
        EXPECT_NE(node, nullptr);
        if (!node) return nullptr;
        node->setPosition(x, y);
        scene->addChild(node);
        return node;
    }

    Frame draw() {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        engine::Director::getInstance()->mainLoop(1.0f / 60);
        Frame frame;
        frame.rgba.resize(static_cast<size_t>(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
        return frame;
    }

    /// A node's box on the screen (it sits in the scene without transforms above it).
    static Box screenBoxOf(engine::Node* node) {
        const engine::Rect r = node->getBoundingBox();
        return Box{static_cast<int>(r.getMinX()), static_cast<int>(r.getMinY()), static_cast<int>(r.getMaxX()) - 1,
                   static_cast<int>(r.getMaxY()) - 1};
    }

    static std::string sans() { return engine::text::findSystemFont("DejaVu Sans").path; }

    static inline testing_support::PrivateGLWindow* window = nullptr;
    engine::Scene* scene = nullptr;
};

}  // namespace text_drawing
