// Script classes of the image filters: cc.Filter and its family. Every
// binding checks its first argument (class table or object), then the
// native object, then the argument count; a count or conversion failure
// only logs, a type failure raises.
#include <cstdio>
#include <new>
#include <string>
#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "src/script-extras/filters/BlurFilters.h"
#include "src/script-extras/filters/ColourFilters.h"
#include "src/script-extras/filters/CustomFilter.h"
#include "src/script-extras/filters/FilteredSprite.h"
#include "src/script-extras/filters/FilteredSpriteWithMulti.h"
#include "src/script-extras/filters/FilteredSpriteWithOne.h"
#include "src/script-extras/filters/MaskFilter.h"
#include "src/script-extras/filters/TestFilter.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/SpriteFrame.h"
#include "src/script-extras/filters/Filter.h"
#include "src/script-extras/filters/FilterRegistration.h"
#include "src/script-runtime/binding/CallingConvention.h"
#include "src/script-runtime/LuaBasicConversions.h"
#include "src/script-runtime/ScriptTypes.h"
#include "src/script-runtime/tolua_fix.h"

using namespace engine::extension;

namespace {

// "lua_engine_extension_filter_<Class>_<function>", the name in messages.
std::string bindingName(const char* className, const char* function) {
    // For className "GrayFilter" and function "create" this gives
    // "lua_engine_extension_filter_GrayFilter_create".
    return std::string("lua_engine_extension_filter_") + className + "_" + function;
}

// Reads `count` numbers from `first` on, narrowed to float.
bool readFloats(lua_State* L, int first, int count, float* out, const std::string& name) {
    // Reads stack slots first through first + count - 1, so first 2 and count 3 read slots 2, 3
    // and 4. It stops at the first slot that does not convert, leaving the later outputs
    // untouched.
    for (int i = 0; i < count; ++i) {
        double value = 0;
        if (!luaToNumber(L, first + i, &value, name.c_str())) return false;
        // Precision beyond float is lost here, since every filter parameter taken this way is a
        // float.
        out[i] = static_cast<float>(value);
    }
    return true;
}

// A count of the instance functions and `new` only logs, as does one of the
// creators (create and createWithTexture without a line end, the
// sprite-frame creators with "\n ").
int wrongCount(const std::string& name, int given, int expected, binding::Count form) {
    // Each binding returns this result to Lua as its count of results.
    return binding::logCount(name.c_str(), given, expected, form);
}

void* checkObject(lua_State* L, const char* scriptType, const std::string& name) {
    // Callers treat a null result as nothing to act on and return 0 without pushing anything.
    return binding::checkSelfObject(L, scriptType, name.c_str(), binding::Gone::Cobj);
}

}  // namespace

