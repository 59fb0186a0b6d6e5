// Hooks: trace, update, commit, rollback, progress and busy handlers. Each is
// installed with (fn, udata) and removed by a missing or nil fn; a new one
// replaces the old. A truthy result (0 included, as Lua counts it) vetoes a
// commit, interrupts a query, or retries a busy lock. An error counts as
// "go on" for trace, update, commit and rollback hooks, and as "stop" for
// progress and busy handlers; it is logged once the call that ran the hook
// ends.
#include "lua-modules/sqlite/Lsqlite3.h"

namespace lsqlite3 {

namespace {

enum HookKind { kTrace, kUpdate, kCommit, kRollback, kProgress, kBusy };

const char* const kSlots[] = {"trace", "update", "commit", "rollback", "progress", "busy"};
// As the log names them.
const char* const kKinds[] = {"trace",         "update hook",      "commit hook",
                              "rollback hook", "progress handler", "busy handler"};

struct HookCall {
    Connection* conn;
    HookKind kind;
    const char* text = nullptr; // SQL of trace
    int op = 0;                 // update: operation, database and table names, row id
    const char* database = nullptr;
    const char* table = nullptr;
    sqlite3_int64 rowid = 0;
    int tries = 0; // busy
    bool truthy = false;
};

// Protected: fn(udata, ...) of the hook, keeping the truth of its result.
int hookBody(lua_State* L)
{
    auto* call = static_cast<HookCall*>(lua_touserdata(L, 1));
    pushConnectionData(L, *call->conn);
    lua_getfield(L, -1, kSlots[call->kind]);
    if (!lua_istable(L, -1))
        return 0;
    const int record = lua_gettop(L);
    lua_rawgeti(L, record, 1);
    lua_rawgeti(L, record, 2);
    int args = 1;
    switch (call->kind) {
    case kTrace:
        lua_pushstring(L, call->text);
        args = 2;
        break;
    case kUpdate:
        lua_pushinteger(L, call->op);
        lua_pushstring(L, call->database);
        lua_pushstring(L, call->table);
        lua_pushnumber(L, static_cast<lua_Number>(call->rowid));
        args = 5;
        break;
    case kBusy:
        lua_pushinteger(L, call->tries);
        args = 2;
        break;
    default:
        break;
    }
    lua_call(L, args, 1);
    call->truthy = lua_toboolean(L, -1) != 0;
    return 0;
}

bool run(HookCall& call)
{
    return runCallback(*call.conn, hookBody, &call, kKinds[call.kind]);
}

void traceHook(void* conn, const char* sql)
{
    HookCall call{static_cast<Connection*>(conn), kTrace};
    call.text = sql;
    run(call);
}

void updateHook(void* conn, int op, const char* database, const char* table, sqlite3_int64 rowid)
{
    HookCall call{static_cast<Connection*>(conn), kUpdate};
    call.op = op;
    call.database = database;
    call.table = table;
    call.rowid = rowid;
    run(call);
}

int commitHook(void* conn)
{
    HookCall call{static_cast<Connection*>(conn), kCommit};
    return run(call) && call.truthy ? 1 : 0;
}

void rollbackHook(void* conn)
{
    HookCall call{static_cast<Connection*>(conn), kRollback};
    run(call);
}

int progressHook(void* conn)
{
    HookCall call{static_cast<Connection*>(conn), kProgress};
    return !run(call) || call.truthy ? 1 : 0;
}

int busyHook(void* conn, int tries)
{
    HookCall call{static_cast<Connection*>(conn), kBusy};
    call.tries = tries;
    return run(call) && call.truthy ? 1 : 0;
}

// Stores {fn, udata} from arguments fnIndex and fnIndex + 1 under the hook's
// slot, or removes it; true when a hook is set.
bool storeHook(lua_State* L, Connection& conn, HookKind kind, int fnIndex)
{
    const bool set = !lua_isnoneornil(L, fnIndex);
    if (set)
        luaL_checktype(L, fnIndex, LUA_TFUNCTION);
    pushConnectionData(L, conn);
    if (set) {
        lua_createtable(L, 2, 0);
        lua_pushvalue(L, fnIndex);
        lua_rawseti(L, -2, 1);
        lua_pushvalue(L, fnIndex + 1);
        lua_rawseti(L, -2, 2);
    } else {
        lua_pushnil(L);
    }
    lua_setfield(L, -2, kSlots[kind]);
    lua_pop(L, 1);
    return set;
}

// Stores the hook's Lua values and installs (or removes) its C side with
// SQLite's setter for that hook.
template <class Setter, class Hook>
int setHook(lua_State* L, HookKind kind, Setter setter, Hook hook)
{
    Connection& conn = checkConnection(L, 1);
    const bool set = storeHook(L, conn, kind, 2);
    setter(conn.db, set ? hook : nullptr, set ? &conn : nullptr);
    return 0;
}

int dbTrace(lua_State* L) { return setHook(L, kTrace, sqlite3_trace, traceHook); }
int dbUpdateHook(lua_State* L) { return setHook(L, kUpdate, sqlite3_update_hook, updateHook); }
int dbCommitHook(lua_State* L) { return setHook(L, kCommit, sqlite3_commit_hook, commitHook); }
int dbRollbackHook(lua_State* L) { return setHook(L, kRollback, sqlite3_rollback_hook, rollbackHook); }
int dbBusyHandler(lua_State* L) { return setHook(L, kBusy, sqlite3_busy_handler, busyHook); }

// progress_handler(n, fn [, udata]): fn every n virtual-machine steps.
int dbProgressHandler(lua_State* L)
{
    Connection& conn = checkConnection(L, 1);
    if (lua_isnoneornil(L, 3)) {
        storeHook(L, conn, kProgress, 3);
        sqlite3_progress_handler(conn.db, 0, nullptr, nullptr);
        return 0;
    }
    const lua_Number n = luaL_checknumber(L, 2);
    const int steps = n >= 2147483647.0 ? 2147483647 : n >= 1 ? static_cast<int>(n) : 1;
    storeHook(L, conn, kProgress, 3);
    sqlite3_progress_handler(conn.db, steps, progressHook, &conn);
    return 0;
}

} // namespace

const luaL_Reg kHookMethods[] = {
    {"trace", dbTrace},
    {"update_hook", dbUpdateHook},
    {"commit_hook", dbCommitHook},
    {"rollback_hook", dbRollbackHook},
    {"progress_handler", dbProgressHandler},
    {"busy_handler", dbBusyHandler},
    {nullptr, nullptr},
};

} // namespace lsqlite3
