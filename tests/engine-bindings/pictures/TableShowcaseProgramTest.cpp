// A whole table in the real client-host, every picture effect of a hand at
// once, read back from the X screen: a card in the hand; a card greyed by
// the engine's grey program reached by name as a program state, another by
// the same program taken from the program cache; a card tinted by a program
// compiled from source strings with a colour and an amount the script sets
// as uniforms; an explosion and fireworks emitting; a skeleton holding a card
// on its arm's bone; a croupier armature whose hand shows a chip instead of
// its own picture; and a share picture, the table drawn into a render target,
// taken as an image, saved and shown as a thumbnail. With
// TABLE_SHOWCASE_SCREENSHOT set to a file name, the window is written there
// as a PNG (docs/screenshots/table-showcase.png).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/AnimationFixtures.h"
#include "support/ChildProcess.h"
#include "support/ClientRun.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XTestInput.h"
#include "support/XvfbDisplay.h"
#include "tests/engine-bindings/pictures/TableScreen.h"

namespace table_showcase_test {

using namespace std::chrono_literals;
using table_screen::grey;
using table_screen::kCardGrey;
using table_screen::kCardHeight;
using table_screen::kCardRed;
using table_screen::kCardWidth;
using table_screen::near;
using table_screen::Shot;
using testing_support::Rgba;

const int kWidth = 720, kHeight = 420;
const Rgba kFelt{0, 110, 50, 255};
const int kCardRow = 340;
// The card held by the skeleton and the chip in the croupier's hand.
const Rgba kBack{250, 200, 40, 255}, kChip{255, 0, 255, 255};
const int kBackWidth = 40, kBackHeight = 56, kChipSize = 24;

// A scene rectangle (edges included).
struct Box {
    int left, bottom, right, top;
    bool holds(int x, int y) const { return x >= left && x <= right && y >= bottom && y <= top; }
};

// Where the script puts things (scene points). The explosion's particles
// fly at most 50 a second for at most 2 seconds, 25 wide; the fireworks'
// at most 41 sideways and 120 up for at most 1.8 seconds, under gravity.
const Box kExplosion{327, 197, 553, 419}, kFireworks{558, 205, 719, 315};
// The croupier's hand: 40 right of the body at (380, 90), dealing 60 further.
const Box kCroupierHand{396, 66, 504, 114};
const Box kCroupier{300, 40, 520, 150};
const Box kSkeleton{0, 0, 300, 290};
// The thumbnail (a quarter of the table) in its white frame.
const int kThumbLeft = 535, kThumbBottom = 16;
const Box kThumbFrame{531, 12, 719, 129};

const char kTableScript[] = R"(
-- In the hand.
card(50, 340)
-- Folded: the engine's grey program as a shared state by its name, and the
-- program itself from the cache.
card(125, 340):setGLProgramState(cc.GLProgramState:getOrCreateWithGLProgramName("ShaderUIGrayScale"))
card(200, 340):setGLProgram(cc.GLProgramCache:getInstance():getGLProgram("ShaderUIGrayScale"))
-- Marked: the table's own program moves the card's colours toward u_tint by u_amount.
local fragment = [[
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_tint;
uniform float u_amount;
void main() {
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = v_fragmentColor * vec4(mix(c.rgb, u_tint.rgb, u_amount), c.a);
}
]]
local marked = cc.GLProgramState:create(cc.GLProgram:createWithByteArrays(cardVertex, fragment))
marked:setUniformVec4("u_tint", {x = 0.1, y = 0.3, z = 0.9, w = 1})
marked:setUniformFloat("u_amount", 0.5)
card(275, 340):setGLProgramState(marked)

-- A player's skeleton turning its arm, a card held 100 above the arm's bone:
-- a child of the skeleton put on the bone at every frame.
local hero = sp.SkeletonAnimation:create("anim/hero.json", "anim/hero.atlas")
hero:setPosition(-70, -90)
scene:addChild(hero)
hero:setAnimation(0, "idle", true)
local held = cc.Sprite:create("back.png")
hero:addChild(held)
local arm
scheduler:scheduleScriptFunc(function()
    arm = hero:findBone("arm")
    held:setPosition(arm.worldX + arm.b * 100, arm.worldY + arm.d * 100)
    held:setRotation(-arm.worldRotationX)
end, 0, false)

-- The croupier dealing, a chip in his hand instead of its own picture.
ccs.ArmatureDataManager:getInstance():addArmatureFileInfo("anim/dealer.ExportJson")
local croupier = ccs.Armature:create("dealer")
croupier:setPosition(-220, -110)
scene:addChild(croupier)
croupier:getAnimation():play("deal")
local hand = croupier:getBone("hand")
write("added " .. tostring(hand:addDisplay(cc.Sprite:create("chip.png"), 1)))
hand:changeDisplayWithIndex(1, true)

-- An explosion over the pot, bursting again once its particles died, and
-- fireworks beside it; both kept small enough for the table.
local function small(system, x, y, speed, speedVar, life, lifeVar)
    system:setPosition(x, y)
    system:setSpeed(speed)
    system:setSpeedVar(speedVar)
    system:setLife(life)
    system:setLifeVar(lifeVar)
    scene:addChild(system)
    return system
end
local boom = small(cc.ParticleExplosion:create(), 440, 310, 40, 10, 1.5, 0.5)
small(cc.ParticleFireworks:create(), 640, 225, 100, 20, 1.5, 0.3)
scheduler:scheduleScriptFunc(function()
    if boom:getParticleCount() == 0 and not boom:isActive() then boom:resetSystem() end
end, 0, false)

director:runWithScene(scene)

-- The share picture: the table as it stands once the arm has turned (and
-- stays), drawn into a render target, saved, and shown as a thumbnail.
local frames, still, shared = 0, nil, nil
local entry
entry = scheduler:scheduleScriptFunc(function()
    frames = frames + 1
    if not still then
        if arm and arm.worldRotationX >= 40 and arm.worldRotationX <= 80 then
            hero:setTimeScale(0)
            still = frames
            local at = hero:convertToWorldSpace({x = arm.worldX, y = arm.worldY})
            write(string.format("arm %.2f %.2f %.2f", at.x, at.y, arm.worldRotationX))
        end
    elseif not shared and frames >= still + 3 then
        share(0.25, 535, 16)
        shared = frames
    elseif shared and frames >= shared + 3 then
        scheduler:unscheduleScriptEntry(entry)
        write("shown")
    end
end, 0, false)
)";

