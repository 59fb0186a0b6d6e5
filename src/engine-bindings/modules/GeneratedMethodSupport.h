#pragma once
// The frame of a generated method of the skeleton and studio classes: the
// self test, the argument count and the argument readers, with the texts
// the generated bindings raise:
//   "#ferror in function 'lua_engine_<Class>_<method>'."   (self or argument type)
//   "invalid 'cobj' in function 'lua_engine_<Class>_<method>'"
//   "<script type>:<method> has wrong number of arguments: <n>, was expecting <m> \n"
//
//   int lua_setMix(lua_State* L) {
//       GeneratedCall call(L, "sp.SkeletonAnimation", "setMix", 3);
//       auto* self = call.self<spine::SkeletonAnimation>();
//       std::string from = call.string(2), to = call.string(3);
//       float duration = call.number(4);
//       self->setMix(from, to, duration);
//       return call.returnSelf();
//   }
#include <string>

#include <tolua++.h>

#include "engine/base/Ref.h"
#include "src/script-runtime/CallingConvention.h"

namespace modules {

using namespace binding;

class GeneratedCall {
public:
    /// Checks self (argument 1) and that `minArgs` to `maxArgs` arguments
    /// follow (maxArgs < 0: exactly minArgs). Raises on failure.
    GeneratedCall(lua_State* L, const char* type, const char* method, int minArgs, int maxArgs = -1);

    int argc() const { return _argc; }
    template <class T>
    T* self() const {
        return static_cast<T*>(_self);
    }

    // Readers of argument `lo` (2 is the first after self); each raises the
    // type error when the argument has another type.
    std::string string(int lo) const;
    float number(int lo) const;
    int integer(int lo) const;
    bool boolean(int lo) const;

    /// Leaves self as the one result. Self must be an engine object (Ref).
    int returnSelf() const;

private:
    lua_State* _L;
    std::string _type;
    std::string _bindingName;
    void* _self = nullptr;
    int _argc = 0;
};

}  // namespace modules