namespace {

// A `new` for every class with a public default constructor.
template <class T>
int newObject(lua_State* L, const char* className, const char* scriptType) {
    std::string name = bindingName(className, "new");
    // Slot 1 holds the class table or the object, so the arguments start at slot 2.
    int argc = lua_gettop(L) - 1;
    // Any argument at all makes new log and return without making an object; the message names the
    // class, not the full binding name.
    if (argc != 0) return wrongCount(className, argc, 0, binding::Count::Generated);
    // A failed allocation returns no results instead of throwing.
    auto* object = new (std::nothrow) T();
    if (!object) return 0;
    // The object is autoreleased like the ones the classes' own creators return, then pushed with
    // the given script type.
    object->autorelease();
    return binding::returnObject(L, object, scriptType);
}

// cc.Filter ----------------------------------------------------------------

int Filter_new(lua_State* L) { return newObject<Filter>(L, "Filter", "cc.Filter"); }

// Takes only the filter object, and any extra argument is reported as a wrong count.
int Filter_getGLProgramState(lua_State* L) {
    std::string name = bindingName("Filter", "getGLProgramState");
    auto* self = static_cast<Filter*>(checkObject(L, "cc.Filter", name));
    if (!self) return 0;
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return wrongCount(name, argc, 0, binding::Count::Generated);
    return binding::returnObject(L, self->getGLProgramState(), "cc.GLProgramState");
}

int Filter_getProgram(lua_State* L) {
    std::string name = bindingName("Filter", "getProgram");
    auto* self = static_cast<Filter*>(checkObject(L, "cc.Filter", name));
    if (!self) return 0;
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return wrongCount(name, argc, 0, binding::Count::Generated);
    return binding::returnObject(L, self->getProgram(), "cc.GLProgram");
}

int Filter_draw(lua_State* L) {
    std::string name = bindingName("Filter", "draw");
    auto* self = static_cast<Filter*>(checkObject(L, "cc.Filter", name));
    if (!self) return 0;
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return wrongCount(name, argc, 0, binding::Count::Generated);
    // Draws through the filter on its own, outside any sprite's draw, and returns no result.
    self->draw();
    return 0;
}

// cc.SingleFloatParamFilter and the classes whose setParameter takes one number.

template <class T>
int setSingleFloat(lua_State* L, const char* className, const char* scriptType) {
    // Shared by every class whose setParameter takes one number. T's own setParameter(float) is
    // called, so for a class that ignores the value, such as TestFilter, nothing changes.
    std::string name = bindingName(className, "setParameter");
    auto* self = static_cast<T*>(checkObject(L, scriptType, name));
    if (!self) return 0;
    int argc = lua_gettop(L) - 1;
    float value = 0;
    // A wrong count and an argument that is not a number both end in the same message, which names
    // 1 as the expected count.
    if (argc != 1 || !readFloats(L, 2, 1, &value, name)) return wrongCount(name, argc, 1, binding::Count::Generated);
    self->setParameter(value);
    return 0;
}

// `create` with none or one number.
template <class T>
int createSingleFloat(lua_State* L, const char* className, const char* scriptType) {
    std::string name = bindingName(className, "create");
    binding::checkClassTable(L, scriptType, name.c_str());
    int argc = lua_gettop(L) - 1;
    // No argument calls T::create(), and one number calls T::create(value).
    if (argc == 0) return binding::returnObject(L, T::create(), scriptType);
    float value = 0;
    if (argc == 1 && readFloats(L, 2, 1, &value, name)) return binding::returnObject(L, T::create(value), scriptType);
    // Any other count, or one argument that is not a number, is reported with 0 expected, in the
    // plain creator form.
    return wrongCount(name, argc, 0, binding::Count::Plain);
}

int SingleFloatParamFilter_new(lua_State* L) {
    return newObject<SingleFloatParamFilter>(L, "SingleFloatParamFilter", "cc.SingleFloatParamFilter");
}
int SingleFloatParamFilter_setParameter(lua_State* L) {
    return setSingleFloat<SingleFloatParamFilter>(L, "SingleFloatParamFilter", "cc.SingleFloatParamFilter");
}
int BlurBaseFilter_new(lua_State* L) { return newObject<BlurBaseFilter>(L, "BlurBaseFilter", "cc.BlurBaseFilter"); }
int BlurBaseFilter_setParameter(lua_State* L) {
    return setSingleFloat<BlurBaseFilter>(L, "BlurBaseFilter", "cc.BlurBaseFilter");
}

// For BrightnessFilter this defines BrightnessFilter_new, BrightnessFilter_setParameter and
// BrightnessFilter_create, each tied to the script type "cc.BrightnessFilter".
#define SINGLE_FLOAT_BINDINGS(NAME)                                                                          \
    int NAME##_new(lua_State* L) { return newObject<NAME>(L, #NAME, "cc." #NAME); }                         \
    int NAME##_setParameter(lua_State* L) { return setSingleFloat<NAME>(L, #NAME, "cc." #NAME); }           \
    int NAME##_create(lua_State* L) { return createSingleFloat<NAME>(L, #NAME, "cc." #NAME); }
SINGLE_FLOAT_BINDINGS(BrightnessFilter)
SINGLE_FLOAT_BINDINGS(ExposureFilter)
SINGLE_FLOAT_BINDINGS(ContrastFilter)
SINGLE_FLOAT_BINDINGS(GammaFilter)
SINGLE_FLOAT_BINDINGS(HueFilter)
SINGLE_FLOAT_BINDINGS(SaturationFilter)
#undef SINGLE_FLOAT_BINDINGS

// cc.GrayFilter: a colour table, three or four numbers.

int GrayFilter_new(lua_State* L) { return newObject<GrayFilter>(L, "GrayFilter", "cc.GrayFilter"); }

// Accepts one colour, three numbers or four numbers, and the argument count picks which
// setParameter overload runs.
int GrayFilter_setParameter(lua_State* L) {
    std::string name = bindingName("GrayFilter", "setParameter");
    auto* self = static_cast<GrayFilter*>(checkObject(L, "cc.GrayFilter", name));
    if (!self) return 0;
    int argc = lua_gettop(L) - 1;
    float v[4] = {0, 0, 0, 0};
    if (argc == 1) {
        engine::Color4F colour;
        // A single argument must convert to Color4F; a lone number does not fall through to the
        // number forms.
        if (luaToColor4F(L, 2, &colour, name.c_str())) {
            self->setParameter(colour);
            return 0;
        }
    } else if (argc == 3 && readFloats(L, 2, 3, v, name)) {
        self->setParameter(v[0], v[1], v[2]);
        return 0;
    } else if (argc == 4 && readFloats(L, 2, 4, v, name)) {
        self->setParameter(v[0], v[1], v[2], v[3]);
        return 0;
    }
    // Every other case, including a conversion failure at a right count, reports 4 as the expected
    // count.
    return wrongCount(name, argc, 4, binding::Count::Generated);
}

int GrayFilter_create(lua_State* L) {
    std::string name = bindingName("GrayFilter", "create");
    binding::checkClassTable(L, "cc.GrayFilter", name.c_str());
    int argc = lua_gettop(L) - 1;
    float v[4] = {0, 0, 0, 0};
    // create mirrors setParameter and adds a fourth choice: no arguments give
    // GrayFilter::create().
    if (argc == 0) return binding::returnObject(L, GrayFilter::create(), "cc.GrayFilter");
    if (argc == 1) {
        engine::Color4F colour;
        if (luaToColor4F(L, 2, &colour, name.c_str()))
            return binding::returnObject(L, GrayFilter::create(colour), "cc.GrayFilter");
    } else if (argc == 3 && readFloats(L, 2, 3, v, name)) {
        return binding::returnObject(L, GrayFilter::create(v[0], v[1], v[2]), "cc.GrayFilter");
    } else if (argc == 4 && readFloats(L, 2, 4, v, name)) {
        return binding::returnObject(L, GrayFilter::create(v[0], v[1], v[2], v[3]), "cc.GrayFilter");
    }
    // Unlike setParameter, a failure here names 0 as the expected count, in the plain form.
    return wrongCount(name, argc, 0, binding::Count::Plain);
}

// Filters whose setParameter and create take N numbers.
template <class T, int N>
int setNumbers(lua_State* L, const char* className, const char* scriptType) {
    std::string name = bindingName(className, "setParameter");
    auto* self = static_cast<T*>(checkObject(L, scriptType, name));
    if (!self) return 0;
    int argc = lua_gettop(L) - 1;
    // There is room for three numbers, the most N takes here; slots past N stay 0 and are never
    // passed.
    float v[3] = {0, 0, 0};
    if (argc != N || !readFloats(L, 2, N, v, name)) return wrongCount(name, argc, N, binding::Count::Generated);
    // if constexpr compiles only the call for this N, so T needs just the one overload: three
    // numbers for RGBFilter and ZoomBlurFilter, two for HazeFilter and MotionBlurFilter.
    if constexpr (N == 3) self->setParameter(v[0], v[1], v[2]);
    if constexpr (N == 2) self->setParameter(v[0], v[1]);
    return 0;
}

template <class T, int N>
int createNumbers(lua_State* L, const char* className, const char* scriptType) {
    std::string name = bindingName(className, "create");
    binding::checkClassTable(L, scriptType, name.c_str());
    int argc = lua_gettop(L) - 1;
    // No arguments always choose T::create(), whatever N is.
    if (argc == 0) return binding::returnObject(L, T::create(), scriptType);
    float v[3] = {0, 0, 0};
    if (argc == N && readFloats(L, 2, N, v, name)) {
        if constexpr (N == 3) return binding::returnObject(L, T::create(v[0], v[1], v[2]), scriptType);
        if constexpr (N == 2) return binding::returnObject(L, T::create(v[0], v[1]), scriptType);
        // N of 1 is used only by create: SepiaFilter and the blur classes read one number here.
        if constexpr (N == 1) return binding::returnObject(L, T::create(v[0]), scriptType);
    }
    return wrongCount(name, argc, 0, binding::Count::Plain);
}

int RGBFilter_new(lua_State* L) { return newObject<RGBFilter>(L, "RGBFilter", "cc.RGBFilter"); }
int RGBFilter_setParameter(lua_State* L) { return setNumbers<RGBFilter, 3>(L, "RGBFilter", "cc.RGBFilter"); }
int RGBFilter_create(lua_State* L) { return createNumbers<RGBFilter, 3>(L, "RGBFilter", "cc.RGBFilter"); }

int HazeFilter_new(lua_State* L) { return newObject<HazeFilter>(L, "HazeFilter", "cc.HazeFilter"); }
int HazeFilter_setParameter(lua_State* L) { return setNumbers<HazeFilter, 2>(L, "HazeFilter", "cc.HazeFilter"); }
int HazeFilter_create(lua_State* L) { return createNumbers<HazeFilter, 2>(L, "HazeFilter", "cc.HazeFilter"); }

int SepiaFilter_new(lua_State* L) { return newObject<SepiaFilter>(L, "SepiaFilter", "cc.SepiaFilter"); }
int SepiaFilter_create(lua_State* L) { return createNumbers<SepiaFilter, 1>(L, "SepiaFilter", "cc.SepiaFilter"); }
// Unlike the other setParameter bindings, this one takes no arguments and calls the no-argument
// setParameter.
int SepiaFilter_setParameter(lua_State* L) {
    std::string name = bindingName("SepiaFilter", "setParameter");
    auto* self = static_cast<SepiaFilter*>(checkObject(L, "cc.SepiaFilter", name));
    if (!self) return 0;
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return wrongCount(name, argc, 0, binding::Count::Generated);
    self->setParameter();
    return 0;
}

// initSprite: one cc.FilteredSprite.
template <class T>
int initSpriteOf(lua_State* L, const char* className, const char* scriptType) {
    // The shared initSprite binding. Its argument must be a cc.FilteredSprite userdata.
    std::string name = bindingName(className, "initSprite");
    auto* self = static_cast<T*>(checkObject(L, scriptType, name));
    if (!self) return 0;
    int argc = lua_gettop(L) - 1;
    if (argc != 1) return wrongCount(name, argc, 1, binding::Count::Generated);
    tolua_Error err;
    // An argument of another type is reported as a wrong count rather than raised.
    if (!tolua_isusertype(L, 2, "cc.FilteredSprite", 0, &err))
        return wrongCount(name, argc, 1, binding::Count::Generated);
    auto* sprite = static_cast<FilteredSprite*>(tolua_tousertype(L, 2, nullptr));
    // A sprite whose native object is gone is logged, with the function name left empty in the
    // message, and skipped.
    if (!sprite) {
        engine::log("Warning: %s argument %d is invalid native object(nullptr)", "", 2);
        return 0;
    }
    // initSprite is virtual, so the filter's own override runs even through Filter_initSprite; for
    // MaskFilter that renders and replaces the sprite's texture.
    self->initSprite(sprite);
    return 0;
}

int Filter_initSprite(lua_State* L) { return initSpriteOf<Filter>(L, "Filter", "cc.Filter"); }

// Defines new, and a create taking none or one number, for each class named. Their other bindings
// are written out below.
#define BLUR_BINDINGS(NAME)                                                                                \
    int NAME##_new(lua_State* L) { return newObject<NAME>(L, #NAME, "cc." #NAME); }                       \
    int NAME##_create(lua_State* L) { return createNumbers<NAME, 1>(L, #NAME, "cc." #NAME); }
BLUR_BINDINGS(HBlurFilter)
BLUR_BINDINGS(VBlurFilter)
BLUR_BINDINGS(GaussianHBlurFilter)
BLUR_BINDINGS(GaussianVBlurFilter)
BLUR_BINDINGS(DropShadowFilter)
BLUR_BINDINGS(TestFilter)
#undef BLUR_BINDINGS

int GaussianHBlurFilter_initSprite(lua_State* L) {
    return initSpriteOf<GaussianHBlurFilter>(L, "GaussianHBlurFilter", "cc.GaussianHBlurFilter");
}
int GaussianVBlurFilter_initSprite(lua_State* L) {
    return initSpriteOf<GaussianVBlurFilter>(L, "GaussianVBlurFilter", "cc.GaussianVBlurFilter");
}

int ZoomBlurFilter_new(lua_State* L) { return newObject<ZoomBlurFilter>(L, "ZoomBlurFilter", "cc.ZoomBlurFilter"); }
int ZoomBlurFilter_setParameter(lua_State* L) {
    return setNumbers<ZoomBlurFilter, 3>(L, "ZoomBlurFilter", "cc.ZoomBlurFilter");
}
int ZoomBlurFilter_create(lua_State* L) {
    return createNumbers<ZoomBlurFilter, 3>(L, "ZoomBlurFilter", "cc.ZoomBlurFilter");
}

int MotionBlurFilter_new(lua_State* L) {
    return newObject<MotionBlurFilter>(L, "MotionBlurFilter", "cc.MotionBlurFilter");
}
int MotionBlurFilter_setParameter(lua_State* L) {
    return setNumbers<MotionBlurFilter, 2>(L, "MotionBlurFilter", "cc.MotionBlurFilter");
}
int MotionBlurFilter_create(lua_State* L) {
    return createNumbers<MotionBlurFilter, 2>(L, "MotionBlurFilter", "cc.MotionBlurFilter");
}
int MotionBlurFilter_initSprite(lua_State* L) {
    return initSpriteOf<MotionBlurFilter>(L, "MotionBlurFilter", "cc.MotionBlurFilter");
}

int DropShadowFilter_setParameter(lua_State* L) {
    return setSingleFloat<DropShadowFilter>(L, "DropShadowFilter", "cc.DropShadowFilter");
}
int DropShadowFilter_initSprite(lua_State* L) {
    return initSpriteOf<DropShadowFilter>(L, "DropShadowFilter", "cc.DropShadowFilter");
}

// Reads and checks the number, then calls a setParameter that does nothing.
int TestFilter_setParameter(lua_State* L) { return setSingleFloat<TestFilter>(L, "TestFilter", "cc.TestFilter"); }
int TestFilter_initSprite(lua_State* L) { return initSpriteOf<TestFilter>(L, "TestFilter", "cc.TestFilter"); }

// cc.SharpenFilter: a number and an integer, or three numbers.
int SharpenFilter_new(lua_State* L) { return newObject<SharpenFilter>(L, "SharpenFilter", "cc.SharpenFilter"); }

// There are two forms: a number and an integer, or three numbers. For (0.5, 3) the first form
// calls setParameter(0.5f, 3).
int SharpenFilter_setParameter(lua_State* L) {
    std::string name = bindingName("SharpenFilter", "setParameter");
    auto* self = static_cast<SharpenFilter*>(checkObject(L, "cc.SharpenFilter", name));
    if (!self) return 0;
    int argc = lua_gettop(L) - 1;
    float v[3] = {0, 0, 0};
    int amount = 0;
    // readFloats with count 1 reads only slot 2, and the integer comes from slot 3.
    if (argc == 2 && readFloats(L, 2, 1, v, name) && luaToInt32(L, 3, &amount, name.c_str())) {
        self->setParameter(v[0], amount);
        return 0;
    }
    if (argc == 3 && readFloats(L, 2, 3, v, name)) {
        self->setParameter(v[0], v[1], v[2]);
        return 0;
    }
    // A failure in either form reports 3 as the expected count.
    return wrongCount(name, argc, 3, binding::Count::Generated);
}

int SharpenFilter_create(lua_State* L) {
    std::string name = bindingName("SharpenFilter", "create");
    binding::checkClassTable(L, "cc.SharpenFilter", name.c_str());
    int argc = lua_gettop(L) - 1;
    float v[3] = {0, 0, 0};
    int amount = 0;
    if (argc == 0) return binding::returnObject(L, SharpenFilter::create(), "cc.SharpenFilter");
    // create takes the same two forms as setParameter, plus no arguments for
    // SharpenFilter::create().
    if (argc == 2 && readFloats(L, 2, 1, v, name) && luaToInt32(L, 3, &amount, name.c_str()))
        return binding::returnObject(L, SharpenFilter::create(v[0], amount), "cc.SharpenFilter");
    if (argc == 3 && readFloats(L, 2, 3, v, name))
        return binding::returnObject(L, SharpenFilter::create(v[0], v[1], v[2]), "cc.SharpenFilter");
    return wrongCount(name, argc, 0, binding::Count::Plain);
}

int SharpenFilter_initSprite(lua_State* L) {
    return initSpriteOf<SharpenFilter>(L, "SharpenFilter", "cc.SharpenFilter");
}

// cc.CustomFilter: the JSON parameter text.
int CustomFilter_new(lua_State* L) { return newObject<CustomFilter>(L, "CustomFilter", "cc.CustomFilter"); }

int CustomFilter_setParameter(lua_State* L) {
    std::string name = bindingName("CustomFilter", "setParameter");
    auto* self = static_cast<CustomFilter*>(checkObject(L, "cc.CustomFilter", name));
    if (!self) return 0;
    int argc = lua_gettop(L) - 1;
    std::string text;
    if (argc != 1 || !luaToStdString(L, 2, &text, name.c_str()))
        return wrongCount(name, argc, 1, binding::Count::Generated);
    // The text is handed over as a C string that stays valid only until this binding returns.
    self->setParameter(text.c_str());
    return 0;
}

int CustomFilter_create(lua_State* L) {
    std::string name = bindingName("CustomFilter", "create");
    binding::checkClassTable(L, "cc.CustomFilter", name.c_str());
    int argc = lua_gettop(L) - 1;
    if (argc == 0) return binding::returnObject(L, CustomFilter::create(), "cc.CustomFilter");
    std::string text;
    // create is given the std::string itself rather than a C string.
    if (argc == 1 && luaToStdString(L, 2, &text, name.c_str()))
        return binding::returnObject(L, CustomFilter::create(text), "cc.CustomFilter");
    return wrongCount(name, argc, 0, binding::Count::Plain);
}

// cc.FilteredSprite: the functions every filtered sprite shares.

FilteredSprite* filteredSelf(lua_State* L, const char* function) {
    // Every instance binding of cc.FilteredSprite checks slot 1 through here, using that
    // function's own name in messages.
    return static_cast<FilteredSprite*>(
        checkObject(L, "cc.FilteredSprite", bindingName("FilteredSprite", function)));
}

int FilteredSprite_getFilters(lua_State* L) {
    FilteredSprite* self = filteredSelf(L, "getFilters");
    if (!self) return 0;
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return wrongCount(bindingName("FilteredSprite", "getFilters"), argc, 0, binding::Count::Generated);
    // The filters are pushed as one table, hence the single result.
    objectVectorToLua(L, self->getFilters());
    return 1;
}

int FilteredSprite_setFilters(lua_State* L) {
    FilteredSprite* self = filteredSelf(L, "setFilters");
    if (!self) return 0;
    std::string name = bindingName("FilteredSprite", "setFilters");
    int argc = lua_gettop(L) - 1;
    // A missing argument or a non-table argument is reported as a wrong count.
    if (argc != 1 || !lua_istable(L, 2)) return wrongCount(name, argc, 1, binding::Count::Generated);
    engine::Vector<Filter*> filters;
    // Only keys 1 up to this length are read; any other keys in the table are ignored.
    const int length = static_cast<int>(lua_objlen(L, 2));
    for (int i = 1; i <= length; ++i) {
        lua_rawgeti(L, 2, i);
        tolua_Error err;
        // tolua's type test pushes values itself: it needs an absolute index.
        const int element = lua_gettop(L);
        // Only filters with a native object; anything else is skipped.
        if (lua_isuserdata(L, element) && tolua_isusertype(L, element, "cc.Filter", 0, &err)) {
            if (auto* filter = static_cast<Filter*>(tolua_tousertype(L, element, nullptr))) filters.pushBack(filter);
        }
        // Popping each element before reading the next keeps the stack height, so each new element
        // again sits at the top.
        lua_pop(L, 1);
    }
    // The vector, which may be empty, goes to the sprite's own setFilters; FilteredSpriteWithOne's
    // version only reports misuse and changes nothing.
    self->setFilters(filters);
    return 0;
}

int FilteredSprite_getFilter(lua_State* L) {
    FilteredSprite* self = filteredSelf(L, "getFilter");
    if (!self) return 0;
    std::string name = bindingName("FilteredSprite", "getFilter");
    int argc = lua_gettop(L) - 1;
    uint32_t index = 0;
    // With no argument the index is 0, and FilteredSpriteWithOne returns its one filter for any
    // index.
    if (argc == 0 || (argc == 1 && luaToUint32(L, 2, &index, name.c_str())))
        return binding::returnObject(L, self->getFilter(index), "cc.Filter");
    return wrongCount(name, argc, 1, binding::Count::Generated);
}

// clearFilter runs the sprite's own override. FilteredSpriteWithOne goes back to the default
// program, and FilteredSpriteWithMulti shows its source again while a running chain goes on.
int FilteredSprite_clearFilter(lua_State* L) {
    FilteredSprite* self = filteredSelf(L, "clearFilter");
    if (!self) return 0;
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return wrongCount(bindingName("FilteredSprite", "clearFilter"), argc, 0, binding::Count::Generated);
    self->clearFilter();
    return 0;
}

int FilteredSprite_setFilter(lua_State* L) {
    FilteredSprite* self = filteredSelf(L, "setFilter");
    if (!self) return 0;
    std::string name = bindingName("FilteredSprite", "setFilter");
    int argc = lua_gettop(L) - 1;
    tolua_Error err;
    // A missing argument, an extra argument or an argument that is not a filter is reported as a
    // wrong count.
    if (argc != 1 || !tolua_isusertype(L, 2, "cc.Filter", 0, &err))
        return wrongCount(name, argc, 1, binding::Count::Generated);
    auto* filter = static_cast<Filter*>(tolua_tousertype(L, 2, nullptr));
    if (!filter) {
        engine::log("Warning: %s argument %d is invalid native object(nullptr)", "", 2);
        return 0;
    }
    // This dispatches to the sprite's override. FilteredSpriteWithOne holds the filter and applies
    // it at once, while FilteredSpriteWithMulti changes nothing.
    self->setFilter(filter);
    return 0;
}

// Registration -----------------------------------------------------------

struct FunctionEntry {
    const char* name;
    lua_CFunction function;
};

// Declares the script type with its base, then opens the class's table and adds each named binding
// to it.
template <class T>
void registerClass(lua_State* L, const char* className, const char* baseType,
                   std::initializer_list<FunctionEntry> functions) {
    // Every class lives in the cc module, so "GrayFilter" becomes "cc.GrayFilter".
    std::string scriptType = std::string("cc.") + className;
    declareScriptClass<T>(L, className, scriptType.c_str(), baseType);
    tolua_beginmodule(L, className);
    for (const FunctionEntry& entry : functions) tolua_function(L, entry.name, entry.function);
    tolua_endmodule(L);
}

// Each single-number class gets new, setParameter and create, with cc.SingleFloatParamFilter as
// its base.
#define FILTER_CLASS_SINGLE_FLOAT(NAME)                                            \
    void register##NAME(lua_State* L) {                                           \
        registerClass<NAME>(L, #NAME, "cc.SingleFloatParamFilter",                \
                            {{"new", NAME##_new},                                 \
                             {"setParameter", NAME##_setParameter},               \
                             {"create", NAME##_create}});                         \
    }
FILTER_CLASS_SINGLE_FLOAT(BrightnessFilter)
FILTER_CLASS_SINGLE_FLOAT(ExposureFilter)
FILTER_CLASS_SINGLE_FLOAT(ContrastFilter)
FILTER_CLASS_SINGLE_FLOAT(GammaFilter)
FILTER_CLASS_SINGLE_FLOAT(HueFilter)
FILTER_CLASS_SINGLE_FLOAT(SaturationFilter)
#undef FILTER_CLASS_SINGLE_FLOAT

void registerFilter(lua_State* L) {
    // cc.Filter sits on cc.Ref and carries the bindings every filter shares; its new makes a bare
    // Filter.
    registerClass<Filter>(L, "Filter", "cc.Ref",
                          {{"new", Filter_new},
                           {"getGLProgramState", Filter_getGLProgramState},
                           {"draw", Filter_draw},
                           {"initSprite", Filter_initSprite},
                           {"getProgram", Filter_getProgram}});
}

void registerRGBFilter(lua_State* L) {
    registerClass<RGBFilter>(L, "RGBFilter", "cc.Filter",
                             {{"new", RGBFilter_new}, {"setParameter", RGBFilter_setParameter}, {"create", RGBFilter_create}});
}

// This class, like cc.BlurBaseFilter, gets only new and setParameter and has no create.
void registerSingleFloatParamFilter(lua_State* L) {
    registerClass<SingleFloatParamFilter>(
        L, "SingleFloatParamFilter", "cc.Filter",
        {{"new", SingleFloatParamFilter_new}, {"setParameter", SingleFloatParamFilter_setParameter}});
}

void registerBlurBaseFilter(lua_State* L) {
    registerClass<BlurBaseFilter>(L, "BlurBaseFilter", "cc.SingleFloatParamFilter",
                                  {{"new", BlurBaseFilter_new}, {"setParameter", BlurBaseFilter_setParameter}});
}

void registerHazeFilter(lua_State* L) {
    registerClass<HazeFilter>(
        L, "HazeFilter", "cc.Filter",
        {{"new", HazeFilter_new}, {"setParameter", HazeFilter_setParameter}, {"create", HazeFilter_create}});
}

void registerGrayFilter(lua_State* L) {
    registerClass<GrayFilter>(
        L, "GrayFilter", "cc.Filter",
        {{"new", GrayFilter_new}, {"setParameter", GrayFilter_setParameter}, {"create", GrayFilter_create}});
}

void registerSepiaFilter(lua_State* L) {
    registerClass<SepiaFilter>(
        L, "SepiaFilter", "cc.Filter",
        {{"new", SepiaFilter_new}, {"setParameter", SepiaFilter_setParameter}, {"create", SepiaFilter_create}});
}

// cc.FilteredSprite has no creators. Its bindings serve every filtered sprite through the sprites'
// virtual overrides.
void registerFilteredSprite(lua_State* L) {
    registerClass<FilteredSprite>(L, "FilteredSprite", "cc.Sprite",
                                  {{"getFilters", FilteredSprite_getFilters},
                                   {"setFilters", FilteredSprite_setFilters},
                                   {"getFilter", FilteredSprite_getFilter},
                                   {"clearFilter", FilteredSprite_clearFilter},
                                   {"setFilter", FilteredSprite_setFilter}});
}

// The variadic tail adds entries after new. HBlurFilter and VBlurFilter get only create, while the
// Gaussian ones also get initSprite.
#define FILTER_CLASS_BLUR(NAME, ...)                                                              \
    void register##NAME(lua_State* L) {                                                          \
        registerClass<NAME>(L, #NAME, "cc.BlurBaseFilter", {{"new", NAME##_new}, __VA_ARGS__});  \
    }
FILTER_CLASS_BLUR(HBlurFilter, {"create", HBlurFilter_create})
FILTER_CLASS_BLUR(VBlurFilter, {"create", VBlurFilter_create})
FILTER_CLASS_BLUR(GaussianHBlurFilter, {"initSprite", GaussianHBlurFilter_initSprite},
                  {"create", GaussianHBlurFilter_create})
FILTER_CLASS_BLUR(GaussianVBlurFilter, {"initSprite", GaussianVBlurFilter_initSprite},
                  {"create", GaussianVBlurFilter_create})
#undef FILTER_CLASS_BLUR

void registerZoomBlurFilter(lua_State* L) {
    // ZoomBlurFilter and MotionBlurFilter sit directly on cc.Filter, not on cc.BlurBaseFilter.
    registerClass<ZoomBlurFilter>(L, "ZoomBlurFilter", "cc.Filter",
                                  {{"new", ZoomBlurFilter_new},
                                   {"setParameter", ZoomBlurFilter_setParameter},
                                   {"create", ZoomBlurFilter_create}});
}

void registerMotionBlurFilter(lua_State* L) {
    registerClass<MotionBlurFilter>(L, "MotionBlurFilter", "cc.Filter",
                                    {{"new", MotionBlurFilter_new},
                                     {"setParameter", MotionBlurFilter_setParameter},
                                     {"initSprite", MotionBlurFilter_initSprite},
                                     {"create", MotionBlurFilter_create}});
}

void registerSharpenFilter(lua_State* L) {
    registerClass<SharpenFilter>(L, "SharpenFilter", "cc.Filter",
                                 {{"new", SharpenFilter_new},
                                  {"setParameter", SharpenFilter_setParameter},
                                  {"initSprite", SharpenFilter_initSprite},
                                  {"create", SharpenFilter_create}});
}

void registerDropShadowFilter(lua_State* L) {
    registerClass<DropShadowFilter>(L, "DropShadowFilter", "cc.Filter",
                                    {{"new", DropShadowFilter_new},
                                     {"setParameter", DropShadowFilter_setParameter},
                                     {"initSprite", DropShadowFilter_initSprite},
                                     {"create", DropShadowFilter_create}});
}

void registerTestFilter(lua_State* L) {
    // Beside the new and create pair from BLUR_BINDINGS, TestFilter registers setParameter and
    // initSprite, with cc.Filter as its base.
    registerClass<TestFilter>(L, "TestFilter", "cc.Filter",
                              {{"new", TestFilter_new},
                               {"setParameter", TestFilter_setParameter},
                               {"initSprite", TestFilter_initSprite},
                               {"create", TestFilter_create}});
}

void registerCustomFilter(lua_State* L) {
    registerClass<CustomFilter>(L, "CustomFilter", "cc.Filter",
                                {{"new", CustomFilter_new},
                                 {"setParameter", CustomFilter_setParameter},
                                 {"create", CustomFilter_create}});
}

// The creators both filtered sprites share: T is the sprite class.
template <class T>
int createSprite(lua_State* L, const char* className, const char* scriptType) {
    // The shared create takes nothing, a file name, or a file name and a rect, and passes them to
    // T's matching create.
    std::string name = bindingName(className, "create");
    binding::checkClassTable(L, scriptType, name.c_str());
    int argc = lua_gettop(L) - 1;
    if (argc == 0) return binding::returnObject(L, T::create(), scriptType);
    std::string file;
    if (argc == 1 && luaToStdString(L, 2, &file, name.c_str()))
        return binding::returnObject(L, T::create(file), scriptType);
    engine::Rect rect;
    // The file name is read again from slot 2 because the one-argument branch read it only when
    // argc was 1.
    if (argc == 2 && luaToStdString(L, 2, &file, name.c_str()) && luaToRect(L, 3, &rect, name.c_str()))
        return binding::returnObject(L, T::create(file, rect), scriptType);
    // Any other count or a failed conversion reports 0 as the expected count, in the plain creator
    // form.
    return wrongCount(name, argc, 0, binding::Count::Plain);
}

// Reads an object argument of `type`; logs and yields null when it is gone.
template <class U>
bool readObject(lua_State* L, int index, const char* type, U** out) {
    // Returns false only when the slot has the wrong type. A right-typed userdata without a native
    // object returns true with out set to null, after logging.
    tolua_Error err;
    if (!tolua_isusertype(L, index, type, 0, &err)) return false;
    *out = static_cast<U*>(tolua_tousertype(L, index, nullptr));
    if (!*out) engine::log("Warning: %s argument %d is invalid native object(nullptr)", "", index);
    return true;
}

template <class T>
int createSpriteWithTexture(lua_State* L, const char* className, const char* scriptType) {
    std::string name = bindingName(className, "createWithTexture");
    binding::checkClassTable(L, scriptType, name.c_str());
    int argc = lua_gettop(L) - 1;
    engine::Texture2D* texture = nullptr;
    // Both counts need a texture in slot 2, and with two arguments slot 3 must convert to a rect.
    if ((argc == 1 || argc == 2) && readObject(L, 2, "cc.Texture2D", &texture)) {
        // A texture whose native object is gone ends the call here.
        if (!texture) return 0;
        if (argc == 1) return binding::returnObject(L, T::createWithTexture(texture), scriptType);
        engine::Rect rect;
        if (luaToRect(L, 3, &rect, name.c_str()))
            return binding::returnObject(L, T::createWithTexture(texture, rect), scriptType);
    }
    // Reports 1 as the expected count in the plain form, including when the rect does not convert.
    return wrongCount(name, argc, 1, binding::Count::Plain);
}

template <class T>
int createSpriteWithSpriteFrame(lua_State* L, const char* className, const char* scriptType) {
    std::string name = bindingName(className, "createWithSpriteFrame");
    binding::checkClassTable(L, scriptType, name.c_str());
    int argc = lua_gettop(L) - 1;
    engine::SpriteFrame* frame = nullptr;
    if (argc == 1 && readObject(L, 2, "cc.SpriteFrame", &frame)) {
        if (!frame) return 0;
        // The frame goes straight to T's creator. FilteredSpriteWithOne gives null for a null
        // frame, but a null frame never reaches it from here.
        return binding::returnObject(L, T::createWithSpriteFrame(frame), scriptType);
    }
    // Failures here use the creator form of the count message.
    return wrongCount(name, argc, 1, binding::Count::Creator);
}

template <class T>
int createSpriteWithSpriteFrameName(lua_State* L, const char* className, const char* scriptType) {
    std::string name = bindingName(className, "createWithSpriteFrameName");
    binding::checkClassTable(L, scriptType, name.c_str());
    int argc = lua_gettop(L) - 1;
    std::string frameName;
    // T's own creator looks the name up; FilteredSpriteWithOne reports an unknown name as misuse.
    if (argc == 1 && luaToStdString(L, 2, &frameName, name.c_str()))
        return binding::returnObject(L, T::createWithSpriteFrameName(frameName), scriptType);
    return wrongCount(name, argc, 1, binding::Count::Creator);
}

// Defines the four creator bindings for one sprite class, each calling that class's static creator
// of the same name.
#define FILTERED_SPRITE_CREATORS(NAME)                                                                             \
    int NAME##_create(lua_State* L) { return createSprite<NAME>(L, #NAME, "cc." #NAME); }                           \
    int NAME##_createWithTexture(lua_State* L) { return createSpriteWithTexture<NAME>(L, #NAME, "cc." #NAME); }      \
    int NAME##_createWithSpriteFrame(lua_State* L) {                                                              \
        return createSpriteWithSpriteFrame<NAME>(L, #NAME, "cc." #NAME);                                          \
    }                                                                                                            \
    int NAME##_createWithSpriteFrameName(lua_State* L) {                                                          \
        return createSpriteWithSpriteFrameName<NAME>(L, #NAME, "cc." #NAME);                                      \
    }
// This macro gives neither sprite class a new; FilteredSpriteWithMulti's new is written out below,
// and FilteredSpriteWithOne registers none.
FILTERED_SPRITE_CREATORS(FilteredSpriteWithOne)
FILTERED_SPRITE_CREATORS(FilteredSpriteWithMulti)
#undef FILTERED_SPRITE_CREATORS

void registerFilteredSpriteWithOne(lua_State* L) {
    // The instance functions dispatch on the sprite's own class.
    registerClass<FilteredSpriteWithOne>(L, "FilteredSpriteWithOne", "cc.FilteredSprite",
                                         {{"setFilters", FilteredSprite_setFilters},
                                          {"getFilter", FilteredSprite_getFilter},
                                          {"clearFilter", FilteredSprite_clearFilter},
                                          {"setFilter", FilteredSprite_setFilter},
                                          {"create", FilteredSpriteWithOne_create},
                                          {"createWithTexture", FilteredSpriteWithOne_createWithTexture},
                                          {"createWithSpriteFrameName", FilteredSpriteWithOne_createWithSpriteFrameName},
                                          {"createWithSpriteFrame", FilteredSpriteWithOne_createWithSpriteFrame}});
}

// cc.FilteredSpriteWithMulti ------------------------------------------------

FilteredSpriteWithMulti* multiSelf(lua_State* L, const char* function) {
    // Works like filteredSelf, but checks slot 1 against cc.FilteredSpriteWithMulti.
    return static_cast<FilteredSpriteWithMulti*>(
        checkObject(L, "cc.FilteredSpriteWithMulti", bindingName("FilteredSpriteWithMulti", function)));
}

int FilteredSpriteWithMulti_new(lua_State* L) {
    std::string name = bindingName("FilteredSpriteWithMulti", "new");
    int argc = lua_gettop(L) - 1;
    if (argc != 0) return wrongCount("FilteredSpriteWithMulti", argc, 0, binding::Count::Generated);
    // The idle defaults, not scheduled: only create schedules the chain.
    auto* sprite = new (std::nothrow) FilteredSpriteWithMulti();
    if (!sprite) return 0;
    sprite->autorelease();
    // This is the sprite's only binding that builds it without a creator.
    return binding::returnObject(L, sprite, "cc.FilteredSpriteWithMulti");
}

// One binding shape serves both object setters: set is the member to call, and type is the script
// type slot 2 must have.
template <class U>
int setMultiObject(lua_State* L, const char* function, const char* type, void (FilteredSpriteWithMulti::*set)(U*)) {
    FilteredSpriteWithMulti* self = multiSelf(L, function);
    if (!self) return 0;
    int argc = lua_gettop(L) - 1;
    U* object = nullptr;
    if (argc != 1 || !readObject(L, 2, type, &object))
        return wrongCount(bindingName("FilteredSpriteWithMulti", function), argc, 1, binding::Count::Generated);
    // A right-typed argument with no native object was already logged by readObject and changes
    // nothing.
    if (object) (self->*set)(object);
    return 0;
}

int FilteredSpriteWithMulti_setTSTexture(lua_State* L) {
    return setMultiObject<engine::Texture2D>(L, "setTSTexture", "cc.Texture2D", &FilteredSpriteWithMulti::setTSTexture);
}

int FilteredSpriteWithMulti_setTSFrame(lua_State* L) {
    return setMultiObject<engine::SpriteFrame>(L, "setTSFrame", "cc.SpriteFrame", &FilteredSpriteWithMulti::setTSFrame);
}

int FilteredSpriteWithMulti_setTSRect(lua_State* L) {
    FilteredSpriteWithMulti* self = multiSelf(L, "setTSRect");
    if (!self) return 0;
    std::string name = bindingName("FilteredSpriteWithMulti", "setTSRect");
    int argc = lua_gettop(L) - 1;
    engine::Rect rect;
    // A missing argument, or one that is not a rect, is reported as a wrong count.
    if (argc != 1 || !luaToRect(L, 2, &rect, name.c_str())) return wrongCount(name, argc, 1, binding::Count::Generated);
    self->setTSRect(rect);
    return 0;
}

// Returns -1 when no arguments were given, and otherwise the result of the logged count message.
int multiGetter(lua_State* L, const char* function) {
    int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return wrongCount(bindingName("FilteredSpriteWithMulti", function), argc, 0, binding::Count::Generated);
    // -1 tells the getter that the count was right.
    return -1;
}

int FilteredSpriteWithMulti_getTSTexture(lua_State* L) {
    FilteredSpriteWithMulti* self = multiSelf(L, "getTSTexture");
    // The getter goes on unless multiGetter's result is 0.
    if (!self || multiGetter(L, "getTSTexture") == 0) return 0;
    return binding::returnObject(L, self->getTSTexture(), "cc.Texture2D");
}

int FilteredSpriteWithMulti_getTSFrame(lua_State* L) {
    FilteredSpriteWithMulti* self = multiSelf(L, "getTSFrame");
    if (!self || multiGetter(L, "getTSFrame") == 0) return 0;
    return binding::returnObject(L, self->getTSFrame(), "cc.SpriteFrame");
}

int FilteredSpriteWithMulti_getTSRect(lua_State* L) {
    FilteredSpriteWithMulti* self = multiSelf(L, "getTSRect");
    if (!self || multiGetter(L, "getTSRect") == 0) return 0;
    // rectToLua pushes the rect as one value, the single result.
    rectToLua(L, self->getTSRect());
    return 1;
}

void registerFilteredSpriteWithMulti(lua_State* L) {
    // clearFilter and setFilter reuse the cc.FilteredSprite bindings. On this class setFilter
    // changes nothing, and clearFilter shows the source again.
    registerClass<FilteredSpriteWithMulti>(
        L, "FilteredSpriteWithMulti", "cc.FilteredSprite",
        {{"new", FilteredSpriteWithMulti_new},
         {"setTSFrame", FilteredSpriteWithMulti_setTSFrame},
         {"setTSTexture", FilteredSpriteWithMulti_setTSTexture},
         {"setTSRect", FilteredSpriteWithMulti_setTSRect},
         {"getTSFrame", FilteredSpriteWithMulti_getTSFrame},
         {"clearFilter", FilteredSprite_clearFilter},
         {"getTSRect", FilteredSpriteWithMulti_getTSRect},
         {"getTSTexture", FilteredSpriteWithMulti_getTSTexture},
         {"setFilter", FilteredSprite_setFilter},
         {"create", FilteredSpriteWithMulti_create},
         {"createWithTexture", FilteredSpriteWithMulti_createWithTexture},
         {"createWithSpriteFrameName", FilteredSpriteWithMulti_createWithSpriteFrameName},
         {"createWithSpriteFrame", FilteredSpriteWithMulti_createWithSpriteFrame}});
}

// cc.MaskFilter ---------------------------------------------------------------

MaskFilter* maskSelf(lua_State* L, const char* function) {
    // Checks slot 1 against cc.MaskFilter, the same way the sprite helpers do.
    return static_cast<MaskFilter*>(checkObject(L, "cc.MaskFilter", bindingName("MaskFilter", function)));
}

int MaskFilter_new(lua_State* L) { return newObject<MaskFilter>(L, "MaskFilter", "cc.MaskFilter"); }

int MaskFilter_setParameter(lua_State* L) {
    MaskFilter* self = maskSelf(L, "setParameter");
    if (!self) return 0;
    std::string name = bindingName("MaskFilter", "setParameter");
    int argc = lua_gettop(L) - 1;
    std::string mask;
    if (argc != 1 || !luaToStdString(L, 2, &mask, name.c_str()))
        return wrongCount(name, argc, 1, binding::Count::Generated);
    // Only records the name; nothing is loaded until initSprite.
    self->setParameter(mask);
    return 0;
}

int MaskFilter_setIsSpriteFrame(lua_State* L) {
    MaskFilter* self = maskSelf(L, "setIsSpriteFrame");
    if (!self) return 0;
    std::string name = bindingName("MaskFilter", "setIsSpriteFrame");
    int argc = lua_gettop(L) - 1;
    bool isFrame = false;
    if (argc != 1 || !luaToBoolean(L, 2, &isFrame, name.c_str()))
        return wrongCount(name, argc, 1, binding::Count::Generated);
    // This decides whether initSprite looks the name up in the frame cache or loads it as an image
    // file.
    self->setIsSpriteFrame(isFrame);
    return 0;
}

// Each call renders the mask again and replaces the sprite's texture.
int MaskFilter_initSprite(lua_State* L) { return initSpriteOf<MaskFilter>(L, "MaskFilter", "cc.MaskFilter"); }

int MaskFilter_create(lua_State* L) {
    std::string name = bindingName("MaskFilter", "create");
    binding::checkClassTable(L, "cc.MaskFilter", name.c_str());
    int argc = lua_gettop(L) - 1;
    // No arguments give a filter with an empty mask name that is read as a file name.
    if (argc == 0) return binding::returnObject(L, MaskFilter::create(), "cc.MaskFilter");
    std::string file;
    if (argc == 1 && luaToStdString(L, 2, &file, name.c_str()))
        return binding::returnObject(L, MaskFilter::create(file), "cc.MaskFilter");
    return wrongCount(name, argc, 0, binding::Count::Plain);
}

int MaskFilter_createWithSpriteFrameName(lua_State* L) {
    std::string name = bindingName("MaskFilter", "createWithSpriteFrameName");
    binding::checkClassTable(L, "cc.MaskFilter", name.c_str());
    int argc = lua_gettop(L) - 1;
    std::string frameName;
    if (argc == 1 && luaToStdString(L, 2, &frameName, name.c_str()))
        return binding::returnObject(L, MaskFilter::createWithSpriteFrameName(frameName), "cc.MaskFilter");
    // Uses the creator form of the count message, with 1 expected.
    return wrongCount(name, argc, 1, binding::Count::Creator);
}

void registerMaskFilter(lua_State* L) {
    registerClass<MaskFilter>(L, "MaskFilter", "cc.Filter",
                              {{"new", MaskFilter_new},
                               {"setParameter", MaskFilter_setParameter},
                               {"initSprite", MaskFilter_initSprite},
                               {"setIsSpriteFrame", MaskFilter_setIsSpriteFrame},
                               {"create", MaskFilter_create},
                               {"createWithSpriteFrameName", MaskFilter_createWithSpriteFrameName}});
}

}  // namespace

int registerFilterScriptClasses(lua_State* L) {
    // Sets up tolua on this state before any module is declared.
    tolua_open(L);
    // Declares the cc module and then opens it, so every class registered below lands in cc.
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    // The fixed order of the family; each class declares its base first.
    registerFilteredSprite(L);
    registerFilter(L);
    registerRGBFilter(L);
    registerTestFilter(L);
    registerZoomBlurFilter(L);
    registerMotionBlurFilter(L);
    registerFilteredSpriteWithMulti(L);
    registerMaskFilter(L);
    registerDropShadowFilter(L);
    // cc.SingleFloatParamFilter comes before cc.BlurBaseFilter and the six single-number classes
    // that name it as base. cc.BlurBaseFilter in turn comes before the four blur classes on it.
    registerSingleFloatParamFilter(L);
    registerBlurBaseFilter(L);
    registerGaussianHBlurFilter(L);
    registerExposureFilter(L);
    registerSharpenFilter(L);
    registerHBlurFilter(L);
    registerBrightnessFilter(L);
    registerSaturationFilter(L);
    registerHueFilter(L);
    registerContrastFilter(L);
    registerHazeFilter(L);
    registerFilteredSpriteWithOne(L);
    registerGrayFilter(L);
    registerGaussianVBlurFilter(L);
    registerCustomFilter(L);
    registerSepiaFilter(L);
    registerVBlurFilter(L);
    registerGammaFilter(L);
    // Closes cc, balancing the tolua_beginmodule above.
    tolua_endmodule(L);
    return 1;
}
