// ConversionWriters: the exact table each one pushes, and writer -> reader round trips.
#include <functional>
#include <string>

#include "LuaFixture.h"
#include "src/script-runtime/LuaBasicConversions.h"

namespace conversions_test {
namespace {

class ConversionWriters : public LuaFixture {};

// Every field differs from its default, and shadow and stroke are both on, so a writer or reader
// that drops a field changes the comparison.
engine::FontDefinition sampleFont() {
    engine::FontDefinition font;
    font._fontName = "DejaVu Sans";
    font._fontSize = 27;
    font._alignment = engine::TextHAlignment::RIGHT;
    font._vertAlignment = engine::TextVAlignment::BOTTOM;
    font._dimensions = engine::Size(200, 50);
    font._fontFillColor = engine::Color3B(10, 20, 30);
    font._shadow._shadowEnabled = true;
    font._shadow._shadowOffset = engine::Size(2, -3);
    font._shadow._shadowBlur = 0.5f;
    font._shadow._shadowOpacity = 0.25f;
    font._stroke._strokeEnabled = true;
    font._stroke._strokeColor = engine::Color3B(40, 50, 60);
    font._stroke._strokeSize = 3;
    return font;
}

// The expected strings list keys in sorted order, with string keys bare and integer keys in
// brackets ("{1='one',...}" against "{[1]=...}"). The order in which a writer sets keys therefore
// does not matter, but every key and value does.
TEST_F(ConversionWriters, PushExactlyTheDocumentedTable) {
    engine::Mat4 m;
    // The entries are 1 to 16, so the expected text also shows the order in which the array is
    // written.
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i + 1);
    engine::Uniform uniform;
    uniform.location = 3;
    uniform.size = 1;
    // 0x8B50 and 0x1406 are 35664 and 5126, the numbers the expected tables print.
    uniform.type = 0x8B50;
    uniform.name = "u_offset";
    engine::VertexAttrib attrib;
    attrib.index = 1;
    attrib.size = 2;
    attrib.type = 0x1406;
    attrib.name = "a_position";