// Pixels of `box` that are not the felt: what the particles lit.
int litIn(const Shot& shot, const Box& box) {
    int lit = 0;
    for (int y = box.bottom; y <= box.top; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            const Rgba p = shot.at(x, y);
            lit += std::abs(p.r - kFelt.r) + std::abs(p.g - kFelt.g) + std::abs(p.b - kFelt.b) > 60;
        }
    return lit;
}

// The pixels of a colour inside a box: how many, their centre and extent.
struct Found {
    int count = 0;
    double sumX = 0, sumY = 0;
    double x() const { return sumX / count; }
    double y() const { return sumY / count; }
};

Found colourIn(const Shot& shot, const Box& box, Rgba colour) {
    Found found;
    for (int y = box.bottom; y <= box.top; ++y)
        for (int x = box.left; x <= box.right; ++x)
            if (table_screen::close(shot.at(x, y), colour, 40)) {
                ++found.count;
                found.sumX += x;
                found.sumY += y;
            }
    return found;
}

TEST(TableShowcaseProgramTest, GreyedTintedAnimatedAndSharedAllAtOnce) {
    table_screen::TableRun run(kWidth, kHeight, kTableScript);
    testing_support::writeSolidPng(run.dir.file("project/res/back.png"), kBackWidth, kBackHeight, kBack);
    testing_support::writeSolidPng(run.dir.file("project/res/chip.png"), kChipSize, kChipSize, kChip);
    testing_support::writeSkeletonFixture(run.dir, "project/res/anim");
    testing_support::writeArmatureFixture(run.dir, "project/res/anim");
    ASSERT_TRUE(run.startUntilShown()) << run.said();
    const std::string said = run.said();
    EXPECT_NE(said.find("added true"), std::string::npos) << said;
    EXPECT_NE(said.find("saved true 720x420"), std::string::npos) << said;
    EXPECT_EQ(said.find("error "), std::string::npos) << said;
    double armX = 0, armY = 0, armTurn = 0;
    const size_t armAt = said.find("arm ");
    ASSERT_NE(armAt, std::string::npos) << said;
    ASSERT_EQ(std::sscanf(said.c_str() + armAt, "arm %lf %lf %lf", &armX, &armY, &armTurn), 3) << said;

    const unsigned long window = run.window();
    ASSERT_NE(window, 0u);
    testing_support::XTestInput screen(run.x.name());
    // Frames until both particle systems show (the explosion bursts again
    // and again) with the croupier's chip whole in his hand.
    std::unique_ptr<Shot> shot;
    int burst = 0, fountain = 0;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            shot = std::make_unique<Shot>(screen, window);
            if (!shot->taken() || shot->width() != kWidth || shot->height() != kHeight) return false;
            burst = litIn(*shot, kExplosion);
            fountain = litIn(*shot, kFireworks);
            const Found chip = colourIn(*shot, kCroupierHand, kChip);
            return burst > 1000 && fountain > 300 && std::abs(chip.count - kChipSize * kChipSize) < 60;
        },
        30s))
        << "explosion " << burst << " lit, fireworks " << fountain;
    if (const char* file = std::getenv("TABLE_SHOWCASE_SCREENSHOT")) shot->save(file);
    const Shot& table = *shot;

    // The cards: every pixel of each face (inside its white border) is the
    // hand's red, grey by the engine's program both ways, or the tint.
    const Rgba marked{123, 53, 130, 255};  // halfway from the red to (0.1, 0.3, 0.9)
    const struct {
        const char* what;
        int x;
        bool greyed;
        Rgba face;
    } cards[] = {{"in the hand", 50, false, kCardRed},
                 {"greyed by a state of the program's name", 125, true, {}},
                 {"greyed by the program from the cache", 200, true, {}},
                 {"tinted by the script's program and uniforms", 275, false, marked}};
    for (const auto& c : cards) {
        SCOPED_TRACE(c.what);
        int wrong = 0;
        for (int y = kCardRow - kCardHeight / 2 + 6; y < kCardRow + kCardHeight / 2 - 6; ++y)
            for (int x0 = c.x - kCardWidth / 2 + 6; x0 < c.x + kCardWidth / 2 - 6; ++x0) {
                const Rgba p = table.at(x0, y);
                if (c.greyed ? table_screen::isGrey(p, kCardGrey, 3) : table_screen::close(p, c.face, 3)) continue;
                if (++wrong <= 3)
                    ADD_FAILURE() << "at " << x0 << "," << y << ": "
                                  << (c.greyed ? grey(p, kCardGrey, 3) : near(p, c.face, 3)).message();
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(c.greyed ? grey(table.at(c.x - 28, kCardRow), 255, 2)
                             : near(table.at(c.x - 28, kCardRow), c.x == 275 ? Rgba{140, 166, 242, 255}
                                                                               : Rgba{255, 255, 255, 255}, 3))
            << "the border";
    }

    // The skeleton: its own card (red) on the arm's bone, the held card 100
    // above it along the arm, turned with it, whole.
    const Found slot = colourIn(table, kSkeleton, Rgba{255, 0, 0, 255});
    const Found back = colourIn(table, kSkeleton, kBack);
    ASSERT_GT(slot.count, 48 * 64 * 0.85);
    ASSERT_GT(back.count, kBackWidth * kBackHeight * 0.85);
    EXPECT_LT(back.count, kBackWidth * kBackHeight * 1.1);
    EXPECT_GE(armTurn, 40);
    EXPECT_LE(armTurn, 80);
    EXPECT_NEAR(slot.x(), armX, 1.5);
    EXPECT_NEAR(slot.y(), armY, 1.5);
    const double turn = armTurn * M_PI / 180;
    EXPECT_NEAR(back.x(), armX - 100 * std::sin(turn), 2.0);
    EXPECT_NEAR(back.y(), armY + 100 * std::cos(turn), 2.0);

    // The croupier: his body, the chip at his hand's bone (40 right of the
    // body, dealing 60 further, at its height), never the hand's own blue.
    const Found body = colourIn(table, kCroupier, Rgba{0, 200, 0, 255});
    const Found chip = colourIn(table, kCroupier, kChip);
    EXPECT_NEAR(body.count, 32 * 32, 40);
    EXPECT_NEAR(body.x(), 379.5, 1.0);
    EXPECT_NEAR(body.y(), 89.5, 1.0);
    EXPECT_NEAR(chip.y(), 89.5, 1.5);
    EXPECT_GE(chip.x(), 420 - 1.5);
    EXPECT_LE(chip.x(), 480 + 1.5);
    EXPECT_EQ(colourIn(table, Box{0, 0, kWidth - 1, kHeight - 1}, Rgba{0, 0, 255, 255}).count, 0)
        << "the hand's own picture showed";

    // The share picture: what the window showed when it was taken, except
    // where things moved since (the particles, the croupier's hand) and the
    // thumbnail that came after.
    int width = 0, height = 0;
    const std::vector<Rgba> picture = testing_support::readWithImageMagick(run.share, &width, &height);
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    const auto file = [&](int x0, int y) { return picture[static_cast<size_t>((kHeight - 1 - y) * kWidth + x0)]; };
    const Box moved[] = {kExplosion, kFireworks, kCroupierHand, kThumbFrame};
    int compared = 0, differ = 0;
    for (int y = 1; y < kHeight; y += 3)
        for (int x0 = 1; x0 < kWidth; x0 += 3) {
            if (std::any_of(std::begin(moved), std::end(moved), [&](const Box& b) { return b.holds(x0, y); })) continue;
            ++compared;
            if (!table_screen::close(file(x0, y), table.at(x0, y), 2) && ++differ <= 3)
                ADD_FAILURE() << "picture at " << x0 << "," << y << ": " << near(file(x0, y), table.at(x0, y), 2).message();
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(compared, 20000);
    // The thumbnail shows the picture at a quarter: each of its pixels within
    // the colours of the picture's pixels it stands for.
    int outside = 0, thumbPixels = 0;
    for (int ty = 0; ty < kHeight / 4; ++ty)
        for (int tx = 0; tx < kWidth / 4; ++tx) {
            Rgba low{255, 255, 255, 255}, high{0, 0, 0, 255};
            for (int y = std::max(0, 4 * ty - 1); y <= std::min(kHeight - 1, 4 * ty + 4); ++y)
                for (int x0 = std::max(0, 4 * tx - 1); x0 <= std::min(kWidth - 1, 4 * tx + 4); ++x0) {
                    const Rgba p = file(x0, y);
                    low = {std::min(low.r, p.r), std::min(low.g, p.g), std::min(low.b, p.b), 255};
                    high = {std::max(high.r, p.r), std::max(high.g, p.g), std::max(high.b, p.b), 255};
                }
            const Rgba got = table.at(kThumbLeft + tx, kThumbBottom + ty);
            ++thumbPixels;
            const bool within = got.r + 3 >= low.r && got.r <= high.r + 3 && got.g + 3 >= low.g &&
                                got.g <= high.g + 3 && got.b + 3 >= low.b && got.b <= high.b + 3;
            if (!within && ++outside <= 3)
                ADD_FAILURE() << "thumbnail at " << tx << "," << ty << " got (" << int(got.r) << "," << int(got.g)
                              << "," << int(got.b) << ")";
        }
    EXPECT_EQ(outside, 0) << "of " << thumbPixels;
    EXPECT_TRUE(grey(table.at(kThumbLeft + 125 / 4, kThumbBottom + kCardRow / 4), kCardGrey, 8))
        << "the grey card in the thumbnail";
    EXPECT_TRUE(near(table.at(kThumbLeft + 50 / 4, kThumbBottom + kCardRow / 4), kCardRed, 8))
        << "the red card in the thumbnail";
    EXPECT_TRUE(near(table.at(kThumbFrame.left + 1, kThumbFrame.bottom + 1), Rgba{255, 255, 255, 255}, 2))
        << "the frame";

    EXPECT_TRUE(testing_support::closeClient(run.host, run.x.name()));
}

}  // namespace table_showcase_test
