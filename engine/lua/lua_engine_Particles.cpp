// Script classes "cc.ParticleSystem", "cc.ParticleSystemQuad" and
// "cc.ParticleBatchNode".
#include "engine/lua/EngineBindings.h"

#include "engine/lua/BindingSupport.h"
#include "engine/particles/ParticleBatchNode.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/renderer/Texture2D.h"
#include "src/script-runtime/LuaBasicConversions.h"

using engine::ParticleBatchNode;
using engine::ParticleSystem;
using engine::ParticleSystemQuad;
using namespace engine::lua;

namespace {

// Metatable name of the base emitter class, used for every self check and as the base of
// cc.ParticleSystemQuad at registration.
const char kSystem[] = "cc.ParticleSystem";

int invalidArguments(lua_State* L, const char* scriptName) {
    // luaL_error raises a Lua error and does not return, so callers that ignore this result still
    // stop here.
    return luaL_error(L, "invalid arguments in function '%s'", scriptName);
}

// self, and exactly `expected` arguments after it.
ParticleSystem* systemWith(lua_State* L, const char* scriptName, int expected) {
    // Checks self, then compares the count of arguments after it with expected. Callers hand it
    // the script name used in both reports.
    ParticleSystem* self = checkSelf<ParticleSystem>(L, kSystem, scriptName);
    int argc = lua_gettop(L) - 1;
    if (argc != expected) reportArgumentCount(L, scriptName, argc, expected);
    return self;
}

float numberArgument(lua_State* L, int lo, const char* scriptName) {
    // value starts at 0, and the double read from Lua is narrowed to float. On a failed reading
    // luaL_error leaves through a Lua error, so that 0 is never returned.
    double value = 0;
    if (!luaToNumber(L, lo, &value, scriptName)) invalidArguments(L, scriptName);
    return static_cast<float>(value);
}

// The emitter's number fields, read and written by scripts.
template <float ParticleSystem::*Field>
int getField(lua_State* L) {
    // A pointer to a float data member is the template argument, so each table entry such as
    // getLife or getAngle is its own instance reading one field. Reports from all of them use the
    // shared name cc.ParticleSystem:get.
    lua_pushnumber(L, systemWith(L, "cc.ParticleSystem:get", 0)->*Field);
    return 1;
}
template <float ParticleSystem::*Field>
int setField(lua_State* L) {
    // The field is written directly, without any setter of the system, and self is returned for
    // chaining. Errors from every instance use the name cc.ParticleSystem:set.
    ParticleSystem* self = systemWith(L, "cc.ParticleSystem:set", 1);
    self->*Field = numberArgument(L, 2, "cc.ParticleSystem:set");
    lua_settop(L, 1);
    return 1;
}
template <class Mode, Mode ParticleSystem::*Group, float Mode::*Field>
int setModeField(lua_State* L) {
    // Group picks the mode block and Field picks the float inside it. In the table below, modeA
    // holds GravityMode values and modeB holds RadiusMode values, and either block is written
    // whatever emitter mode is set.
    ParticleSystem* self = systemWith(L, "cc.ParticleSystem:set", 1);
    (self->*Group).*Field = numberArgument(L, 2, "cc.ParticleSystem:set");
    lua_settop(L, 1);
    return 1;
}
template <engine::Vec2 ParticleSystem::*Field>
int setVec2Field(lua_State* L) {
    ParticleSystem* self = systemWith(L, "cc.ParticleSystem:set", 1);
    engine::Vec2 value;
    // A point table is required, and any value luaToVec2 rejects ends in the generic
    // invalid-arguments error.
    if (!luaToVec2(L, 2, &value, "cc.ParticleSystem:set")) return invalidArguments(L, "cc.ParticleSystem:set");
    self->*Field = value;
    lua_settop(L, 1);
    return 1;
}
template <engine::Color4F ParticleSystem::*Field>
int setColourField(lua_State* L) {
    ParticleSystem* self = systemWith(L, "cc.ParticleSystem:set", 1);
    engine::Color4F value;
    // Colours go through luaToColor4F the same way and are stored whole into the chosen field.
    if (!luaToColor4F(L, 2, &value, "cc.ParticleSystem:set")) return invalidArguments(L, "cc.ParticleSystem:set");
    self->*Field = value;
    lua_settop(L, 1);
    return 1;
}

int lua_engine_ParticleSystem_setGravity(lua_State* L) {
    ParticleSystem* self = systemWith(L, "cc.ParticleSystem:setGravity", 1);
    engine::Vec2 value;
    if (!luaToVec2(L, 2, &value, "cc.ParticleSystem:setGravity")) return invalidArguments(L, "cc.ParticleSystem:setGravity");
    // Gravity lives in the gravity-mode block, so this writes modeA directly. It has its own
    // binding, and its own name in reports, rather than being a setVec2Field instance.
    self->modeA.gravity = value;
    lua_settop(L, 1);
    return 1;
}

int lua_engine_ParticleSystem_getParticleCount(lua_State* L) {
    lua_pushinteger(L, systemWith(L, "cc.ParticleSystem:getParticleCount", 0)->getParticleCount());
    return 1;
}
int lua_engine_ParticleSystem_getTotalParticles(lua_State* L) {
    lua_pushinteger(L, systemWith(L, "cc.ParticleSystem:getTotalParticles", 0)->getTotalParticles());
    return 1;
}
int lua_engine_ParticleSystem_setTotalParticles(lua_State* L) {
    ParticleSystem* self = systemWith(L, "cc.ParticleSystem:setTotalParticles", 1);
    // The number is narrowed to float and then truncated to int, so 10.9 becomes 10 and -0.5
    // becomes 0.
    self->setTotalParticles(static_cast<int>(numberArgument(L, 2, "cc.ParticleSystem:setTotalParticles")));
    lua_settop(L, 1);
    return 1;
}
int lua_engine_ParticleSystem_getDuration(lua_State* L) {
    lua_pushnumber(L, systemWith(L, "cc.ParticleSystem:getDuration", 0)->getDuration());
    return 1;
}
int lua_engine_ParticleSystem_setDuration(lua_State* L) {
    ParticleSystem* self = systemWith(L, "cc.ParticleSystem:setDuration", 1);
    self->setDuration(numberArgument(L, 2, "cc.ParticleSystem:setDuration"));
    lua_settop(L, 1);
    return 1;
}
int lua_engine_ParticleSystem_getEmissionRate(lua_State* L) {
    lua_pushnumber(L, systemWith(L, "cc.ParticleSystem:getEmissionRate", 0)->getEmissionRate());
    return 1;
}
int lua_engine_ParticleSystem_setEmissionRate(lua_State* L) {
    ParticleSystem* self = systemWith(L, "cc.ParticleSystem:setEmissionRate", 1);
    self->setEmissionRate(numberArgument(L, 2, "cc.ParticleSystem:setEmissionRate"));
    lua_settop(L, 1);
    return 1;
}
int lua_engine_ParticleSystem_setEmitterMode(lua_State* L) {
    ParticleSystem* self = systemWith(L, "cc.ParticleSystem:setEmitterMode", 1);
    int mode = static_cast<int>(numberArgument(L, 2, "cc.ParticleSystem:setEmitterMode"));
    // Only a value that truncates to 1, such as 1 or 1.7, selects radius mode. 0, 2, -3 and every
    // other value select gravity mode.
    self->setEmitterMode(mode == 1 ? ParticleSystem::Mode::RADIUS : ParticleSystem::Mode::GRAVITY);
    lua_settop(L, 1);
    return 1;
}
int lua_engine_ParticleSystem_getEmitterMode(lua_State* L) {
    // The enum is pushed as its underlying integer value.
    lua_pushinteger(L, static_cast<int>(systemWith(L, "cc.ParticleSystem:getEmitterMode", 0)->getEmitterMode()));
    return 1;
}
int lua_engine_ParticleSystem_setPositionType(lua_State* L) {
    ParticleSystem* self = systemWith(L, "cc.ParticleSystem:setPositionType", 1);
    int type = static_cast<int>(numberArgument(L, 2, "cc.ParticleSystem:setPositionType"));
    // Values that truncate to something outside 0 to 2 are refused before the cast, so only those
    // three enum values reach setPositionType. For example, 2.9 passes as 2 and -0.5 passes as 0.
    if (type < 0 || type > 2) return invalidArguments(L, "cc.ParticleSystem:setPositionType");
    self->setPositionType(static_cast<ParticleSystem::PositionType>(type));
    lua_settop(L, 1);
    return 1;
}
int lua_engine_ParticleSystem_getPositionType(lua_State* L) {
    lua_pushinteger(L, static_cast<int>(systemWith(L, "cc.ParticleSystem:getPositionType", 0)->getPositionType()));
    return 1;
}
int lua_engine_ParticleSystem_setAutoRemoveOnFinish(lua_State* L) {
    ParticleSystem* self = systemWith(L, "cc.ParticleSystem:setAutoRemoveOnFinish", 1);
    // There is no type test here, so Lua truthiness decides: nil and false clear the flag, while
    // any other value, including 0, sets it.
    self->setAutoRemoveOnFinish(lua_toboolean(L, 2) != 0);
    lua_settop(L, 1);
    return 1;
}
int lua_engine_ParticleSystem_isAutoRemoveOnFinish(lua_State* L) {
    lua_pushboolean(L, systemWith(L, "cc.ParticleSystem:isAutoRemoveOnFinish", 0)->isAutoRemoveOnFinish());
    return 1;
}
int lua_engine_ParticleSystem_stopSystem(lua_State* L) {
    // These calls return self, so scripts can chain them, as in
    // emitter:stopSystem():resetSystem().
    systemWith(L, "cc.ParticleSystem:stopSystem", 0)->stopSystem();
    lua_settop(L, 1);
    return 1;
}
int lua_engine_ParticleSystem_resetSystem(lua_State* L) {
    systemWith(L, "cc.ParticleSystem:resetSystem", 0)->resetSystem();
    lua_settop(L, 1);
    return 1;
}
int lua_engine_ParticleSystem_isActive(lua_State* L) {
    lua_pushboolean(L, systemWith(L, "cc.ParticleSystem:isActive", 0)->isActive());
    return 1;
}
int lua_engine_ParticleSystem_isFull(lua_State* L) {
    lua_pushboolean(L, systemWith(L, "cc.ParticleSystem:isFull", 0)->isFull());
    return 1;
}
int lua_engine_ParticleSystem_setTexture(lua_State* L) {
    ParticleSystem* self = systemWith(L, "cc.ParticleSystem:setTexture", 1);
    tolua_Error err;
    // Argument 2 must be a cc.Texture2D userdata, and the failure is reported through tolua with
    // the binding's C name.
    if (!tolua_isusertype(L, 2, "cc.Texture2D", 0, &err)) return reportBindingError(L, "lua_engine_ParticleSystem_setTexture", &err);
    self->setTexture(static_cast<engine::Texture2D*>(tolua_tousertype(L, 2, nullptr)));
    lua_settop(L, 1);
    return 1;
}
int lua_engine_ParticleSystem_getTexture(lua_State* L) {
    pushObject(L, systemWith(L, "cc.ParticleSystem:getTexture", 0)->getTexture(), "cc.Texture2D");
    return 1;
}

// cc.ParticleSystemQuad:create([plist file]), :createWithTotalParticles(n).
int lua_engine_ParticleSystemQuad_create(lua_State* L) {
    // This is called on the class table rather than an instance, so there is no self check, and
    // argument 1 is the class itself.
    if (!checkClassTable(L, "cc.ParticleSystemQuad", "lua_engine_ParticleSystemQuad_create")) return 0;
    int argc = lua_gettop(L) - 1;
    if (argc > 1) return reportArgumentCount(L, "cc.ParticleSystemQuad:create", argc, 1);
    ParticleSystemQuad* system = nullptr;
    if (argc == 0) {
        // With no file, the system is built for a single particle.
        system = ParticleSystemQuad::createWithTotalParticles(1);
    } else {
        std::string file;
        // A single argument must convert to a string, which is handed to
        // ParticleSystemQuad::create as the file name.
        if (!luaToStdString(L, 2, &file, "cc.ParticleSystemQuad:create")) return invalidArguments(L, "cc.ParticleSystemQuad:create");
        system = ParticleSystemQuad::create(file);
    }
    pushObject(L, system, "cc.ParticleSystemQuad");
    return 1;
}
int lua_engine_ParticleSystemQuad_createWithTotalParticles(lua_State* L) {
    if (!checkClassTable(L, "cc.ParticleSystemQuad", "lua_engine_ParticleSystemQuad_createWithTotalParticles")) return 0;
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return reportArgumentCount(L, "cc.ParticleSystemQuad:createWithTotalParticles", argc, 1);
    // The count is truncated the same way as in setTotalParticles, so 3.8 asks for 3 particles.
    int count = static_cast<int>(numberArgument(L, 2, "cc.ParticleSystemQuad:createWithTotalParticles"));
    pushObject(L, ParticleSystemQuad::createWithTotalParticles(count), "cc.ParticleSystemQuad");
    return 1;
}

// cc.ParticleBatchNode:create(image file [, capacity]),
// :createWithTexture(texture [, capacity]).
int lua_engine_ParticleBatchNode_create(lua_State* L) {
    if (!checkClassTable(L, "cc.ParticleBatchNode", "lua_engine_ParticleBatchNode_create")) return 0;
    int argc = lua_gettop(L) - 1;
    // One or two arguments are accepted, and three or more are refused with 1 as the expected
    // count.
    if (argc < 1 || argc > 2) return reportArgumentCount(L, "cc.ParticleBatchNode:create", argc, 1);
    // The capacity defaults to 500. When given, it is read from stack slot 3 before argument 2 is
    // inspected, so a bad capacity fails even next to a valid texture.
    int capacity = argc == 2 ? static_cast<int>(numberArgument(L, 3, "cc.ParticleBatchNode:create")) : 500;
    ParticleBatchNode* node = nullptr;
    tolua_Error err;  // the type test writes its finding here, also when nothing reads it
    // A texture userdata selects createWithTexture. Any other value is tried as a file name string
    // and ends in invalid arguments if it does not convert.
    if (tolua_isusertype(L, 2, "cc.Texture2D", 0, &err)) {
        node = ParticleBatchNode::createWithTexture(static_cast<engine::Texture2D*>(tolua_tousertype(L, 2, nullptr)), capacity);
    } else {
        std::string file;
        if (!luaToStdString(L, 2, &file, "cc.ParticleBatchNode:create")) return invalidArguments(L, "cc.ParticleBatchNode:create");
        node = ParticleBatchNode::create(file, capacity);
    }
    pushObject(L, node, "cc.ParticleBatchNode");
    return 1;
}

using PS = ParticleSystem;
using GM = ParticleSystem::GravityMode;
using RM = ParticleSystem::RadiusMode;

// Explicit bindings come first, then template instances for plain fields. Several fields, such as
// lifeVar or the spin values, have a setter here but no getter.
const luaL_Reg kSystemFunctions[] = {
    {"getParticleCount", lua_engine_ParticleSystem_getParticleCount},
    {"getTotalParticles", lua_engine_ParticleSystem_getTotalParticles},
    {"setTotalParticles", lua_engine_ParticleSystem_setTotalParticles},
    {"getDuration", lua_engine_ParticleSystem_getDuration},
    {"setDuration", lua_engine_ParticleSystem_setDuration},
    {"getEmissionRate", lua_engine_ParticleSystem_getEmissionRate},
    {"setEmissionRate", lua_engine_ParticleSystem_setEmissionRate},
    {"getEmitterMode", lua_engine_ParticleSystem_getEmitterMode},
    {"setEmitterMode", lua_engine_ParticleSystem_setEmitterMode},
    {"getPositionType", lua_engine_ParticleSystem_getPositionType},
    {"setPositionType", lua_engine_ParticleSystem_setPositionType},
    {"isAutoRemoveOnFinish", lua_engine_ParticleSystem_isAutoRemoveOnFinish},
    {"setAutoRemoveOnFinish", lua_engine_ParticleSystem_setAutoRemoveOnFinish},
    {"stopSystem", lua_engine_ParticleSystem_stopSystem},
    {"resetSystem", lua_engine_ParticleSystem_resetSystem},
    {"isActive", lua_engine_ParticleSystem_isActive},
    {"isFull", lua_engine_ParticleSystem_isFull},
    {"getTexture", lua_engine_ParticleSystem_getTexture},
    {"setTexture", lua_engine_ParticleSystem_setTexture},
    {"getLife", getField<&PS::life>},
    {"setLife", setField<&PS::life>},
    {"setLifeVar", setField<&PS::lifeVar>},
    {"getAngle", getField<&PS::angle>},
    {"setAngle", setField<&PS::angle>},
    {"setAngleVar", setField<&PS::angleVar>},
    {"getStartSize", getField<&PS::startSize>},
    {"setStartSize", setField<&PS::startSize>},
    {"setStartSizeVar", setField<&PS::startSizeVar>},
    {"getEndSize", getField<&PS::endSize>},
    {"setEndSize", setField<&PS::endSize>},
    {"setEndSizeVar", setField<&PS::endSizeVar>},
    {"setStartSpin", setField<&PS::startSpin>},
    {"setStartSpinVar", setField<&PS::startSpinVar>},
    {"setEndSpin", setField<&PS::endSpin>},
    {"setEndSpinVar", setField<&PS::endSpinVar>},
    {"setStartColor", setColourField<&PS::startColor>},
    {"setStartColorVar", setColourField<&PS::startColorVar>},
    {"setEndColor", setColourField<&PS::endColor>},
    {"setEndColorVar", setColourField<&PS::endColorVar>},
    {"setPosVar", setVec2Field<&PS::posVar>},
    {"setSourcePosition", setVec2Field<&PS::sourcePosition>},
    {"setGravity", lua_engine_ParticleSystem_setGravity},
    {"setSpeed", setModeField<GM, &PS::modeA, &GM::speed>},
    {"setSpeedVar", setModeField<GM, &PS::modeA, &GM::speedVar>},
    {"setTangentialAccel", setModeField<GM, &PS::modeA, &GM::tangentialAccel>},
    {"setTangentialAccelVar", setModeField<GM, &PS::modeA, &GM::tangentialAccelVar>},
    {"setRadialAccel", setModeField<GM, &PS::modeA, &GM::radialAccel>},
    {"setRadialAccelVar", setModeField<GM, &PS::modeA, &GM::radialAccelVar>},
    {"setStartRadius", setModeField<RM, &PS::modeB, &RM::startRadius>},
    {"setStartRadiusVar", setModeField<RM, &PS::modeB, &RM::startRadiusVar>},
    {"setEndRadius", setModeField<RM, &PS::modeB, &RM::endRadius>},
    {"setEndRadiusVar", setModeField<RM, &PS::modeB, &RM::endRadiusVar>},
    {"setRotatePerSecond", setModeField<RM, &PS::modeB, &RM::rotatePerSecond>},
    {"setRotatePerSecondVar", setModeField<RM, &PS::modeB, &RM::rotatePerSecondVar>},
    {nullptr, nullptr},
};
// The quad's own list holds only its factories, and the registration below names kSystem as its
// base.
const luaL_Reg kQuadFunctions[] = {
    {"create", lua_engine_ParticleSystemQuad_create},
    {"createWithTotalParticles", lua_engine_ParticleSystemQuad_createWithTotalParticles},
    {nullptr, nullptr},
};
// Both script names reach one function, which tells a texture from a file name by the type of
// argument 2.
const luaL_Reg kBatchFunctions[] = {
    {"create", lua_engine_ParticleBatchNode_create},
    {"createWithTexture", lua_engine_ParticleBatchNode_create},
    {nullptr, nullptr},
};

}  // namespace

int register_engine_particle_classes(lua_State* L) {
    // Each entry gives the short name, the full metatable name, the base class, the C++ type and
    // the method list. The quad's base is the particle system, while the other two name cc.Node.
    const ClassBinding classes[] = {
        {"ParticleSystem", kSystem, "cc.Node", &typeid(ParticleSystem), kSystemFunctions},
        {"ParticleSystemQuad", "cc.ParticleSystemQuad", kSystem, &typeid(ParticleSystemQuad), kQuadFunctions},
        {"ParticleBatchNode", "cc.ParticleBatchNode", "cc.Node", &typeid(ParticleBatchNode), kBatchFunctions},
    };
    // The count passed on is worked out from the array size, three here, so an added entry is
    // counted without further edits.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