    struct {
        const char* name;
        std::function<void()> write;
        std::string pushed;
    } cases[] = {
        {"vec2", [&] { vec2ToLua(L, engine::Vec2(1.5f, -2)); }, "{x=1.5,y=-2}"},
        {"vec3", [&] { vec3ToLua(L, engine::Vec3(1, 2, 3)); }, "{x=1,y=2,z=3}"},
        {"vec4", [&] { vec4ToLua(L, engine::Vec4(1, 2, 3, 4)); }, "{w=4,x=1,y=2,z=3}"},
        {"size", [&] { sizeToLua(L, engine::Size(640, 480)); }, "{height=480,width=640}"},
        {"rect", [&] { rectToLua(L, engine::Rect(1, 2, 3, 4)); }, "{height=4,width=3,x=1,y=2}"},
        {"color3B", [&] { color3BToLua(L, engine::Color3B(0, 128, 255)); }, "{b=255,g=128,r=0}"},
        {"color4B", [&] { color4BToLua(L, engine::Color4B(1, 2, 3, 4)); }, "{a=4,b=3,g=2,r=1}"},
        {"color4F", [&] { color4FToLua(L, engine::Color4F(0.5f, 0.25f, 1, 0)); }, "{a=0,b=1,g=0.25,r=0.5}"},
        {"blendFunc", [&] { blendFuncToLua(L, engine::BlendFunc::ALPHA_NON_PREMULTIPLIED); }, "{dst=771,src=770}"},
        {"affineTransform", [&] { affineTransformToLua(L, engine::AffineTransformMake(1, 2, 3, 4, 5, 6)); },
         "{a=1,b=2,c=3,d=4,tx=5,ty=6}"},
        {"mat4", [&] { mat4ToLua(L, m); },
         "{[1]=1,[2]=2,[3]=3,[4]=4,[5]=5,[6]=6,[7]=7,[8]=8,[9]=9,[10]=10,[11]=11,[12]=12,[13]=13,[14]=14,[15]=15,["
         "16]=16}"},
        {"floatVector", [&] { floatVectorToLua(L, {0.5f, 2}); }, "{[1]=0.5,[2]=2}"},
        {"intVector", [&] { intVectorToLua(L, {-1, 7}); }, "{[1]=-1,[2]=7}"},
        {"empty intVector", [&] { intVectorToLua(L, {}); }, "{}"},
        {"stringVector", [&] { stringVectorToLua(L, {"a", ""}); }, "{[1]='a',[2]=''}"},
        {"stringMap", [&] { stringMapToLua(L, {{"k", "v"}, {"1", "one"}}); }, "{1='one',k='v'}"},
        {"uniform", [&] { uniformToLua(L, uniform); }, "{location=3,name='u_offset',size=1,type=35664}"},
        {"vertexAttrib", [&] { vertexAttribToLua(L, attrib); }, "{index=1,name='a_position',size=2,type=5126}"},
        {"animationInfo", [&] { animationInfoToLua(L, engine::AnimationInfo("walk", 0, 24)); },
         "{endIndex=24,name='walk',startIndex=0}"},
        {"ttfConfig",
         [&] {
             // GlyphCollection::CUSTOM is written as glyphs=3 in the expected table.
             ttfConfigToLua(L, engine::TTFConfig("a.ttf", 18, engine::GlyphCollection::CUSTOM, "abc", true, 2));
         },
         "{customGlyphs='abc',distanceFieldEnabled=true,fontFilePath='a.ttf',fontSize=18,glyphs=3,outlineSize=2}"},
        {"fontDefinition", [&] { fontDefinitionToLua(L, sampleFont()); },
         "{fontAlignmentH=2,fontAlignmentV=2,fontDimensions={height=50,width=200},fontFillColor={b=30,g=20,r=10},"
         "fontName='DejaVu Sans',fontSize=27,shadowBlur=0.5,shadowEnabled=true,shadowOffset={height=-3,width=2},"
         "shadowOpacity=0.25,strokeColor={b=60,g=50,r=40},strokeEnabled=true,strokeSize=3}"},
    };
    for (const auto& c : cases) {
        // Emptying the stack first puts each writer's result at index 1, and the next line
        // requires it to be the only value.
        lua_settop(L, 0);
        c.write();
        ASSERT_EQ(lua_gettop(L), 1) << c.name << " must push exactly one value";
        EXPECT_EQ(describe(L, 1), c.pushed) << c.name;
    }
}

// Each writer is called with a null state, and the test only requires that it returns.
TEST_F(ConversionWriters, NullStatePushesNothing) {
    // Nothing to observe but the absence of a crash.
    vec2ToLua(nullptr, engine::Vec2());
    valueToLua(nullptr, engine::Value(1));
    valueVectorToLua(nullptr, engine::ValueVector());
    fontDefinitionToLua(nullptr, engine::FontDefinition());
    SUCCEED();
}

// Writes `value`, reads it back from the top of the stack and compares.
template <class T, class Equal>
void roundTrip(lua_State* L, const char* name, const T& value, void (*write)(lua_State*, const T&),
               bool (*read)(lua_State*, int, T*, const char*), Equal equal) {
    // Reading back at -1 exercises the relative-index path. back is value-initialised, so fields
    // the reader skips are deterministic. On failure, describe(L, 1) prints what the writer
    // pushed, and the stack must still hold only that value.
    lua_settop(L, 0);
    write(L, value);
    T back{};
    ASSERT_TRUE(read(L, -1, &back, "roundTrip")) << name;
    EXPECT_TRUE(equal(value, back)) << name << ": " << describe(L, 1);
    EXPECT_EQ(lua_gettop(L), 1) << name;
}

// For types whose operator== the comparison can use as it is.
template <class T>
bool same(const T& a, const T& b) {
    return a == b;
}

TEST_F(ConversionWriters, FixedKeyTypesComeBackUnchanged) {
    // Each value goes from float to a Lua number and back to float, which is exact, so even 0.1f
    // must compare equal.
    roundTrip(L, "Vec2", engine::Vec2(1.25f, -3), vec2ToLua, luaToVec2, same<engine::Vec2>);
    roundTrip(L, "Vec3", engine::Vec3(1, -2, 0.125f), vec3ToLua, luaToVec3, same<engine::Vec3>);
    roundTrip(L, "Vec4", engine::Vec4(1, 2, 3, -4.5f), vec4ToLua,
              static_cast<bool (*)(lua_State*, int, engine::Vec4*, const char*)>(luaToVec4), same<engine::Vec4>);
    roundTrip(L, "Size", engine::Size(1024, 768.5f), sizeToLua, luaToSize, same<engine::Size>);
    roundTrip(L, "Rect", engine::Rect(-1, 2, 300, 400), rectToLua, luaToRect, same<engine::Rect>);
    roundTrip(L, "Color3B", engine::Color3B(0, 127, 255), color3BToLua, luaToColor3B, same<engine::Color3B>);
    roundTrip(L, "Color4B", engine::Color4B(255, 0, 1, 0), color4BToLua, luaToColor4B, same<engine::Color4B>);
    roundTrip(L, "Color4F", engine::Color4F(0.1f, 0.2f, 0.3f, 0.4f), color4FToLua, luaToColor4F,
              same<engine::Color4F>);
    roundTrip(L, "BlendFunc", engine::BlendFunc::ADDITIVE, blendFuncToLua, luaToBlendFunc, same<engine::BlendFunc>);
    roundTrip(L, "AffineTransform", engine::AffineTransformMake(0.5f, -1, 2, 3, 100, -200), affineTransformToLua,
              luaToAffineTransform, [](const engine::AffineTransform& a, const engine::AffineTransform& b) {
                  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
              });
    engine::Mat4 m;
    // The entries run from -3 to 4.5 in steps of 0.5, which gives sixteen distinct values.
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i) * 0.5f - 3;
    roundTrip(L, "Mat4", m, mat4ToLua, luaToMat4, same<engine::Mat4>);
    roundTrip(L, "AnimationInfo", engine::AnimationInfo("idle", 3, 9), animationInfoToLua, luaToAnimationInfo,
              [](const engine::AnimationInfo& a, const engine::AnimationInfo& b) {
                  return a.name == b.name && a.startIndex == b.startIndex && a.endIndex == b.endIndex;
              });
    roundTrip(L, "TTFConfig", engine::TTFConfig("fonts/a.ttf", 24, engine::GlyphCollection::ASCII, "", true, 1),
              ttfConfigToLua, luaToTTFConfig, [](const engine::TTFConfig& a, const engine::TTFConfig& b) {
                  return a.fontFilePath == b.fontFilePath && a.fontSize == b.fontSize && a.glyphs == b.glyphs &&
                         a.customGlyphs == b.customGlyphs && a.distanceFieldEnabled == b.distanceFieldEnabled &&
                         a.outlineSize == b.outlineSize;
              });
}

