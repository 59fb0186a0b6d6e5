// Script classes "cc.ParticleSystem", "cc.ParticleSystemQuad", the
// built-in systems ("cc.ParticleFire", "cc.ParticleExplosion", ...) and
// "cc.ParticleBatchNode".
#include "src/engine-bindings/particles/ParticleBindings.h"

#include "src/script-runtime/binding/Bind.h"
#include "engine/particles/ParticleBatchNode.h"
#include "engine/particles/ParticleExamples.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/SpriteFrame.h"

using engine::ParticleBatchNode;
using engine::ParticleSystem;
using engine::ParticleSystemQuad;
using engine::Color4F;
using engine::Vec2;
using namespace engine::lua;

namespace {

// This name serves both as the script name of cc.ParticleSystem and as the parent name of
// cc.ParticleSystemQuad in the registration below.
const char kSystem[] = "cc.ParticleSystem";

// The emitter's fields, read and written by scripts through rows.
template <float ParticleSystem::*Field>
float fieldOf(ParticleSystem* self) {
    // Reads the float field named by the member pointer. Fields of other types go through valueOf.
    return self->*Field;
}
template <class T, T ParticleSystem::*Field>
T valueOf(ParticleSystem* self) {
    // Returns a copy of a field of type T, used for the Color4F and Vec2 fields.
    return self->*Field;
}
template <class T, T ParticleSystem::*Field>
void setFieldOf(ParticleSystem* self, T value) {
    // Assigns the field directly, so no ParticleSystem method runs when a script sets it.
    self->*Field = value;
}
template <class T, class Mode, Mode ParticleSystem::*Group, T Mode::*Field>
T modeFieldOf(ParticleSystem* self) {
    // Group selects modeA, the gravity fields, or modeB, the radius fields. The value is read, or
    // written in setModeFieldOf, whichever emitter mode is active. For example, setSpeed on a
    // radius-mode system still stores the speed in modeA.
    return (self->*Group).*Field;
}
template <class T, class Mode, Mode ParticleSystem::*Group, T Mode::*Field>
void setModeFieldOf(ParticleSystem* self, T value) {
    (self->*Group).*Field = value;
}

// Mode 1 is the radius mode; any other number the gravity mode.
void setEmitterModeNumber(ParticleSystem* self, int mode) {
    // For example, 1 selects RADIUS, while 0, 2 and -1 all select GRAVITY.
    self->setEmitterMode(mode == 1 ? ParticleSystem::Mode::RADIUS : ParticleSystem::Mode::GRAVITY);
}

// A position type outside 0 to 2 is refused.
int lua_engine_ParticleSystem_setPositionType(lua_State* L) {
    // setPositionType takes exactly one integer argument after the system.
    auto* self = static_cast<ParticleSystem*>(selfPointer(L));
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return raiseArgumentCount(L, argc, 1);
    int type = 0;
    // When the conversion fails, the type test is run only to fill err for the error message.
    if (!Arg<int>::get(L, 2, &type)) {
        tolua_Error err;
        Arg<int>::test(L, 2, &err);
        return raiseArgumentError(L, &err);
    }
    // For example, 3 or -1 raises an invalid-arguments error under this binding's name. 0, 1 and 2
    // are cast straight onto the PositionType values.
    if (type < 0 || type > 2) return binding::raiseInvalidArguments(L, bindingNameOf(L).c_str());
    self->setPositionType(static_cast<ParticleSystem::PositionType>(type));
    // Only the system is left on the stack, and it is returned.
    lua_settop(L, 1);
    return 1;
}

// cc.ParticleSystemQuad:create([plist file]): without a file, an emitter
// of one particle.
ParticleSystemQuad* createOneParticleQuad() { return ParticleSystemQuad::createWithTotalParticles(1); }
// The file form of create passes the plist path on unchanged.
ParticleSystemQuad* createQuadFromFile(const std::string& file) { return ParticleSystemQuad::create(file); }
// ... or from a table of the list's keys.
ParticleSystemQuad* createQuadFromDictionary(const engine::ValueMap& dictionary) {
    // Builds the system from a table of the plist's keys, converted to a ValueMap.
    return ParticleSystemQuad::create(dictionary);
}

// cc.ParticleBatchNode:create / :createWithTexture (image file or texture
// [, capacity]).
ParticleBatchNode* batchFromFile(const std::string& file) { return ParticleBatchNode::create(file); }
// Without a capacity, the engine's default capacity applies.
ParticleBatchNode* batchFromTexture(engine::Texture2D* texture) { return ParticleBatchNode::createWithTexture(texture); }
ParticleBatchNode* batchFromFileWithCapacity(const std::string& file, int capacity) {
    return ParticleBatchNode::create(file, capacity);
}
// Passes the script's capacity unchanged to createWithTexture.
ParticleBatchNode* batchFromTextureWithCapacity(engine::Texture2D* texture, int capacity) {
    return ParticleBatchNode::createWithTexture(texture, capacity);
}

using PS = ParticleSystem;
using GM = ParticleSystem::GravityMode;
using RM = ParticleSystem::RadiusMode;

// Most emitter properties are read and written straight on the fields through the templates above.
// The rows that call members are the counts, duration, emission rate, texture, state and blending
// functions.
const luaL_Reg kSystemFunctions[] = {
    {"getParticleCount", bind<&PS::getParticleCount>},
    {"getTotalParticles", bind<&PS::getTotalParticles>},
    {"setTotalParticles", bind<&PS::setTotalParticles>},
    {"getDuration", bind<&PS::getDuration>},
    {"setDuration", bind<&PS::setDuration>},
    {"getEmissionRate", bind<&PS::getEmissionRate>},
    {"setEmissionRate", bind<&PS::setEmissionRate>},
    {"getEmitterMode", bind<&PS::getEmitterMode>},
    {"setEmitterMode", bindSelf<&setEmitterModeNumber>},
    {"getPositionType", bind<&PS::getPositionType>},
    {"setPositionType", lua_engine_ParticleSystem_setPositionType},
    {"isAutoRemoveOnFinish", bind<&PS::isAutoRemoveOnFinish>},
    {"setAutoRemoveOnFinish", bind<&PS::setAutoRemoveOnFinish>},
    {"stopSystem", bind<&PS::stopSystem>},
    {"resetSystem", bind<&PS::resetSystem>},
    {"isActive", bind<&PS::isActive>},
    {"isFull", bind<&PS::isFull>},
    {"getTexture", bind<&PS::getTexture>},
    {"setTexture", bind<&PS::setTexture>},
    {"getLife", bindSelf<&fieldOf<&PS::life>>},
    {"setLife", bindSelf<&setFieldOf<float, &PS::life>>},
    {"setLifeVar", bindSelf<&setFieldOf<float, &PS::lifeVar>>},
    {"getAngle", bindSelf<&fieldOf<&PS::angle>>},
    {"setAngle", bindSelf<&setFieldOf<float, &PS::angle>>},
    {"setAngleVar", bindSelf<&setFieldOf<float, &PS::angleVar>>},
    {"getStartSize", bindSelf<&fieldOf<&PS::startSize>>},
    {"setStartSize", bindSelf<&setFieldOf<float, &PS::startSize>>},
    {"setStartSizeVar", bindSelf<&setFieldOf<float, &PS::startSizeVar>>},
    {"getEndSize", bindSelf<&fieldOf<&PS::endSize>>},
    {"setEndSize", bindSelf<&setFieldOf<float, &PS::endSize>>},
    {"setEndSizeVar", bindSelf<&setFieldOf<float, &PS::endSizeVar>>},
    {"setStartSpin", bindSelf<&setFieldOf<float, &PS::startSpin>>},
    {"setStartSpinVar", bindSelf<&setFieldOf<float, &PS::startSpinVar>>},
    {"setEndSpin", bindSelf<&setFieldOf<float, &PS::endSpin>>},
    {"setEndSpinVar", bindSelf<&setFieldOf<float, &PS::endSpinVar>>},
    {"setStartColor", bindSelf<&setFieldOf<Color4F, &PS::startColor>>},
    {"setStartColorVar", bindSelf<&setFieldOf<Color4F, &PS::startColorVar>>},
    {"setEndColor", bindSelf<&setFieldOf<Color4F, &PS::endColor>>},
    {"setEndColorVar", bindSelf<&setFieldOf<Color4F, &PS::endColorVar>>},
    {"setPosVar", bindSelf<&setFieldOf<Vec2, &PS::posVar>>},
    {"setSourcePosition", bindSelf<&setFieldOf<Vec2, &PS::sourcePosition>>},
    {"setGravity", bindSelf<&setModeFieldOf<Vec2, GM, &PS::modeA, &GM::gravity>>},
    {"setSpeed", bindSelf<&setModeFieldOf<float, GM, &PS::modeA, &GM::speed>>},
    {"setSpeedVar", bindSelf<&setModeFieldOf<float, GM, &PS::modeA, &GM::speedVar>>},
    {"setTangentialAccel", bindSelf<&setModeFieldOf<float, GM, &PS::modeA, &GM::tangentialAccel>>},
    {"setTangentialAccelVar", bindSelf<&setModeFieldOf<float, GM, &PS::modeA, &GM::tangentialAccelVar>>},
    {"setRadialAccel", bindSelf<&setModeFieldOf<float, GM, &PS::modeA, &GM::radialAccel>>},
    {"setRadialAccelVar", bindSelf<&setModeFieldOf<float, GM, &PS::modeA, &GM::radialAccelVar>>},
    {"setStartRadius", bindSelf<&setModeFieldOf<float, RM, &PS::modeB, &RM::startRadius>>},
    {"setStartRadiusVar", bindSelf<&setModeFieldOf<float, RM, &PS::modeB, &RM::startRadiusVar>>},
    {"setEndRadius", bindSelf<&setModeFieldOf<float, RM, &PS::modeB, &RM::endRadius>>},
    {"setEndRadiusVar", bindSelf<&setModeFieldOf<float, RM, &PS::modeB, &RM::endRadiusVar>>},
    {"setRotatePerSecond", bindSelf<&setModeFieldOf<float, RM, &PS::modeB, &RM::rotatePerSecond>>},
    {"setRotatePerSecondVar", bindSelf<&setModeFieldOf<float, RM, &PS::modeB, &RM::rotatePerSecondVar>>},
    {"start", bind<&PS::start>},
    {"stop", bind<&PS::stop>},
    {"pauseEmissions", bind<&PS::pauseEmissions>},
    {"resumeEmissions", bind<&PS::resumeEmissions>},
    {"isPaused", bind<&PS::isPaused>},
    {"setBlendAdditive", bind<&PS::setBlendAdditive>},
    {"isBlendAdditive", bind<&PS::isBlendAdditive>},
    {"getBlendFunc", bind<&PS::getBlendFunc>},
    {"getBatchNode", bind<&PS::getBatchNode>},
    {"getLifeVar", bindSelf<&fieldOf<&PS::lifeVar>>},
    {"getAngleVar", bindSelf<&fieldOf<&PS::angleVar>>},
    {"getStartSizeVar", bindSelf<&fieldOf<&PS::startSizeVar>>},
    {"getEndSizeVar", bindSelf<&fieldOf<&PS::endSizeVar>>},
    {"getStartSpin", bindSelf<&fieldOf<&PS::startSpin>>},
    {"getStartSpinVar", bindSelf<&fieldOf<&PS::startSpinVar>>},
    {"getEndSpin", bindSelf<&fieldOf<&PS::endSpin>>},
    {"getEndSpinVar", bindSelf<&fieldOf<&PS::endSpinVar>>},
    {"getStartColor", bindSelf<&valueOf<Color4F, &PS::startColor>>},
    {"getStartColorVar", bindSelf<&valueOf<Color4F, &PS::startColorVar>>},
    {"getEndColor", bindSelf<&valueOf<Color4F, &PS::endColor>>},
    {"getEndColorVar", bindSelf<&valueOf<Color4F, &PS::endColorVar>>},
    {"getPosVar", bindSelf<&valueOf<Vec2, &PS::posVar>>},
    {"getSourcePosition", bindSelf<&valueOf<Vec2, &PS::sourcePosition>>},
    {"getGravity", bindSelf<&modeFieldOf<Vec2, GM, &PS::modeA, &GM::gravity>>},
    {"getSpeed", bindSelf<&modeFieldOf<float, GM, &PS::modeA, &GM::speed>>},
    {"getSpeedVar", bindSelf<&modeFieldOf<float, GM, &PS::modeA, &GM::speedVar>>},
    {"getTangentialAccel", bindSelf<&modeFieldOf<float, GM, &PS::modeA, &GM::tangentialAccel>>},
    {"getTangentialAccelVar", bindSelf<&modeFieldOf<float, GM, &PS::modeA, &GM::tangentialAccelVar>>},
    {"getRadialAccel", bindSelf<&modeFieldOf<float, GM, &PS::modeA, &GM::radialAccel>>},
    {"getRadialAccelVar", bindSelf<&modeFieldOf<float, GM, &PS::modeA, &GM::radialAccelVar>>},
    {"getRotationIsDir", bindSelf<&modeFieldOf<bool, GM, &PS::modeA, &GM::rotationIsDir>>},
    {"setRotationIsDir", bindSelf<&setModeFieldOf<bool, GM, &PS::modeA, &GM::rotationIsDir>>},
    {"getStartRadius", bindSelf<&modeFieldOf<float, RM, &PS::modeB, &RM::startRadius>>},
    {"getStartRadiusVar", bindSelf<&modeFieldOf<float, RM, &PS::modeB, &RM::startRadiusVar>>},
    {"getEndRadius", bindSelf<&modeFieldOf<float, RM, &PS::modeB, &RM::endRadius>>},
    {"getEndRadiusVar", bindSelf<&modeFieldOf<float, RM, &PS::modeB, &RM::endRadiusVar>>},
    {"getRotatePerSecond", bindSelf<&modeFieldOf<float, RM, &PS::modeB, &RM::rotatePerSecond>>},
    {"getRotatePerSecondVar", bindSelf<&modeFieldOf<float, RM, &PS::modeB, &RM::rotatePerSecondVar>>},
    {nullptr, nullptr},
};
// create tries the no-argument, file and dictionary forms in turn. With no argument, it gives the
// one-particle emitter.
const luaL_Reg kQuadFunctions[] = {
    {"create", classForms<OnClass<&createOneParticleQuad>, OnClass<&createQuadFromFile>,
                          OnClass<&createQuadFromDictionary>>},
    {"createWithTotalParticles", bindClass<&ParticleSystemQuad::createWithTotalParticles>},
    {"setDisplayFrame", bind<&ParticleSystemQuad::setDisplayFrame>},
    {"setTextureWithRect", bind<&ParticleSystemQuad::setTextureWithRect>},
    {nullptr, nullptr},
};

// create() with the system's own count, createWithTotalParticles(count).
template <class T>
const luaL_Reg* builtInFunctions() {
    // Each T gets its own function-local static array. The returned pointer stays valid after the
    // call, and every row that builtIn makes for the same T shares it.
    static const luaL_Reg functions[] = {
        {"create", bindClass<&T::create>},
        {"createWithTotalParticles", bindClass<&T::createWithTotalParticles>},
        {nullptr, nullptr},
    };
    return functions;
}

// Every built-in system is registered with "cc.ParticleSystemQuad" as its parent.
template <class T>
ClassBinding builtIn(const char* className, const char* scriptName) {
    return ClassBinding{className, scriptName, "cc.ParticleSystemQuad", &typeid(T), builtInFunctions<T>()};
}
// Both names take either form, a texture first.
using BatchCreate = decltype(&classForms<OnClass<&batchFromTexture>, OnClass<&batchFromFile>,
                                         OnClass<&batchFromTextureWithCapacity>, OnClass<&batchFromFileWithCapacity>>);
// One dispatcher value, typed through the decltype alias above, serves both rows in
// kBatchFunctions.
const BatchCreate batchCreate = classForms<OnClass<&batchFromTexture>, OnClass<&batchFromFile>,
                                           OnClass<&batchFromTextureWithCapacity>, OnClass<&batchFromFileWithCapacity>>;

// Both names bind the same batchCreate, so create(texture) and createWithTexture(file) both work.
const luaL_Reg kBatchFunctions[] = {
    {"create", batchCreate},
    {"createWithTexture", batchCreate},
    {nullptr, nullptr},
};

}  // namespace

