#include "src/script-runtime/RunningThread.h"

#include <vector>

#include "src/script-runtime/ProtectedCall.h"

namespace engine {
namespace {

// One resume in progress: `resumer` runs the library's resume on `resumed`.
struct Resume {
    lua_State* resumer;
    lua_State* resumed;
};

std::vector<Resume> s_resumes;   // in the order they began (they nest)
lua_CFunction s_libraryResume = nullptr;

// Keeps the record for exactly as long as the resume runs (a Lua error
// unwinds through it as a C++ exception).
class ResumeRecord {
public:
    ResumeRecord(lua_State* resumer, lua_State* resumed) { s_resumes.push_back({resumer, resumed}); }
    ~ResumeRecord() { s_resumes.pop_back(); }
    ResumeRecord(const ResumeRecord&) = delete;
    ResumeRecord& operator=(const ResumeRecord&) = delete;
};

// coroutine.resume(co, ...): the library's resume (upvalue 1), recorded.
int recordedResume(lua_State* L) {
    lua_State* co = lua_tothread(L, 1);
    ResumeRecord record(L, co);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    if (!lua_toboolean(L, 1) && lua_gettop(L) >= 2) {
        lua_settop(L, 2);
        fixResumeError(L, co);
    }
    return lua_gettop(L);
}

// The function that coroutine.wrap returns: resumes its coroutine (upvalue
// 1) through the recorded resume (upvalue 2) and raises the coroutine's
// error, with the caller's position, as the library's wrap does.
int wrappedCoroutine(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    if (!lua_toboolean(L, 1)) {
        lua_settop(L, 2);
        if (lua_isstring(L, 2)) {
            luaL_where(L, 1);
            lua_insert(L, -2);
            lua_concat(L, 2);
        }
        return lua_error(L);
    }
    lua_remove(L, 1);
    return lua_gettop(L);
}

// coroutine.wrap(f): upvalue 1 is coroutine.create, upvalue 2 the recorded resume.
int recordedWrap(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_settop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 1, 1);
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushcclosure(L, wrappedCoroutine, 2);
    return 1;
}

// True when the function that runs on `L` now is the library's resume.
bool resumesNow(lua_State* L) {
    lua_Debug ar;
    if (!lua_getstack(L, 0, &ar) || !lua_getinfo(L, "f", &ar)) return false;
    bool resuming = lua_iscfunction(L, -1) && lua_tocfunction(L, -1) == s_libraryResume;
    lua_pop(L, 1);
    return resuming;
}

}  // namespace

void trackCoroutines(lua_State* L) {
    lua_getglobal(L, "coroutine");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, "resume");
    if (!lua_iscfunction(L, -1)) {
        lua_pop(L, 2);
        return;
    }
    s_libraryResume = lua_tocfunction(L, -1);
    lua_pushcclosure(L, recordedResume, 1);  // coroutine recordedResume
    lua_getfield(L, -2, "create");
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, recordedWrap, 2);  // coroutine recordedResume recordedWrap
    lua_setfield(L, -3, "wrap");
    lua_setfield(L, -2, "resume");
    lua_pop(L, 1);
}

lua_State* runningThread(lua_State* L) {
    while (L && resumesNow(L)) {
        lua_State* next = nullptr;
        for (auto it = s_resumes.rbegin(); it != s_resumes.rend(); ++it) {
            if (it->resumer == L) {
                next = it->resumed;
                break;
            }
        }
        if (!next || next == L) break;
        L = next;
    }
    return L;
}

bool isRunning(lua_State* L) {
    lua_Debug ar;
    return L && lua_getstack(L, 0, &ar) != 0;
}

}  // namespace engine
