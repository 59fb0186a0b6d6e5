#pragma once
// Script functions built from C++ signatures, so that most rows of a class's
// function table read
//
//     {"setPosition", bind<&Node::setPosition>},
//     {"create", bindClass<&Node::create>},
//     {"setPosition", forms<Method<Vec2XY>, Method<Vec2Table>>},
//
// bind<F>        a member function; argument 1 is self (of the class or a
//                subclass), then the C++ arguments in order.
// bindClass<F>   a static function, called on the class table with a colon.
// bindSelf<F>    a free function whose first parameter is self (an adapter
//                for a default argument or a small computation).
// bindNoResult<F> a member without a result that answers nothing.
// forms<...>     several forms of one script function, tried in order: the
//                first whose argument count and argument types fit runs.
//
// Every form tests self first ("invalid 'cobj' ..." when the object is
// gone), then the argument count, then each argument's type, reads every
// argument before it calls into the engine, and pushes the result; a member
// without a result returns self. Overloaded members are picked with
// Method/ConstMethod casts: bind<ConstMethod<Node, Vec2, const Vec2&>(&Node::convertToWorldSpace)>.
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "src/script-runtime/binding/BindSite.h"
#include "src/script-runtime/binding/BindTypes.h"
#include "src/script-runtime/binding/ClassRegistrar.h"

// The glue between a row and its C++ function is a handful of Lua API calls;
// it is inlined into each bound function, which is one C function per row.
#define BIND_INLINE inline __attribute__((always_inline))

namespace engine {
namespace lua {

template <class C, class R, class... A>
using Method = R (C::*)(A...);
template <class C, class R, class... A>
using ConstMethod = R (C::*)(A...) const;

namespace detail {

template <class T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

// Tests argument `index` of type A with the binding runtime's test, which
// names what failed; raises on failure.
template <class A>
void raiseIfNot(lua_State* L, int index) {
    tolua_Error err;
    if (!Arg<Bare<A>>::test(L, index, &err)) raiseArgumentError(L, &err);
}

// Reads every argument (from position 2 on) into `values`; false, nothing
// raised, at the first one that does not fit.
template <class... A, size_t... I>
BIND_INLINE bool getArguments(lua_State* L, std::tuple<Bare<A>...>& values, std::index_sequence<I...>) {
    (void)L;
    return (Arg<Bare<A>>::get(L, 2 + static_cast<int>(I), &std::get<I>(values)) && ...);
}

// After getArguments failed: the runtime's tests find the first argument
// that does not fit and raise its error.
template <class... A, size_t... I>
void raiseArgumentErrors(lua_State* L, std::index_sequence<I...>) {
    (void)L;
    (raiseIfNot<A>(L, 2 + static_cast<int>(I)), ...);
}

// Returns self after a member without a result. A handler that ran during the
// call may have emptied this function's stack: then self is pushed again
// while the engine still has it (the call may have destroyed it).
template <class C>
BIND_INLINE int returnSelf(lua_State* L, C* self, void* box, unsigned int objectId) {
    if (lua_gettop(L) >= 1 && lua_touserdata(L, 1) == box) {
        lua_settop(L, 1);
        return 1;
    }
    if constexpr (std::is_base_of<Ref, C>::value) {
        if (!objectStillExists(L, objectId)) return 0;
    }
    Push<C*>::push(L, self);
    return 1;
}

template <class C>
BIND_INLINE unsigned int objectIdOf(C* self) {
    if constexpr (std::is_base_of<Ref, C>::value) {
        return self->_ID;
    } else {
        return 0;
    }
}

// A function of self: a member function (const or not) or a free function
// whose first parameter is self; std::invoke calls either.
template <class C, class R, class... A>
struct SelfCallForm {
    static constexpr int arity = static_cast<int>(sizeof...(A));
    using Self = C;
    using Values = std::tuple<Bare<A>...>;

    // Calls when every argument fits; -1 (nothing raised, nothing called) when not.
    template <class F>
    BIND_INLINE static int tryCall(lua_State* L, F function, C* self, void* box) {
        Values values;
        if (!getArguments<A...>(L, values, std::index_sequence_for<A...>{})) return -1;
        return invoke(L, function, self, box, values, std::index_sequence_for<A...>{});
    }

