// Script class "cc.SpriteFrame": a named part of a texture (its rectangle,
// whether it is stored turned, the trim offset and original size).
#include "src/script-runtime/binding/Bind.h"
#include "src/engine-bindings/sprite/SpriteBindings.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/SpriteFrame.h"

using namespace engine;
using namespace engine::lua;

namespace {

using Turned = SpriteFrame* (*)(const std::string&, const Rect&, bool, const Vec2&, const Size&);
using TurnedOfTexture = SpriteFrame* (*)(Texture2D*, const Rect&, bool, const Vec2&, const Size&);

// Each entry binds one script method; "create" and "createWithTexture" each give classForms two
// forms, so a call can use the short form (file name or texture plus rectangle) or the long one
// that adds the turned flag, the offset and the original size; the casts pick which overload of
// each static creator is bound, and the null pair ends the table.
const luaL_Reg kSpriteFrameFunctions[] = {
    {"create", classForms<OnClass<static_cast<SpriteFrame* (*)(const std::string&, const Rect&)>(&SpriteFrame::create)>,
                          OnClass<static_cast<Turned>(&SpriteFrame::create)>>},
    {"createWithTexture",
     classForms<OnClass<static_cast<SpriteFrame* (*)(Texture2D*, const Rect&)>(&SpriteFrame::createWithTexture)>,
                OnClass<static_cast<TurnedOfTexture>(&SpriteFrame::createWithTexture)>>},
    {"getRect", bind<&SpriteFrame::getRect>},
    {"setRect", bind<&SpriteFrame::setRect>},
    {"isRotated", bind<&SpriteFrame::isRotated>},
    {"setRotated", bind<&SpriteFrame::setRotated>},
    {"getOffset", bind<&SpriteFrame::getOffset>},
    {"setOffset", bind<&SpriteFrame::setOffset>},
    {"getOriginalSize", bind<&SpriteFrame::getOriginalSize>},
    {"setOriginalSize", bind<&SpriteFrame::setOriginalSize>},
    {"getTexture", bind<Method<SpriteFrame, Texture2D*>(&SpriteFrame::getTexture)>},
    {"setTexture", bind<&SpriteFrame::setTexture>},
    {"clone", bind<&SpriteFrame::clone>},
    {nullptr, nullptr},
};

}  // namespace

// Puts SpriteFrame in the "cc" table with "cc.Ref" as its parent class name; returns 0 for a null
// state and 1 once registered.
int register_engine_sprite_frame_class(lua_State* L) {
    if (!L) return 0;
    const ClassBinding classes[] = {
        {"SpriteFrame", "cc.SpriteFrame", "cc.Ref", &typeid(SpriteFrame), kSpriteFrameFunctions},
    };
    // The count comes from the array's size, so adding a class binding only needs a new row above.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
