// Connections and statements, the calls that may run callbacks, and the
// conversion of values between Lua and SQLite.
#include <climits>
#include <cstdio>

#include "lua-modules/sqlite/Lsqlite3.h"

namespace lsqlite3 {

const char kDatabaseMeta[] = ":sqlite3";
const char kStatementMeta[] = ":sqlite3:vm";
const char kBackupMeta[] = ":sqlite3:bu";
const char kContextMeta[] = ":sqlite3:ctx";

namespace {

// Weak-valued registry table: light userdata of a Connection -> its data
// table, and of a raw sqlite3 handle -> a database object using it.
const char kObjectsKey[] = "lsqlite3 objects";

// Fetches the registry table and creates it on first use with weak values, so its entries alone do
// not keep database objects or data tables alive. Either way, exactly one table is left on the
// stack.
void pushObjects(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kObjectsKey);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kObjectsKey);
}

void clearTable(lua_State* L, int index)
{
    lua_pushnil(L);
    // Removes each key as it is reached. The copy of the key pushed for rawset is consumed, which
    // leaves the original for lua_next, and clearing existing fields during traversal is allowed.
    while (lua_next(L, index)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, index);
    }
}

// Takes the statement out of its connection's doubly linked list and moves the head when it was
// first; a statement with no connection is left as it is.
void unlink(Statement* s)
{
    Connection* conn = s->conn;
    if (!conn)
        return;
    if (s->prev)
        s->prev->next = s->next;
    else
        conn->statements = s->next;
    if (s->next)
        s->next->prev = s->prev;
    s->prev = s->next = nullptr;
    s->conn = nullptr;
}

} // namespace

void raiseClosed(lua_State* L, int index, const char* what)
{
    lua_Debug ar;
    const char* name = "?";
    // The method name comes from the calling frame when Lua can name it, and is "?" otherwise.
    if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.name)
        name = ar.name;
    luaL_error(L, "bad argument #%d to '%s' (attempt to use closed %s)", index, name, what);
}

// ---- objects -------------------------------------------------------------------------

Database* toDatabase(lua_State* L, int index)
{
    return static_cast<Database*>(luaL_checkudata(L, index, kDatabaseMeta));
}

Connection& checkConnection(lua_State* L, int index)
{
    Database* d = toDatabase(L, index);
    // A database object whose shared connection was closed through another object also counts as
    // closed.
    if (!d->conn || !d->conn->db)
        raiseClosed(L, index, "sqlite database");
    return *d->conn;
}

Statement* toStatement(lua_State* L, int index)
{
    return static_cast<Statement*>(luaL_checkudata(L, index, kStatementMeta));
}

Statement* checkStatement(lua_State* L, int index, bool idle)
{
    Statement* s = toStatement(L, index);
    if (!s->stmt)
        raiseClosed(L, index, "sqlite virtual machine");
    if (idle && s->running)
        luaL_argerror(L, index, "sqlite virtual machine is running (called from its own callback)");
    return s;
}

