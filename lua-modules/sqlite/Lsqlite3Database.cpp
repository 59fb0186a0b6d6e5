// Database objects: running SQL (exec, prepare, the row iterators), their
// state (errors, changes, row ids), closing and the collector.
#include "lua-modules/sqlite/Lsqlite3.h"

namespace lsqlite3 {

namespace {

// ---- exec ------------------------------------------------------------------------

struct ExecRow {
    // ExecRow carries one exec call's state between sqlite3_exec's C row callback and the
    // protected Lua body. The values and names arrays belong to SQLite and are valid only during
    // the current row's callback.
    Connection* conn;
    int columns;
    char** values;
    char** names;
    bool goOn;       // the callback returned 0
    // Lets a shorter row clear what a longer one left. For example, if the first row has 3 columns
    // and the next has 2, entry 3 of both tables is set to nil.
    int filled = 0;  // entries the reused tables hold
};

// Protected: fn(udata, ncols, values, names) with the tables of this exec
// call, reused from row to row. Upvalue-free: the call's state is in the
// connection data under the ExecRow's address.
int execRowBody(lua_State* L)
{
    // Argument 1 is the ExecRow as light userdata. The state table that dbExec stored in the
    // connection data under the same address supplies fn, udata and the two reused tables.
    auto* row = static_cast<ExecRow*>(lua_touserdata(L, 1));
    pushConnectionData(L, *row->conn);
    lua_pushlightuserdata(L, row);
    lua_rawget(L, -2);
    // After the two rawgeti calls below, state + 1 is the values table and state + 2 is the names
    // table.
    const int state = lua_gettop(L); // {fn, udata, values, names}
    lua_rawgeti(L, state, 3);
    lua_rawgeti(L, state, 4);
    // Columns go to 1-based keys. A SQL NULL arrives as a null pointer and becomes nil, which
    // leaves a hole in the values table.
    for (int i = 0; i < row->columns; ++i) {
        if (row->values[i])
            lua_pushstring(L, row->values[i]);
        else
            lua_pushnil(L);
        lua_rawseti(L, state + 1, i + 1);
        lua_pushstring(L, row->names[i]);
        lua_rawseti(L, state + 2, i + 1);
    }
    // A statement with fewer columns leaves no stale entries behind.
    for (int i = row->columns; i < row->filled; ++i) {
        lua_pushnil(L);
        lua_rawseti(L, state + 1, i + 1);
        lua_pushnil(L);
        lua_rawseti(L, state + 2, i + 1);
    }
    row->filled = row->columns;
    lua_rawgeti(L, state, 1);
    lua_rawgeti(L, state, 2);
    lua_pushinteger(L, row->columns);
    lua_pushvalue(L, state + 1);
    lua_pushvalue(L, state + 2);
    // An error raised by fn unwinds out of this body to runCallback. goOn then keeps the false set
    // by execRow.
    lua_call(L, 4, 1);
    // 0 (or "0") goes on; anything else, nothing included, aborts.
    row->goOn = lua_isnumber(L, -1) && lua_tonumber(L, -1) == 0;
    return 0;
}

// This is sqlite3_exec's row callback. A nonzero return stops the statement, and sqlite3_exec then
// returns SQLITE_ABORT.
int execRow(void* context, int columns, char** values, char** names)
{
    auto* row = static_cast<ExecRow*>(context);
    row->columns = columns;
    row->values = values;
    row->names = names;
    // Reset before each row, so that a body that fails before assigning goOn stops the exec.
    row->goOn = false;
    // An error aborts, as a result other than 0 does.
    runCallback(*row->conn, execRowBody, row, "exec callback");
    return row->goOn ? 0 : 1;
}

// exec(sql [, fn [, udata]]) -> result code
int dbExec(lua_State* L)
{
    Connection& conn = checkConnection(L, 1);
    const char* sql = luaL_checkstring(L, 2);
    const bool withCallback = !lua_isnoneornil(L, 3);
    if (withCallback)
        luaL_checktype(L, 3, LUA_TFUNCTION);
    // This fixes the stack at four slots, so the connection data pushed next sits at absolute
    // index 5, which the rawsets use. A missing udata becomes nil.
    lua_settop(L, 4);
    ExecRow row{&conn, 0, nullptr, nullptr, false, 0};
    if (withCallback) {
        pushConnectionData(L, conn); // 5
        lua_pushlightuserdata(L, &row);
        lua_createtable(L, 4, 0);
        lua_pushvalue(L, 3);
        lua_rawseti(L, -2, 1);
        lua_pushvalue(L, 4);
        lua_rawseti(L, -2, 2);
        lua_newtable(L);
        lua_rawseti(L, -2, 3);
        lua_newtable(L);
        lua_rawseti(L, -2, 4);
        // Stores {fn, udata, values, names} under this call's stack address, so each exec call has
        // its own entry for execRowBody to find.
        lua_rawset(L, 5);
    }
    int rc;
    {
        SqlCall call(L, conn);
        {
            Running running(conn);
            rc = sqlite3_exec(conn.db, sql, withCallback ? execRow : nullptr, &row, nullptr);
        }
        // Removes the entry after sqlite3_exec returns, so the connection data stops holding fn,
        // udata and the tables, and the dead stack address is no longer a key.
        if (withCallback) {
            lua_pushlightuserdata(L, &row);
            lua_pushnil(L);
            lua_rawset(L, 5);
        }
        call.logLostErrors();
    }
    // This is sqlite3_exec's own code, for example SQLITE_ABORT (4) when the callback stopped it.
    lua_pushinteger(L, rc);
    return 1;
}

// ---- prepare and iterators -------------------------------------------------------------

// prepare(sql) -> statement, tail | nil, code
int dbPrepare(lua_State* L)
{
    size_t size;
    const char* sql = luaL_checklstring(L, 2, &size);
    const char* tail = nullptr;
    // On success the statement stays on the stack, so the tail pushed below becomes the second
    // result.
    const int rc = prepareStatement(L, 1, sql, size, false, &tail);
    if (rc != SQLITE_OK) {
        lua_pushnil(L);
        lua_pushinteger(L, rc);
        return 2;
    }
    // tail points into sql where parsing stopped. For "SELECT 1; SELECT 2" (18 bytes), tail is at
    // offset 9 and the 9 bytes " SELECT 2" are returned. A pointer outside the text gives "".
    if (tail && tail >= sql && tail <= sql + size)
        lua_pushlstring(L, tail, static_cast<size_t>(sql + size - tail));
    else
        lua_pushliteral(L, "");
    return 2;
}

// Values after the SQL text are bound: one per parameter, or one table by name.
void bindIteratorArguments(lua_State* L, Statement* s, int first, int last)
{
    // first..last is the stack range of the values. For rows(sql, a, b) the range is 3..4, so
    // given is 2. When nothing follows the SQL, given is 0 and nothing is bound.
    const int given = last - first + 1;
    if (given <= 0 || !s->stmt)
        return;
    // A single table is always bound by name, even when the statement has exactly one parameter.
    if (given == 1 && lua_istable(L, first)) {
        bindNamedTable(L, s->stmt, first);
        return;
    }
    const int wanted = sqlite3_bind_parameter_count(s->stmt);
    // Counts must match exactly. Two values for a statement with three parameters raise an error,
    // and luaL_error does not return.
    if (given != wanted)
        luaL_error(L, "Required either %d parameters or a single table, got %d.", wanted, given);
    for (int i = 1; i <= wanted; ++i)
        bindValue(L, s->stmt, i, first + i - 1);
}

int dbIterate(lua_State* L, int kind)
{
    size_t size;
    const char* sql = luaL_checklstring(L, 2, &size);
    // Taken before prepareStatement pushes the statement, so the bound values are exactly 3..last.
    const int last = lua_gettop(L);
    const int rc = prepareStatement(L, 1, sql, size, true, nullptr);
    if (rc != SQLITE_OK) {
        // Iterators raise the SQLite message instead of returning a code.
        lua_pushstring(L, sqlite3_errmsg(checkConnection(L, 1).db));
        return lua_error(L);
    }
    const int stmtIndex = lua_gettop(L);
    bindIteratorArguments(L, toStatement(L, stmtIndex), 3, last);
    return statementIterator(L, stmtIndex, kind);
}

// The kind numbers 0, 1 and 2 are passed unchanged to statementIterator.
int dbRows(lua_State* L) { return dbIterate(L, 0); }
int dbNrows(lua_State* L) { return dbIterate(L, 1); }
int dbUrows(lua_State* L) { return dbIterate(L, 2); }

// ---- state -----------------------------------------------------------------------------

int dbIsOpen(lua_State* L)
{
    // Uses toDatabase rather than checkConnection. It is true only when the object still has a
    // connection and that connection still has a handle.
    Database* d = toDatabase(L, 1);
    lua_pushboolean(L, d->conn && d->conn->db);
    return 1;
}

int dbClose(lua_State* L)
{
    Connection& conn = checkConnection(L, 1);
    // Refuses while conn.running is above zero, that is, when called from a callback of a query on
    // this connection.
    if (conn.running > 0)
        return luaL_error(L, "sqlite database is running a query (called from its own callback)");
    lua_pushinteger(L, closeConnection(L, conn));
    return 1;
}

int dbCloseVm(lua_State* L)
{
    Connection& conn = checkConnection(L, 1);
    if (conn.running > 0)
        return luaL_error(L, "sqlite database is running a query (called from its own callback)");
    // Any truthy second argument is passed as true.
    finalizeStatements(conn, lua_toboolean(L, 2) != 0);
    return 0;
}

int dbGc(lua_State* L)
{
    Database* d = toDatabase(L, 1);
    // d->conn is cleared first, so a repeated collection of this object returns early.
    Connection* conn = d->conn;
    if (!conn)
        return 0;
    d->conn = nullptr;
    // Each object owns the connection: collecting either one closes it.
    if (conn->db && conn->running == 0)
        closeConnection(L, *conn);
    // open_ptr adds owners. The Connection struct is freed only when the last object sharing it is
    // collected.
    if (--conn->owners == 0)
        delete conn;
    return 0;
}

int dbToString(lua_State* L)
{
    Database* d = toDatabase(L, 1);
    // The address is shown only for an open connection; otherwise nullptr is passed.
    pushObjectName(L, "sqlite database", d->conn && d->conn->db ? static_cast<const void*>(d) : nullptr);
    return 1;
}

int dbErrcode(lua_State* L)
{
    lua_pushinteger(L, sqlite3_errcode(checkConnection(L, 1).db));
    return 1;
}

int dbErrmsg(lua_State* L)
{
    lua_pushstring(L, sqlite3_errmsg(checkConnection(L, 1).db));
    return 1;
}

int dbLastInsertRowid(lua_State* L)
{
    // Converted to lua_Number. A double holds integers exactly up to 2^53.
    lua_pushnumber(L, static_cast<lua_Number>(sqlite3_last_insert_rowid(checkConnection(L, 1).db)));
    return 1;
}

int dbChanges(lua_State* L)
{
    lua_pushinteger(L, sqlite3_changes(checkConnection(L, 1).db));
    return 1;
}

int dbTotalChanges(lua_State* L)
{
    lua_pushinteger(L, sqlite3_total_changes(checkConnection(L, 1).db));
    return 1;
}

int dbInterrupt(lua_State* L)
{
    sqlite3_interrupt(checkConnection(L, 1).db);
    return 0;
}

// Also removes a busy handler set from Lua.
int dbBusyTimeout(lua_State* L)
{
    Connection& conn = checkConnection(L, 1);
    const lua_Number ms = luaL_checknumber(L, 2);
    // For example, 1500.7 becomes 1500, -5 or NaN becomes 0 (both comparisons are false for NaN),
    // and 1e12 becomes 2147483647.
    const int clamped = ms >= 2147483647.0 ? 2147483647 : ms > 0 ? static_cast<int>(ms) : 0;
    sqlite3_busy_timeout(conn.db, clamped);
    // sqlite3_busy_timeout replaces any busy handler, so the Lua handler stored under "busy" is
    // dropped as well.
    pushConnectionData(L, conn);
    lua_pushliteral(L, "busy");
    lua_pushnil(L);
    lua_rawset(L, -3);
    return 0;
}

// Loading native code is what this call is for, but only through it: SQL
// text cannot load extensions (the SQL function load_extension stays off).
int dbLoadExtension(lua_State* L)
{
    Connection& conn = checkConnection(L, 1);
    // With no file, loading is switched off again and the call returns true.
    if (lua_isnoneornil(L, 2)) {
        sqlite3_db_config(conn.db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        lua_pushboolean(L, true);
        return 1;
    }
    const char* file = luaL_checkstring(L, 2);
    const char* entry = luaL_optstring(L, 3, nullptr);
    // This config enables only the C API loader. It stays enabled after this call returns.
    sqlite3_db_config(conn.db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    char* message = nullptr;
    const int rc = sqlite3_load_extension(conn.db, file, entry, &message);
    if (rc == SQLITE_OK) {
        lua_pushboolean(L, true);
        return 1;
    }
    lua_pushboolean(L, false);
    // lua_pushstring copies the message before it is freed. If SQLite gave no message, the generic
    // text for rc is used; sqlite3_free ignores a null pointer.
    lua_pushstring(L, message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return 2;
}

int dbFilename(lua_State* L)
{
    Connection& conn = checkConnection(L, 1);
    // The argument is a schema name such as "main". The result is nil when no database of that
    // name is attached.
    const char* name = sqlite3_db_filename(conn.db, luaL_checkstring(L, 2));
    if (name)
        lua_pushstring(L, name);
    else
        lua_pushnil(L);
    return 1;
}

int dbGetPtr(lua_State* L)
{
    // open_ptr accepts this pointer back only for a connection opened by a database object of this
    // state.
    lua_pushlightuserdata(L, checkConnection(L, 1).db);
    return 1;
}

} // namespace

// exec/execute, errcode/error_code and errmsg/error_message are aliases that share one function.
const luaL_Reg kDatabaseMethods[] = {
    {"isopen", dbIsOpen},
    {"close", dbClose},
    {"close_vm", dbCloseVm},
    {"exec", dbExec},
    {"execute", dbExec},
    {"prepare", dbPrepare},
    {"rows", dbRows},
    {"nrows", dbNrows},
    {"urows", dbUrows},
    {"errcode", dbErrcode},
    {"error_code", dbErrcode},
    {"errmsg", dbErrmsg},
    {"error_message", dbErrmsg},
    {"last_insert_rowid", dbLastInsertRowid},
    {"changes", dbChanges},
    {"total_changes", dbTotalChanges},
    {"interrupt", dbInterrupt},
    {"busy_timeout", dbBusyTimeout},
    {"load_extension", dbLoadExtension},
    {"db_filename", dbFilename},
    {"get_ptr", dbGetPtr},
    {"__gc", dbGc},
    {"__tostring", dbToString},
    {nullptr, nullptr},
};

} // namespace lsqlite3