    template <class F>
    BIND_INLINE static int call(lua_State* L, F function, C* self, void* box) {
        int results = tryCall(L, function, self, box);
        if (results < 0) raiseArgumentErrors<A...>(L, std::index_sequence_for<A...>{});
        return results < 0 ? 0 : results;
    }

    BIND_INLINE static void raiseErrors(lua_State* L) { raiseArgumentErrors<A...>(L, std::index_sequence_for<A...>{}); }

    template <class F, size_t... I>
    BIND_INLINE static int invoke(lua_State* L, F function, C* self, void* box, Values& values,
                                  std::index_sequence<I...>) {
        if constexpr (std::is_void<R>::value) {
            unsigned int id = objectIdOf(self);
            std::invoke(function, self, std::get<I>(values)...);
            return returnSelf(L, self, box, id);
        } else {
            Push<Bare<R>>::push(L, std::invoke(function, self, std::get<I>(values)...));
            return 1;
        }
    }
};

template <class Signature>
struct Form;
template <class C, class R, class... A>
struct Form<R (C::*)(A...)> : SelfCallForm<C, R, A...> {};
template <class C, class R, class... A>
struct Form<R (C::*)(A...) const> : SelfCallForm<C, R, A...> {};

template <class Signature>
struct SelfForm;
template <class C, class R, class... A>
struct SelfForm<R (*)(C*, A...)> : SelfCallForm<C, R, A...> {};

// A static function called on the class table.
template <class Signature>
struct ClassForm;
template <class R, class... A>
struct ClassForm<R (*)(A...)> {
    static constexpr int arity = static_cast<int>(sizeof...(A));
    using Values = std::tuple<Bare<A>...>;

    template <class F>
    BIND_INLINE static int tryCall(lua_State* L, F function) {
        Values values;
        if (!getArguments<A...>(L, values, std::index_sequence_for<A...>{})) return -1;
        return invoke(L, function, values, std::index_sequence_for<A...>{});
    }

    template <class F>
    BIND_INLINE static int call(lua_State* L, F function) {
        int results = tryCall(L, function);
        if (results < 0) raiseArgumentErrors<A...>(L, std::index_sequence_for<A...>{});
        return results < 0 ? 0 : results;
    }

    BIND_INLINE static void raiseErrors(lua_State* L) { raiseArgumentErrors<A...>(L, std::index_sequence_for<A...>{}); }

