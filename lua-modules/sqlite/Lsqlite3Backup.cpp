// Online backup objects: copying one database into another in steps. An
// unfinished backup keeps both database objects alive.
#include "lua-modules/sqlite/Lsqlite3.h"

#include <optional>

namespace lsqlite3 {

namespace {

// Userdata of a backup object. running is set only around sqlite3_backup_step, so a callback of
// that step cannot step, query or finish the same backup.
struct Backup {
    sqlite3_backup* backup; // nullptr once finished
    Connection* target;
    Connection* source;
    bool running;
};

Backup* toBackup(lua_State* L)
{
    return static_cast<Backup*>(luaL_checkudata(L, 1, kBackupMeta));
}

Backup* checkBackup(lua_State* L)
{
    Backup* b = toBackup(L);
    if (!b->backup)
        raiseClosed(L, 1, "sqlite database backup");
    if (b->running)
        luaL_argerror(L, 1, "sqlite database backup is running (called from its own callback)");
    return b;
}

// Finishes whether or not the copy is complete and returns SQLite's code; from then on the object
// reads as closed.
int finish(lua_State* L, Backup* b)
{
    const int rc = sqlite3_backup_finish(b->backup);
    b->backup = nullptr;
    lua_newtable(L); // the databases need not stay alive any more
    lua_setfenv(L, 1);
    return rc;
}

int backupStep(lua_State* L)
{
    Backup* b = checkBackup(L);
    const lua_Number n = luaL_checknumber(L, 2);
    // Negative counts become -1, which copies all remaining pages. Counts at or above INT_MAX are
    // clamped so the cast cannot overflow, and fractions are truncated, so 2.9 gives 2.
    const int pages = n < 0 ? -1 : n >= 2147483647.0 ? 2147483647 : static_cast<int>(n);
    // A database closed after the backup began gives MISUSE as a result instead of raising.
    if (!b->target->db || !b->source->db) {
        lua_pushinteger(L, SQLITE_MISUSE);
        return 1;
    }
    // A busy handler of either database may run.
    SqlCall targetCall(L, *b->target);
    std::optional<SqlCall> sourceCall;
    // A backup within one connection opens a single call scope, so that connection's state is not
    // saved and restored twice.
    if (b->source != b->target)
        sourceCall.emplace(L, *b->source);
    int rc;
    {
        // Both counters rise while the step runs, so callbacks on either connection see a call in
        // progress.
        Running targetRunning(*b->target);
        Running sourceRunning(*b->source);
        b->running = true;
        rc = sqlite3_backup_step(b->backup, pages);
        b->running = false;
    }
    if (sourceCall)
        sourceCall->logLostErrors();
    targetCall.logLostErrors();
    lua_pushinteger(L, rc);
    return 1;
}

int backupRemaining(lua_State* L)
{
    lua_pushinteger(L, sqlite3_backup_remaining(checkBackup(L)->backup));
    return 1;
}

int backupPagecount(lua_State* L)
{
    lua_pushinteger(L, sqlite3_backup_pagecount(checkBackup(L)->backup));
    return 1;
}

int backupFinish(lua_State* L)
{
    lua_pushinteger(L, finish(L, checkBackup(L)));
    return 1;
}

int backupGc(lua_State* L)
{
    Backup* b = toBackup(L);
    // Skipped while a step on this backup is in progress.
    if (b->backup && !b->running)
        finish(L, b);
    return 0;
}

int backupToString(lua_State* L)
{
    Backup* b = toBackup(L);
    pushObjectName(L, "sqlite database backup", b->backup ? static_cast<const void*>(b) : nullptr);
    return 1;
}

} // namespace

// backup_init(tdb, tname, sdb, sname) -> backup, or nothing (the reason is in
// tdb:errcode() and tdb:errmsg()).
int backupInit(lua_State* L)
{
    Connection& target = checkConnection(L, 1);
    const char* targetName = luaL_checkstring(L, 2);
    Connection& source = checkConnection(L, 3);
    const char* sourceName = luaL_checkstring(L, 4);
    // The userdata and its metatable are set up before sqlite3_backup_init, so a failed init
    // leaves a closed object that __gc ignores.
    auto* b = static_cast<Backup*>(lua_newuserdata(L, sizeof(Backup)));
    *b = Backup{nullptr, &target, &source, false};
    luaL_getmetatable(L, kBackupMeta);
    lua_setmetatable(L, -2);
    // The environment table holds both database objects at 1 and 2, keeping them alive until
    // finish replaces it.
    lua_createtable(L, 2, 0);
    lua_pushvalue(L, 1);
    lua_rawseti(L, -2, 1);
    lua_pushvalue(L, 3);
    lua_rawseti(L, -2, 2);
    lua_setfenv(L, -2);
    b->backup = sqlite3_backup_init(target.db, targetName, source.db, sourceName);
    // On failure the userdata stays on the stack, but nothing is returned.
    return b->backup ? 1 : 0;
}

const luaL_Reg kBackupMethods[] = {
    {"step", backupStep},
    {"remaining", backupRemaining},
    {"pagecount", backupPagecount},
    {"finish", backupFinish},
    {"__gc", backupGc},
    {"__tostring", backupToString},
    {nullptr, nullptr},
};

} // namespace lsqlite3