void registerDatabase(lua_State* L, int index)
{
    // A relative index is made absolute first, because the pushes below move the top.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    Connection* conn = toDatabase(L, index)->conn;
    pushConnectionData(L, *conn);
    if (lua_isnil(L, -1)) { // the first object of this connection
        lua_pop(L, 1);
        lua_newtable(L);
        pushObjects(L);
        lua_pushlightuserdata(L, conn);
        lua_pushvalue(L, -3);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    // The data table is stored under the connection's address and becomes this object's
    // environment, so every database object of one connection shares a single data table.
    lua_setfenv(L, index);
    // The raw handle maps to the most recently registered object, which is the one pushDatabaseOf
    // returns.
    pushObjects(L);
    lua_pushlightuserdata(L, conn->db);
    lua_pushvalue(L, index);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void pushConnectionData(lua_State* L, const Connection& conn)
{
    pushObjects(L);
    lua_pushlightuserdata(L, const_cast<Connection*>(&conn));
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void pushDatabaseOf(lua_State* L, sqlite3* db)
{
    pushObjects(L);
    lua_pushlightuserdata(L, db);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    // The weak entry may name an object whose connection has closed or now holds another handle,
    // so the handle is checked again before it is returned.
    if (lua_isuserdata(L, -1)) {
        auto* d = static_cast<Database*>(luaL_checkudata(L, -1, kDatabaseMeta));
        if (d->conn && d->conn->db == db)
            return;
    }
    lua_pop(L, 1);
    lua_pushnil(L);
}

int prepareStatement(lua_State* L, int dbIndex, const char* sql, size_t size, bool temporary, const char** tail)
{
    Connection& conn = checkConnection(L, dbIndex);
    // The length reaches SQLite as an int, so longer text is refused before anything is allocated.
    if (size > static_cast<size_t>(INT_MAX))
        luaL_error(L, "SQL text too long");
    // Everything that may raise comes first, so no prepared statement is lost.
    auto* s = static_cast<Statement*>(lua_newuserdata(L, sizeof(Statement)));
    *s = Statement{nullptr, nullptr, nullptr, nullptr, false, temporary, false};
    luaL_getmetatable(L, kStatementMeta);
    lua_setmetatable(L, -2);
    // The statement keeps its database object alive.
    lua_createtable(L, 1, 0);
    lua_pushvalue(L, dbIndex);
    lua_rawseti(L, -2, 1);
    lua_setfenv(L, -2);

    sqlite3_stmt* stmt = nullptr;
    SqlCall call(L, conn); // a busy handler may run while the schema is read
    int rc;
    {
        Running running(conn);
        rc = sqlite3_prepare_v2(conn.db, sql, static_cast<int>(size), &stmt, tail);
    }
    call.logLostErrors();
    // On failure, any partial statement is finalized and the userdata popped, so the caller sees
    // only the code.
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        lua_pop(L, 1);
        return rc;
    }
    s->stmt = stmt; // nullptr for text without a statement: the object is closed
    if (stmt) {
        s->conn = &conn;
        // New statements go at the head of the connection's list.
        s->next = conn.statements;
        if (s->next)
            s->next->prev = s;
        conn.statements = s;
    }
    return SQLITE_OK;
}

int finalizeStatement(Statement* s)
{
    // Finalizing twice is harmless: a closed statement returns OK without calling SQLite.
    if (!s->stmt)
        return SQLITE_OK;
    const int rc = sqlite3_finalize(s->stmt);
    s->stmt = nullptr;
    s->hasRow = false;
    unlink(s);
    return rc;
}

void finalizeStatements(Connection& conn, bool temporaryOnly)
{
    for (Statement* s = conn.statements; s;) {
        // The next pointer is saved first, because finalizeStatement unlinks s.
        Statement* next = s->next;
        if (!temporaryOnly || s->temporary)
            finalizeStatement(s);
        s = next;
    }
}

int closeConnection(lua_State* L, Connection& conn)
{
    // While this is set, runCallback refuses to run scripts during finalization and closing.
    conn.closing = true;
    finalizeStatements(conn, false);
    // Every callback registration is removed before closing, so SQLite keeps no pointer into this
    // connection.
    sqlite3_trace(conn.db, nullptr, nullptr);
    sqlite3_update_hook(conn.db, nullptr, nullptr);
    sqlite3_commit_hook(conn.db, nullptr, nullptr);
    sqlite3_rollback_hook(conn.db, nullptr, nullptr);
    sqlite3_progress_handler(conn.db, 0, nullptr, nullptr);
    sqlite3_busy_handler(conn.db, nullptr, nullptr);
    int rc = sqlite3_close(conn.db);
    if (rc != SQLITE_OK) // an unfinished backup: closes when it finishes
        sqlite3_close_v2(conn.db);
    conn.db = nullptr;
    conn.closing = false;
    // The scripts' functions and hooks go with the connection.
    pushConnectionData(L, conn);
    if (lua_istable(L, -1))
        clearTable(L, lua_gettop(L));
    lua_pop(L, 1);
    return rc;
}

// ---- calls and callbacks ------------------------------------------------------------

SqlCall::SqlCall(lua_State* L, Connection& conn) : _L(L), _conn(conn)
{
    // This may raise, so it comes before the connection's state is saved and replaced, and the
    // destructor then has nothing to undo.
    luaL_checkstack(L, 8, "sqlite call");
    _outerThread = conn.L;
    // The outer call's lost errors are moved aside so this call logs only its own; the destructor
    // swaps them back.
    _outerLostError.swap(conn.lostError);
    _outerLostErrors = conn.lostErrors;
    conn.L = L;
    conn.lostErrors = 0;
}

SqlCall::~SqlCall()
{
    _conn.L = _outerThread;
    _conn.lostError.swap(_outerLostError);
    _conn.lostErrors = _outerLostErrors;
}

namespace {

// Protected: print(line); the line is at index 1.
int printBody(lua_State* L)
{
    lua_getglobal(L, "print");
    if (!lua_isfunction(L, -1))
        return luaL_error(L, "no print function");
    lua_pushvalue(L, 1);
    lua_call(L, 1, 0);
    return 0;
}

} // namespace

void SqlCall::logLostErrors()
{
    if (_conn.lostErrors == 0)
        return;
    // For example, three lost errors give "lsqlite3: error in update hook: <message> (and 2
    // more)".
    std::string line = "lsqlite3: error in " + _conn.lostError;
    if (_conn.lostErrors > 1)
        line += " (and " + std::to_string(_conn.lostErrors - 1) + " more)";
    // Cleared before printing, so a second logLostErrors on the same call prints nothing.
    _conn.lostErrors = 0;
    _conn.lostError.clear();
    // A script's print that is missing or fails loses the line to stderr.
    lua_pushcfunction(_L, printBody);
    lua_pushlstring(_L, line.data(), line.size());
    // On failure the error object is popped and the same line goes to stderr instead.
    if (lua_pcall(_L, 1, 0, 0) != 0) {
        lua_pop(_L, 1);
        fprintf(stderr, "%s\n", line.c_str());
    }
}

bool runCallback(Connection& conn, lua_CFunction body, void* args, const char* kind)
{
    lua_State* L = conn.L;
    // Without a call in progress there is no thread to run on, so the callback reports an error
    // instead of running.
    if (!L || conn.closing) {
        conn.error = "script callbacks cannot run now";
        return false;
    }
    // lua_cpcall passes args as light userdata and catches the body's errors, so no Lua error
    // unwinds into SQLite's frames.
    if (lua_cpcall(L, body, args) == 0)
        return true;
    // Building the strings may throw bad_alloc; catching it keeps runCallback from throwing.
    try {
        if (lua_type(L, -1) == LUA_TSTRING) {
            size_t size;
            const char* text = lua_tolstring(L, -1, &size);
            conn.error.assign(text, size);
        } else {
            conn.error = std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
        }
        // Only the first tagged error is kept in full; later ones only raise the count, and errors
        // without a kind are not counted.
        if (kind && conn.lostErrors++ == 0)
            conn.lostError = std::string(kind) + ": " + conn.error;
    } catch (...) {
        conn.error = "(error message lost: out of memory)";
    }
    // Pops the error object that lua_cpcall left on the stack.
    lua_pop(L, 1);
    return false;
}

// ---- values ----------------------------------------------------------------------------

int bindValue(lua_State* L, sqlite3_stmt* stmt, int param, int index)
{
    switch (lua_type(L, index)) {
    // A missing argument binds NULL, the same as nil.
    case LUA_TNONE:
    case LUA_TNIL:
        return sqlite3_bind_null(stmt, param);
    case LUA_TBOOLEAN:
        return sqlite3_bind_int(stmt, param, lua_toboolean(L, index) ? 1 : 0);
    case LUA_TNUMBER: // a Lua number is a double, whole or not
        return sqlite3_bind_double(stmt, param, lua_tonumber(L, index));
    case LUA_TSTRING: {
        size_t size;
        const char* text = lua_tolstring(L, index, &size);
        // SQLITE_TRANSIENT makes SQLite copy the text, since the Lua string may be collected after
        // this call.
        return sqlite3_bind_text64(stmt, param, text, size, SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    default:
        return luaL_error(L, "index (%d) - invalid data type for bind (%s)", param, luaL_typename(L, index));
    }
}

namespace {

void pushBytes(lua_State* L, const void* bytes, int size)
{
    // A null pointer or a length of zero both give an empty string, so an empty text or blob never
    // becomes nil.
    if (!bytes || size <= 0)
        lua_pushliteral(L, "");
    else
        lua_pushlstring(L, static_cast<const char*>(bytes), static_cast<size_t>(size));
}

} // namespace

void pushColumn(lua_State* L, sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        // 64-bit integers become Lua doubles and lose precision above 2^53.
        lua_pushnumber(L, static_cast<lua_Number>(sqlite3_column_int64(stmt, column)));
        break;
    case SQLITE_FLOAT:
        lua_pushnumber(L, sqlite3_column_double(stmt, column));
        break;
    case SQLITE_TEXT: {
        const unsigned char* text = sqlite3_column_text(stmt, column);
        pushBytes(L, text, sqlite3_column_bytes(stmt, column));
        break;
    }
    case SQLITE_BLOB: {
        const void* blob = sqlite3_column_blob(stmt, column);
        pushBytes(L, blob, sqlite3_column_bytes(stmt, column));
        break;
    }
    // NULL values push nil.
    default:
        lua_pushnil(L);
        break;
    }
}

void pushValue(lua_State* L, sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        // The same conversions as pushColumn, applied to a function argument value.
        lua_pushnumber(L, static_cast<lua_Number>(sqlite3_value_int64(value)));
        break;
    case SQLITE_FLOAT:
        lua_pushnumber(L, sqlite3_value_double(value));
        break;
    case SQLITE_TEXT: {
        const unsigned char* text = sqlite3_value_text(value);
        pushBytes(L, text, sqlite3_value_bytes(value));
        break;
    }
    case SQLITE_BLOB: {
        const void* blob = sqlite3_value_blob(value);
        pushBytes(L, blob, sqlite3_value_bytes(value));
        break;
    }
    default:
        lua_pushnil(L);
        break;
    }
}

void pushObjectName(lua_State* L, const char* kind, const void* object)
{
    // The address of the object identifies it; without one the object reads as closed.
    if (object)
        lua_pushfstring(L, "%s (%p)", kind, object);
    else
        lua_pushfstring(L, "%s (closed)", kind);
}

void newClass(lua_State* L, const char* name, const luaL_Reg* methods)
{
    luaL_newmetatable(L, name);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    // With a null name, luaL_register puts the methods into the table on top, the new metatable,
    // which stays on the stack.
    luaL_register(L, nullptr, methods);
}

} // namespace lsqlite3