    template <class F, size_t... I>
    BIND_INLINE static int invoke(lua_State* L, F function, Values& values, std::index_sequence<I...>) {
        if constexpr (std::is_void<R>::value) {
            function(std::get<I>(values)...);
            return 0;
        } else {
            Push<Bare<R>>::push(L, function(std::get<I>(values)...));
            return 1;
        }
    }
};

}  // namespace detail

namespace detail {

// One form of a function of self, `Shape` telling how to call F.
template <class Shape, auto F>
struct SelfFunction {
    using Self = typename Shape::Self;
    static constexpr int arity = Shape::arity;
    BIND_INLINE static int tryCall(lua_State* L, Self* self, void* box) { return Shape::tryCall(L, F, self, box); }
    BIND_INLINE static void raiseErrors(lua_State* L) { Shape::raiseErrors(L); }
};

}  // namespace detail

/// One form of a member function (for forms<...>).
template <auto F>
struct Member : detail::SelfFunction<detail::Form<decltype(F)>, F> {};

/// One form of a free function with self first (for forms<...>).
template <auto F>
struct WithSelf : detail::SelfFunction<detail::SelfForm<decltype(F)>, F> {};

/// One form of a class function (for classForms<...>).
template <auto F>
struct OnClass {
    using Shape = detail::ClassForm<decltype(F)>;
    static constexpr int arity = Shape::arity;
    BIND_INLINE static int tryCall(lua_State* L) { return Shape::tryCall(L, F); }
    BIND_INLINE static void raiseErrors(lua_State* L) { Shape::raiseErrors(L); }
};

namespace detail {

// Marks a bound function as one that checks itself (ClassIdentity.h), once
// per function, before the program's registrations run.
template <lua_CFunction Body>
struct SelfChecking {
    static inline const bool marked = (toluafix_mark_self_checking(Body), true);
};

// The check every bound function begins with: its class table still holds
// it (a function made outside a class table has no record and nothing to
// check).
template <lua_CFunction Body>
BIND_INLINE bool held(lua_State* L, const ClassFunctionRecord* record) {
    (void)SelfChecking<Body>::marked;
    return !record || toluafix_class_function_held(L, record) || toluafix_stale_pass(record);
}

}  // namespace detail

// Begins each bound function: a function whose class table no longer holds
// it hands the call on.
#define BIND_BEGIN(L, body, record)                                                     \
    const ClassFunctionRecord* record = toluafix_class_function_record(L);            \
    if (__builtin_expect(!detail::held<body>(L, record), 0)) return toluafix_stale_class_call(L, record)

namespace detail {

// The bound function `Body` of one form of a function of self, `Shape`
// telling how to call F: the check, self, the count, the call.
template <class Shape, auto F, lua_CFunction Body>
BIND_INLINE int callOneForm(lua_State* L) {
    BIND_BEGIN(L, Body, record);
    void* box = nullptr;
    auto* self = static_cast<typename Shape::Self*>(selfPointer(L, record, &box));
    int argc = lua_gettop(L) - 1;
    if (argc != Shape::arity) return raiseArgumentCount(L, argc, Shape::arity);
    return Shape::call(L, F, self, box);
}

}  // namespace detail

template <auto F>
int bind(lua_State* L) {
    return detail::callOneForm<detail::Form<decltype(F)>, F, &bind<F>>(L);
}

template <auto F>
int bindSelf(lua_State* L) {
    return detail::callOneForm<detail::SelfForm<decltype(F)>, F, &bindSelf<F>>(L);
}

/// A member without a result whose script function answers nothing (not
/// self), for the functions that have always answered nothing.
template <auto F>
int bindNoResult(lua_State* L) {
    (void)detail::SelfChecking<&bindNoResult<F>>::marked;
    bind<F>(L);
    return 0;
}

template <auto F>
int bindClass(lua_State* L) {
    using Shape = detail::ClassForm<decltype(F)>;
    BIND_BEGIN(L, &bindClass<F>, record);
    (void)record;
    checkClassArgument(L);
    int argc = lua_gettop(L) - 1;
    if (argc != Shape::arity) return raiseArgumentCount(L, argc, Shape::arity);
    return Shape::call(L, F);
}

namespace detail {

template <class First, class... Rest>
struct FirstOf {
    using type = First;
};

// The first form of the same count whose arguments fit; else the first form
// of that count raises its type error; else the count error names the first
// form.
template <class Self, class... Forms>
BIND_INLINE int dispatchForms(lua_State* L, Self* self, void* box) {
    int argc = lua_gettop(L) - 1;
    int result = -1;
    bool counted = false;
    ((Forms::arity == argc
          ? (counted = true, result = Forms::tryCall(L, static_cast<typename Forms::Self*>(self), box), result >= 0)
          : false) ||
     ...);
    if (result >= 0) return result;
    if (counted) {
        bool raised = false;
        ((!raised && Forms::arity == argc ? (Forms::raiseErrors(L), raised = true) : false), ...);
    }
    return raiseArgumentCount(L, argc, FirstOf<Forms...>::type::arity);
}

template <class... Forms>
BIND_INLINE int dispatchClassForms(lua_State* L) {
    int argc = lua_gettop(L) - 1;
    int result = -1;
    bool counted = false;
    ((Forms::arity == argc ? (counted = true, result = Forms::tryCall(L), result >= 0) : false) || ...);
    if (result >= 0) return result;
    if (counted) {
        bool raised = false;
        ((!raised && Forms::arity == argc ? (Forms::raiseErrors(L), raised = true) : false), ...);
    }
    return raiseArgumentCount(L, argc, FirstOf<Forms...>::type::arity);
}

}  // namespace detail

/// Several forms of one member script function (Member<...> or WithSelf<...>).
template <class... Forms>
int forms(lua_State* L) {
    using Self = typename detail::FirstOf<Forms...>::type::Self;
    BIND_BEGIN(L, &forms<Forms...>, record);
    void* box = nullptr;
    auto* self = static_cast<Self*>(selfPointer(L, record, &box));
    return detail::dispatchForms<Self, Forms...>(L, self, box);
}

/// Several forms of one class function (OnClass<...>).
template <class... Forms>
int classForms(lua_State* L) {
    BIND_BEGIN(L, &classForms<Forms...>, record);
    (void)record;
    checkClassArgument(L);
    return detail::dispatchClassForms<Forms...>(L);
}

}  // namespace lua
}  // namespace engine
