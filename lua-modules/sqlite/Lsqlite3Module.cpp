// "lsqlite3": SQLite databases for scripts, with the calling conventions of
// the Lua 5.1 binding games were written for. The opener registers the
// module as "sqlite3" (so the global `sqlite3` exists too); the module table
// refuses new keys.
//
// Failures: opening returns nil, the code and the message; prepare returns
// nil and the code; other calls return SQLite's result code; iterators raise
// the SQLite message; an error raised by a script callback is raised again
// by the call that ran it. Values are always bound, never spliced into SQL.
#include "lua-modules/LuaModules.h"
#include "lua-modules/sqlite/Lsqlite3.h"

namespace lsqlite3 {

namespace {

int pushOpened(lua_State* L, const char* filename, int flags)
{
    auto* d = static_cast<Database*>(lua_newuserdata(L, sizeof(Database)));
    d->conn = nullptr;
    luaL_getmetatable(L, kDatabaseMeta);
    lua_setmetatable(L, -2);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(filename, &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        lua_pushnil(L);
        lua_pushinteger(L, db ? sqlite3_errcode(db) : rc);
        lua_pushstring(L, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return 3;
    }
    d->conn = new Connection;
    d->conn->db = db;
    d->conn->owners = 1;
    registerDatabase(L, -1);
    return 1;
}

// open(filename [, flags])
int openFile(lua_State* L)
{
    const char* filename = luaL_checkstring(L, 1);
    const lua_Number flags = luaL_optnumber(L, 2, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return pushOpened(L, filename, flags >= 0 && flags <= 2147483647.0 ? static_cast<int>(flags) : 0);
}

int openMemory(lua_State* L)
{
    return pushOpened(L, ":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

// open_ptr(pointer): another object for a connection that a database object
// of this state opened (get_ptr); any other pointer is refused.
int openPtr(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TLIGHTUSERDATA);
    auto* db = static_cast<sqlite3*>(lua_touserdata(L, 1));
    pushDatabaseOf(L, db);
    if (lua_isnil(L, -1))
        return luaL_error(L, "not a valid SQLite3 pointer");
    Connection* conn = toDatabase(L, -1)->conn;
    auto* d = static_cast<Database*>(lua_newuserdata(L, sizeof(Database)));
    d->conn = nullptr;
    luaL_getmetatable(L, kDatabaseMeta);
    lua_setmetatable(L, -2);
    d->conn = conn;
    ++conn->owners;
    registerDatabase(L, -1);
    return 1;
}

int version(lua_State* L)
{
    lua_pushstring(L, sqlite3_libversion());
    return 1;
}

int lversion(lua_State* L)
{
    lua_pushliteral(L, "0.9.5");
    return 1;
}

int complete(lua_State* L)
{
    lua_pushboolean(L, sqlite3_complete(luaL_checkstring(L, 1)));
    return 1;
}

// temp_directory([dir]): the previous value; an argument (string or nil) sets it.
int tempDirectory(lua_State* L)
{
    if (sqlite3_temp_directory)
        lua_pushstring(L, sqlite3_temp_directory);
    else
        lua_pushnil(L);
    if (lua_gettop(L) > 1) {
        const char* dir = luaL_optstring(L, 1, nullptr);
        char* copy = dir ? sqlite3_mprintf("%s", dir) : nullptr;
        if (dir && !copy)
            return luaL_error(L, "out of memory");
        sqlite3_free(sqlite3_temp_directory);
        sqlite3_temp_directory = copy;
    }
    return 1;
}

int readOnly(lua_State* L)
{
    return luaL_error(L, "attempt to change readonly table");
}

struct Constant {
    const char* name;
    int value;
};

const Constant kConstants[] = {
    // result codes
    {"OK", 0}, {"ERROR", 1}, {"INTERNAL", 2}, {"PERM", 3}, {"ABORT", 4}, {"BUSY", 5}, {"LOCKED", 6},
    {"NOMEM", 7}, {"READONLY", 8}, {"INTERRUPT", 9}, {"IOERR", 10}, {"CORRUPT", 11}, {"NOTFOUND", 12},
    {"FULL", 13}, {"CANTOPEN", 14}, {"PROTOCOL", 15}, {"EMPTY", 16}, {"SCHEMA", 17}, {"TOOBIG", 18},
    {"CONSTRAINT", 19}, {"MISMATCH", 20}, {"MISUSE", 21}, {"NOLFS", 22}, {"FORMAT", 24}, {"RANGE", 25},
    {"NOTADB", 26}, {"ROW", 100}, {"DONE", 101},
    // datatypes
    {"INTEGER", 1}, {"FLOAT", 2}, {"TEXT", 3}, {"BLOB", 4}, {"NULL", 5},
    // authorizer actions (update_hook reports INSERT, DELETE and UPDATE)
    {"CREATE_INDEX", 1}, {"CREATE_TABLE", 2}, {"CREATE_TEMP_INDEX", 3}, {"CREATE_TEMP_TABLE", 4},
    {"CREATE_TEMP_TRIGGER", 5}, {"CREATE_TEMP_VIEW", 6}, {"CREATE_TRIGGER", 7}, {"CREATE_VIEW", 8},
    {"DELETE", 9}, {"DROP_INDEX", 10}, {"DROP_TABLE", 11}, {"DROP_TEMP_INDEX", 12}, {"DROP_TEMP_TABLE", 13},
    {"DROP_TEMP_TRIGGER", 14}, {"DROP_TEMP_VIEW", 15}, {"DROP_TRIGGER", 16}, {"DROP_VIEW", 17},
    {"INSERT", 18}, {"PRAGMA", 19}, {"READ", 20}, {"SELECT", 21}, {"TRANSACTION", 22}, {"UPDATE", 23},
    {"ATTACH", 24}, {"DETACH", 25}, {"ALTER_TABLE", 26}, {"REINDEX", 27}, {"ANALYZE", 28},
    {"CREATE_VTABLE", 29}, {"DROP_VTABLE", 30}, {"FUNCTION", 31}, {"SAVEPOINT", 32},
    // open flags
    {"OPEN_READONLY", 0x1}, {"OPEN_READWRITE", 0x2}, {"OPEN_CREATE", 0x4}, {"OPEN_URI", 0x40},
    {"OPEN_MEMORY", 0x80}, {"OPEN_NOMUTEX", 0x8000}, {"OPEN_FULLMUTEX", 0x10000},
    {"OPEN_SHAREDCACHE", 0x20000}, {"OPEN_PRIVATECACHE", 0x40000},
};

void registerClasses(lua_State* L)
{
    newClass(L, kDatabaseMeta, kDatabaseMethods);
    luaL_register(L, nullptr, kDatabaseCallbackMethods);
    luaL_register(L, nullptr, kHookMethods);
    lua_pop(L, 1);
    newClass(L, kStatementMeta, kStatementMethods);
    lua_pop(L, 1);
    newClass(L, kBackupMeta, kBackupMethods);
    lua_pop(L, 1);
    newClass(L, kContextMeta, kContextMethods);
    lua_pop(L, 1);
}

} // namespace

} // namespace lsqlite3

extern "C" int luaopen_lsqlite3(lua_State* L)
{
    using namespace lsqlite3;
    static const luaL_Reg functions[] = {
        {"open", openFile},
        {"open_memory", openMemory},
        {"open_ptr", openPtr},
        {"backup_init", backupInit},
        {"version", version},
        {"lversion", lversion},
        {"complete", complete},
        {"temp_directory", tempDirectory},
        {nullptr, nullptr},
    };
    registerClasses(L);
    luaL_register(L, "sqlite3", functions);
    for (const Constant& c : kConstants) {
        lua_pushinteger(L, c.value);
        lua_setfield(L, -2, c.name);
    }
    // The table is its own metatable: existing keys may change, new ones not.
    lua_pushcfunction(L, readOnly);
    lua_setfield(L, -2, "__newindex");
    lua_pushvalue(L, -1);
    lua_setmetatable(L, -2);
    return 1;
}
