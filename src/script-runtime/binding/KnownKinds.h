#pragma once
// Answers of the class tests remembered by metatable address, so that a
// script call on an object whose metatable passed before tests its self
// with two pointer comparisons and no table lookup.
//
// A class's kinds set only grows (classes are declared, never removed), so
// a metatable that once was a kind of a class stays one while its Lua state
// lives; only a "yes" is remembered. A metatable's address can come back
// for another table once its state is closed: closing a state that holds
// kinds sets moves the epoch on (ClassIdentity.cpp), which forgets every
// answer. The memory is per thread, as Lua states are used by one thread
// at a time.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include <tolua++.h>

namespace engine {
namespace lua {
namespace known_kinds {

struct Answer {
    const void* key;        // what stands for the class (a name's or a site's address)
    const void* metatable;  // a metatable that is a kind of it
    unsigned epoch;
};

constexpr size_t kSlots = 256;

/// Starts at 1, so that the zeroed slots of a new thread answer nothing.
inline std::atomic<unsigned> epoch{1};
// Initial-exec: every program links this statically, so the slots are
// reached through the thread pointer without a call.
inline thread_local Answer answers[kSlots] __attribute__((tls_model("initial-exec")));

__attribute__((always_inline)) inline size_t slotOf(const void* key, const void* metatable) {
    auto mixed = reinterpret_cast<uintptr_t>(key) ^ (reinterpret_cast<uintptr_t>(metatable) >> 3);
    return (mixed ^ (mixed >> 9)) & (kSlots - 1);
}

__attribute__((always_inline)) inline bool known(const void* key, const void* metatable) {
    const Answer& answer = answers[slotOf(key, metatable)];
    return answer.metatable == metatable && answer.key == key &&
           answer.epoch == epoch.load(std::memory_order_relaxed);
}

inline void remember(const void* key, const void* metatable) {
    answers[slotOf(key, metatable)] = {key, metatable, epoch.load(std::memory_order_relaxed)};
}

/// Forgets every thread's answers: a state with kinds sets is closing.
inline void forgetAll() { epoch.fetch_add(1, std::memory_order_relaxed); }

}  // namespace known_kinds

/// Whether the userdata at `index` (positive) wears a metatable already
/// known to be a kind of the class `key` stands for; `metatable` gets that
/// metatable's address (null for anything but a userdata with one), to
/// remember after a slower test said yes.
__attribute__((always_inline)) inline bool isRememberedKind(lua_State* L, int index, const void* key, const void** metatable) {
    *metatable = nullptr;
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return false;
    *metatable = lua_topointer(L, -1);
    lua_pop(L, 1);
    return known_kinds::known(key, *metatable);
}

}  // namespace lua
}  // namespace engine