// equal covers every field the writer emits. The three variants set both flags, stroke only (the
// shadow reset to a default FontShadow) and shadow only, so each flag must be read independently
// of the other.
TEST_F(ConversionWriters, FontDefinitionRoundTripsEveryField) {
    auto equal = [](const engine::FontDefinition& a, const engine::FontDefinition& b) {
        return a._fontName == b._fontName && a._fontSize == b._fontSize && a._alignment == b._alignment &&
               a._vertAlignment == b._vertAlignment && a._dimensions == b._dimensions &&
               a._fontFillColor == b._fontFillColor && a._shadow._shadowEnabled == b._shadow._shadowEnabled &&
               a._shadow._shadowOffset == b._shadow._shadowOffset &&
               a._shadow._shadowBlur == b._shadow._shadowBlur &&
               a._shadow._shadowOpacity == b._shadow._shadowOpacity &&
               a._stroke._strokeEnabled == b._stroke._strokeEnabled &&
               a._stroke._strokeColor == b._stroke._strokeColor && a._stroke._strokeSize == b._stroke._strokeSize;
    };
    engine::FontDefinition both = sampleFont();
    roundTrip(L, "shadow and stroke", both, fontDefinitionToLua, luaToFontDefinition, equal);

    // The stroke flag travels on its own: stroke on with shadow off, and back.
    engine::FontDefinition strokeOnly = sampleFont();
    strokeOnly._shadow = engine::FontShadow();
    roundTrip(L, "stroke only", strokeOnly, fontDefinitionToLua, luaToFontDefinition, equal);

    engine::FontDefinition shadowOnly = sampleFont();
    shadowOnly._stroke = engine::FontStroke();
    roundTrip(L, "shadow only", shadowOnly, fontDefinitionToLua, luaToFontDefinition, equal);
}

}  // namespace
}  // namespace conversions_test
