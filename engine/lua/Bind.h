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

#include "engine/lua/BindSite.h"
#include "engine/lua/BindTypes.h"

namespace engine {
namespace lua {

template <class C, class R, class... A>
using Method = R (C::*)(A...);
template <class C, class R, class... A>
using ConstMethod = R (C::*)(A...) const;

namespace detail {

template <class T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

// Tests argument `index` of type A; false without raising when `raise` is false.
template <class A>
bool testArgument(lua_State* L, int index, bool raise) {
    tolua_Error err;
    if (Arg<Bare<A>>::test(L, index, &err)) return true;
    if (raise) raiseArgumentError(L, &err);
    return false;
}

template <class... A, size_t... I>
bool testArguments(lua_State* L, int first, bool raise, std::index_sequence<I...>) {
    (void)L, (void)first, (void)raise;  // unused without arguments
    return (testArgument<A>(L, first + static_cast<int>(I), raise) && ...);
}

// Returns self after a member without a result. A handler that ran during the
// call may have emptied this function's stack: then self is pushed again
// while the engine still has it (the call may have destroyed it).
template <class C>
int returnSelf(lua_State* L, C* self, void* box, unsigned int objectId) {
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
unsigned int objectIdOf(C* self) {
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

    static bool fits(lua_State* L) {
        return testArguments<A...>(L, 2, false, std::index_sequence_for<A...>{});
    }

    template <class F>
    static int call(lua_State* L, F function, C* self) {
        testArguments<A...>(L, 2, true, std::index_sequence_for<A...>{});
        return invoke(L, function, self, std::index_sequence_for<A...>{});
    }

    // After fits(): the arguments are known to pass.
    template <class F>
    static int callTested(lua_State* L, F function, C* self) {
        return invoke(L, function, self, std::index_sequence_for<A...>{});
    }

    template <class F, size_t... I>
    static int invoke(lua_State* L, F function, C* self, std::index_sequence<I...>) {
        if constexpr (std::is_void<R>::value) {
            void* box = lua_touserdata(L, 1);
            unsigned int id = objectIdOf(self);
            std::invoke(function, self, Arg<Bare<A>>::read(L, 2 + static_cast<int>(I))...);
            return returnSelf(L, self, box, id);
        } else {
            Push<Bare<R>>::push(L, std::invoke(function, self, Arg<Bare<A>>::read(L, 2 + static_cast<int>(I))...));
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

    static bool fits(lua_State* L) {
        return testArguments<A...>(L, 2, false, std::index_sequence_for<A...>{});
    }

    template <class F>
    static int call(lua_State* L, F function) {
        testArguments<A...>(L, 2, true, std::index_sequence_for<A...>{});
        return invoke(L, function, std::index_sequence_for<A...>{});
    }

    template <class F>
    static int callTested(lua_State* L, F function) {
        return invoke(L, function, std::index_sequence_for<A...>{});
    }

    template <class F, size_t... I>
    static int invoke(lua_State* L, F function, std::index_sequence<I...>) {
        if constexpr (std::is_void<R>::value) {
            function(Arg<Bare<A>>::read(L, 2 + static_cast<int>(I))...);
            return 0;
        } else {
            Push<Bare<R>>::push(L, function(Arg<Bare<A>>::read(L, 2 + static_cast<int>(I))...));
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
    static bool fits(lua_State* L) { return Shape::fits(L); }
    static int call(lua_State* L, Self* self) { return Shape::call(L, F, self); }
    static int callTested(lua_State* L, Self* self) { return Shape::callTested(L, F, self); }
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
    static bool fits(lua_State* L) { return Shape::fits(L); }
    static int call(lua_State* L) { return Shape::call(L, F); }
    static int callTested(lua_State* L) { return Shape::callTested(L, F); }
};

template <auto F>
int bind(lua_State* L) {
    using Shape = detail::Form<decltype(F)>;
    auto* self = static_cast<typename Shape::Self*>(selfPointer(L));
    int argc = lua_gettop(L) - 1;
    if (argc != Shape::arity) return raiseArgumentCount(L, argc, Shape::arity);
    return Shape::call(L, F, self);
}

template <auto F>
int bindSelf(lua_State* L) {
    using Shape = detail::SelfForm<decltype(F)>;
    auto* self = static_cast<typename Shape::Self*>(selfPointer(L));
    int argc = lua_gettop(L) - 1;
    if (argc != Shape::arity) return raiseArgumentCount(L, argc, Shape::arity);
    return Shape::call(L, F, self);
}

template <auto F>
int bindClass(lua_State* L) {
    using Shape = detail::ClassForm<decltype(F)>;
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

// The first form of the same count whose types fit; else the first form of
// that count raises its type error; else the count error names the first form.
template <class Self, class... Forms>
int dispatchForms(lua_State* L, Self* self) {
    int argc = lua_gettop(L) - 1;
    int result = -1;
    ((result < 0 && Forms::arity == argc && Forms::fits(L)
          ? (result = Forms::callTested(L, static_cast<typename Forms::Self*>(self)), true)
          : false) ||
     ...);
    if (result >= 0) return result;
    ((result < 0 && Forms::arity == argc ? (result = Forms::call(L, static_cast<typename Forms::Self*>(self)), true)
                                         : false) ||
     ...);
    if (result >= 0) return result;
    return raiseArgumentCount(L, argc, FirstOf<Forms...>::type::arity);
}

template <class... Forms>
int dispatchClassForms(lua_State* L) {
    int argc = lua_gettop(L) - 1;
    int result = -1;
    ((result < 0 && Forms::arity == argc && Forms::fits(L) ? (result = Forms::callTested(L), true) : false) || ...);
    if (result >= 0) return result;
    ((result < 0 && Forms::arity == argc ? (result = Forms::call(L), true) : false) || ...);
    if (result >= 0) return result;
    return raiseArgumentCount(L, argc, FirstOf<Forms...>::type::arity);
}

}  // namespace detail

/// Several forms of one member script function (Member<...> or WithSelf<...>).
template <class... Forms>
int forms(lua_State* L) {
    using Self = typename detail::FirstOf<Forms...>::type::Self;
    auto* self = static_cast<Self*>(selfPointer(L));
    return detail::dispatchForms<Self, Forms...>(L, self);
}

/// Several forms of one class function (OnClass<...>).
template <class... Forms>
int classForms(lua_State* L) {
    checkClassArgument(L);
    return detail::dispatchClassForms<Forms...>(L);
}

}  // namespace lua
}  // namespace engine