int register_engine_particle_classes(lua_State* L) {
    // The rows are the system, the quad, the batch node and the eleven built-in systems. The quad
    // names kSystem as its parent.
    const ClassBinding classes[] = {
        {"ParticleSystem", kSystem, "cc.Node", &typeid(ParticleSystem), kSystemFunctions},
        {"ParticleSystemQuad", "cc.ParticleSystemQuad", kSystem, &typeid(ParticleSystemQuad), kQuadFunctions},
        {"ParticleBatchNode", "cc.ParticleBatchNode", "cc.Node", &typeid(ParticleBatchNode), kBatchFunctions},
        builtIn<engine::ParticleFire>("ParticleFire", "cc.ParticleFire"),
        builtIn<engine::ParticleFireworks>("ParticleFireworks", "cc.ParticleFireworks"),
        builtIn<engine::ParticleSun>("ParticleSun", "cc.ParticleSun"),
        builtIn<engine::ParticleGalaxy>("ParticleGalaxy", "cc.ParticleGalaxy"),
        builtIn<engine::ParticleFlower>("ParticleFlower", "cc.ParticleFlower"),
        builtIn<engine::ParticleMeteor>("ParticleMeteor", "cc.ParticleMeteor"),
        builtIn<engine::ParticleSpiral>("ParticleSpiral", "cc.ParticleSpiral"),
        builtIn<engine::ParticleExplosion>("ParticleExplosion", "cc.ParticleExplosion"),
        builtIn<engine::ParticleSmoke>("ParticleSmoke", "cc.ParticleSmoke"),
        builtIn<engine::ParticleSnow>("ParticleSnow", "cc.ParticleSnow"),
        builtIn<engine::ParticleRain>("ParticleRain", "cc.ParticleRain"),
    };
    // The class count comes from the array's size, so adding a built-in system needs only one more
    // builtIn row.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
