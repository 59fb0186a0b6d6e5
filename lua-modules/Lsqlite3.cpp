// "lsqlite3": SQLite databases for scripts.
//
// Module: open (file), open_memory (), complete (sql), version () and the
// result codes (OK, ERROR, BUSY, ROW, DONE, ...). Databases: exec, prepare,
// rows, nrows, urows, close, isopen, errcode, errmsg, last_insert_rowid,
// changes, total_changes, busy_timeout. Statements: bind, bind_values,
// bind_names, step, get_value (0-based column), get_values, get_named_values,
// get_names, reset, finalize, rows, nrows, urows.
//
// Opening and preparing fail with nil, the error code and the message; the
// other calls return SQLite's result code. Values are always bound, never
// spliced into SQL text. A database keeps a list of its open statements:
// closing it finalizes them, and the collector closes both.
//
// With Lua built as C++ a Lua error is a C++ exception, which must not cross
// SQLite's C frames: the row callback of exec runs the script function under
// lua_pcall and only touches the stack in ways that cannot raise.
#include <lua.hpp>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>

#include "lua-modules/LuaModules.h"

namespace {

// Registry keys of the two metatables. luaL_checkudata compares a userdata's metatable against
// them, so a database cannot be passed where a statement is expected, or the other way round.
const char kDatabaseMeta[] = "lsqlite3.database";
const char kStatementMeta[] = "lsqlite3.statement";

struct Statement;

// Lives in a full userdata. db is null once the database is closed. statements heads a doubly
// linked list threaded through the prev and next fields of the statements prepared on it.
struct Database {
    sqlite3* db;
    Statement* statements; // open statements of this database
};

// stmt is null once the statement is finalized. owner is non-null only while the statement is
// linked into its database's list. hasRow decides whether get_value and the other row readers may
// run.
struct Statement {
    sqlite3_stmt* stmt;
    Database* owner;
    Statement* prev;
    Statement* next;
    bool hasRow; // the last step returned SQLITE_ROW
};

// --- handles -------------------------------------------------------------

int finalizeStatement(Statement* s)
{
    // A second finalize returns SQLITE_OK and leaves the list alone, so finalize, __gc and closing
    // the database may reach the same statement in any order.
    if (!s->stmt)
        return SQLITE_OK;
    const int rc = sqlite3_finalize(s->stmt);
    s->stmt = nullptr;
    s->hasRow = false;
    // Unlinks the statement in constant time; when it is the head, the owner's list moves on to
    // the next statement.
    if (s->owner) {
        if (s->prev)
            s->prev->next = s->next;
        else
            s->owner->statements = s->next;
        if (s->next)
            s->next->prev = s->prev;
        s->owner = nullptr;
        s->prev = s->next = nullptr;
    }
    return rc;
}

// Each finalizeStatement call unlinks the current head, so the loop ends once the list is empty.
void finalizeAll(Database* d)
{
    while (d->statements)
        finalizeStatement(d->statements);
}

// Raises an error for a wrong type but accepts a closed database, which is what close, isopen and
// __gc need.
Database* toDatabase(lua_State* L, int index)
{
    return static_cast<Database*>(luaL_checkudata(L, index, kDatabaseMeta));
}

Database* checkDatabase(lua_State* L, int index)
{
    Database* d = toDatabase(L, index);
    if (!d->db)
        luaL_error(L, "attempt to use closed sqlite database");
    return d;
}

Statement* toStatement(lua_State* L, int index)
{
    return static_cast<Statement*>(luaL_checkudata(L, index, kStatementMeta));
}

Statement* checkStatement(lua_State* L, int index)
{
    Statement* s = toStatement(L, index);
    if (!s->stmt)
        luaL_error(L, "attempt to use closed sqlite statement");
    return s;
}

// hasRow is true only right after a step that returned SQLITE_ROW; reset, finalize and any other
// result clear it.
Statement* checkRow(lua_State* L, int index)
{
    Statement* s = checkStatement(L, index);
    if (!s->hasRow)
        luaL_error(L, "misuse of function: the statement has no current row");
    return s;
}

// Prepares sql on the database at dbIndex and pushes the statement. On
// failure pushes nil, the code and the message instead; returns the count.
int pushPrepared(lua_State* L, int dbIndex, const char* sql, size_t len)
{
    Database* d = checkDatabase(L, dbIndex);
    // Everything that allocates in Lua comes first, so that no prepared
    // statement is lost to a memory error.
    auto* s = static_cast<Statement*>(lua_newuserdata(L, sizeof(Statement)));
    // lua_newuserdata does not zero its memory. The fields are set before the metatable, so a __gc
    // that runs after a later failure finds a statement that is already finalized.
    s->stmt = nullptr;
    s->owner = nullptr;
    s->prev = s->next = nullptr;
    s->hasRow = false;
    luaL_getmetatable(L, kStatementMeta);
    lua_setmetatable(L, -2);
    // The statement keeps its database alive.
    lua_createtable(L, 1, 0);
    lua_pushvalue(L, dbIndex);
    lua_rawseti(L, -2, 1);
    lua_setfenv(L, -2);

    // With no tail pointer, only the first statement in the text is prepared and the rest is
    // ignored. len is passed as the byte count.
    const int rc = sqlite3_prepare_v2(d->db, sql, static_cast<int>(len), &s->stmt, nullptr);
    // SQL that is empty or holds only comments returns SQLITE_OK with a null statement. For
    // example, prepare("") gives nil, ERROR and "no SQL statement to prepare".
    if (rc != SQLITE_OK || !s->stmt) {
        if (s->stmt) {
            sqlite3_finalize(s->stmt);
            s->stmt = nullptr;
        }
        // Pops the unused statement userdata; it is collected later with stmt null.
        lua_pop(L, 1);
        lua_pushnil(L);
        if (rc != SQLITE_OK) {
            lua_pushinteger(L, sqlite3_errcode(d->db));
            lua_pushstring(L, sqlite3_errmsg(d->db));
        } else {
            lua_pushinteger(L, SQLITE_ERROR);
            lua_pushliteral(L, "no SQL statement to prepare");
        }
        return 3;
    }
    // The statement is linked at the head only after success, so the list holds live statements
    // only.
    s->owner = d;
    s->next = d->statements;
    if (s->next)
        s->next->prev = s;
    d->statements = s;
    return 1;
}

// --- values ----------------------------------------------------------------

void pushColumn(lua_State* L, sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        // Integers pass through lua_Number, so an integer larger than 2^53 in size comes back as
        // the nearest double.
        lua_pushnumber(L, static_cast<lua_Number>(sqlite3_column_int64(stmt, column)));
        break;
    case SQLITE_FLOAT:
        lua_pushnumber(L, sqlite3_column_double(stmt, column));
        break;
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        // The text is fetched before the byte count, so the count matches the converted text. The
        // explicit length keeps embedded NULs, and a null pointer gives "".
        lua_pushlstring(L, text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
        break;
    }
    case SQLITE_BLOB: {
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        lua_pushlstring(L, blob ? blob : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
        break;
    }
    default:
        // SQL NULL becomes nil; in a named row, assigning nil leaves the field absent.
        lua_pushnil(L);
        break;
    }
}

// Binds the Lua value at valueIndex to parameter `param` (1-based).
int bindValue(lua_State* L, sqlite3_stmt* stmt, int param, int valueIndex)
{
    switch (lua_type(L, valueIndex)) {
    case LUA_TNONE:
    case LUA_TNIL:
        // A missing value counts as nil. A bind_names field that is not in the table binds NULL
        // this way.
        return sqlite3_bind_null(stmt, param);
    case LUA_TBOOLEAN:
        // true binds 1 and false binds 0.
        return sqlite3_bind_int(stmt, param, lua_toboolean(L, valueIndex));
    case LUA_TNUMBER: {
        const lua_Number n = lua_tonumber(L, valueIndex);
        // Whole numbers go in as integers so they keep integer type.
        if (n == std::floor(n) && n >= -9223372036854775808.0 && n < 9223372036854775808.0)
            return sqlite3_bind_int64(stmt, param, static_cast<sqlite3_int64>(n));
        return sqlite3_bind_double(stmt, param, n);
    }
    case LUA_TSTRING: {
        size_t len;
        const char* text = lua_tolstring(L, valueIndex, &len);
        // SQLITE_TRANSIENT makes SQLite copy the text, so the Lua string may be collected
        // afterwards.
        return sqlite3_bind_text64(stmt, param, text, len, SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    default:
        // Tables, functions and userdata raise an argument error; they do not return a result
        // code.
        return luaL_argerror(L, valueIndex,
                             lua_pushfstring(L, "cannot bind a %s value", luaL_typename(L, valueIndex)));
    }
}

// --- row iterators -----------------------------------------------------------

enum RowKind { kRowArray = 0, kRowNamed = 1, kRowUnpacked = 2 };

// Pushes the current row in the requested form; returns the value count.
int pushRow(lua_State* L, sqlite3_stmt* stmt, int kind)
{
    // data_count is 0 without a current row. In an array row, column 0 goes to key 1. In a named
    // row, a later column with a duplicate name overwrites the earlier one.
    const int columns = sqlite3_data_count(stmt);
    if (kind == kRowUnpacked) {
        // The unpacked form pushes one value per column, so the stack is grown first.
        luaL_checkstack(L, columns, "too many columns");
        for (int i = 0; i < columns; ++i)
            pushColumn(L, stmt, i);
        return columns;
    }
    lua_createtable(L, kind == kRowArray ? columns : 0, kind == kRowNamed ? columns : 0);
    for (int i = 0; i < columns; ++i) {
        pushColumn(L, stmt, i);
        if (kind == kRowArray)
            lua_rawseti(L, -2, i + 1);
        else
            lua_setfield(L, -2, sqlite3_column_name(stmt, i));
    }
    return 1;
}

// Upvalues: the statement, the row kind, whether the iterator owns the
// statement (made by a database's rows/nrows/urows and finalized at the end).
int rowIterator(lua_State* L)
{
    // Upvalue 1 is the statement userdata itself, so the iterator keeps the statement, and through
    // its environment the database, alive.
    Statement* s = static_cast<Statement*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int kind = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
    const bool owned = lua_toboolean(L, lua_upvalueindex(3));
    // An owned iterator that has already finished returns nothing if called again. A non-owned
    // iterator over a finalized statement raises an error instead.
    if (!s->stmt) {
        if (owned)
            return 0; // ran to its end already
        return luaL_error(L, "attempt to use closed sqlite statement");
    }
    const int rc = sqlite3_step(s->stmt);
    // hasRow follows every step, so get_value works inside a loop over a statement's own rows.
    s->hasRow = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW)
        return pushRow(L, s->stmt, kind);
    // The message lives on the connection: take it before finalizing.
    if (rc != SQLITE_DONE)
        lua_pushstring(L, sqlite3_errmsg(sqlite3_db_handle(s->stmt)));
    // An owned statement is finalized on both done and error. A loop that breaks early leaves it
    // open until it is collected or its database closes.
    if (owned)
        finalizeStatement(s);
    if (rc == SQLITE_DONE)
        return 0;
    // Raises the message pushed above. A non-owned statement is left for the script to reset.
    return lua_error(L);
}

// Pushes the iterator over the statement at stmtIndex.
int pushRowIterator(lua_State* L, int stmtIndex, int kind, bool owned)
{
    lua_pushvalue(L, stmtIndex);
    lua_pushinteger(L, kind);
    lua_pushboolean(L, owned);
    lua_pushcclosure(L, rowIterator, 3);
    return 1;
}

int databaseRows(lua_State* L, int kind)
{
    size_t len;
    const char* sql = luaL_checklstring(L, 2, &len);
    // Trims the stack so that the prepared statement lands at index 3. On failure the top of the
    // stack is the message, which becomes the error.
    lua_settop(L, 2);
    if (pushPrepared(L, 1, sql, len) != 1)
        return luaL_error(L, "%s", lua_tostring(L, -1));
    return pushRowIterator(L, 3, kind, true);
}

int statementRows(lua_State* L, int kind)
{
    // A finalized statement raises an error here, when the iterator is made, rather than on its
    // first call.
    checkStatement(L, 1);
    return pushRowIterator(L, 1, kind, false);
}

// --- exec --------------------------------------------------------------------

struct ExecRow {
    int columns;
    char** values;
    char** names;
};

// Runs under lua_pcall: (row, callback, udata) -> the callback's result.
int execCallRow(lua_State* L)
{
    // The callback is called as callback(udata, column count, values, names), and each list is
    // 1-based. A NULL value leaves a hole in the values table.
    const auto* row = static_cast<const ExecRow*>(lua_touserdata(L, 1));
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_pushinteger(L, row->columns);
    lua_createtable(L, row->columns, 0);
    for (int i = 0; i < row->columns; ++i) {
        if (row->values[i])
            lua_pushstring(L, row->values[i]);
        else
            lua_pushnil(L);
        lua_rawseti(L, -2, i + 1);
    }
    lua_createtable(L, row->columns, 0);
    for (int i = 0; i < row->columns; ++i) {
        lua_pushstring(L, row->names[i]);
        lua_rawseti(L, -2, i + 1);
    }
    // Any error from the callback is caught by the lua_pcall in execRowCallback.
    lua_call(L, 4, 1);
    return 1;
}

// Stack of exec while SQLite runs: 1 db, 2 sql, 3 callback, 4 udata,
// 5 execCallRow. Nothing here may raise a Lua error.
int execRowCallback(void* context, int columns, char** values, char** names)
{
    auto* L = static_cast<lua_State*>(context);
    ExecRow row{columns, values, names};
    // The pushes and pops here use stack slots that exec reserved beforehand, so they cannot
    // raise. After lua_pcall, one result sits above slot 5 and is popped again.
    lua_pushvalue(L, 5);
    lua_pushlightuserdata(L, &row);
    lua_pushvalue(L, 3);
    lua_pushvalue(L, 4);
    // The error message is dropped. Any non-zero return makes sqlite3_exec stop and return
    // SQLITE_ABORT.
    if (lua_pcall(L, 3, 1, 0) != 0) {
        lua_pop(L, 1);
        return 1; // a failing callback aborts the statement
    }
    // The callback returns 0 (or nothing) to go on, another number to abort.
    const bool abort = lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) != 0;
    lua_pop(L, 1);
    return abort ? 1 : 0;
}

// exec (sql [, callback [, udata]]) -> result code
int databaseExec(lua_State* L)
{
    Database* d = checkDatabase(L, 1);
    const char* sql = luaL_checkstring(L, 2);
    if (lua_isnoneornil(L, 3)) {
        lua_pushinteger(L, sqlite3_exec(d->db, sql, nullptr, nullptr, nullptr));
        return 1;
    }
    luaL_checktype(L, 3, LUA_TFUNCTION);
    // Pads a missing udata with nil so the indices the row callback relies on stay fixed;
    // execCallRow goes in slot 5.
    lua_settop(L, 4);
    lua_pushcfunction(L, execCallRow);
    // Reserves room for the callback's pushes in advance, because growing the stack inside
    // SQLite's frames could raise a memory error.
    luaL_checkstack(L, 8, "exec");
    // sqlite3_exec runs every statement in the text in turn, calling the callback for each row.
    const int rc = sqlite3_exec(d->db, sql, execRowCallback, L, nullptr);
    lua_pushinteger(L, rc);
    return 1;
}

// --- database methods ----------------------------------------------------------

int databasePrepare(lua_State* L)
{
    size_t len;
    const char* sql = luaL_checklstring(L, 2, &len);
    lua_settop(L, 2);
    return pushPrepared(L, 1, sql, len);
}

int databaseRowsArray(lua_State* L) { return databaseRows(L, kRowArray); }
int databaseRowsNamed(lua_State* L) { return databaseRows(L, kRowNamed); }
int databaseRowsUnpacked(lua_State* L) { return databaseRows(L, kRowUnpacked); }

int databaseClose(lua_State* L)
{
    Database* d = toDatabase(L, 1);
    int rc = SQLITE_OK;
    if (d->db) {
        // Open statements are finalized first, because sqlite3_close refuses to close while any
        // remain. If closing still fails, db stays set, isopen stays true and the code is
        // returned.
        finalizeAll(d);
        rc = sqlite3_close(d->db);
        if (rc == SQLITE_OK)
            d->db = nullptr;
    }
    lua_pushinteger(L, rc);
    return 1;
}

int databaseGc(lua_State* L)
{
    Database* d = toDatabase(L, 1);
    if (d->db) {
        finalizeAll(d);
        // close_v2 defers the close while anything is outstanding; db is cleared either way.
        sqlite3_close_v2(d->db);
        d->db = nullptr;
    }
    return 0;
}

int databaseIsOpen(lua_State* L)
{
    lua_pushboolean(L, toDatabase(L, 1)->db != nullptr);
    return 1;
}

int databaseErrcode(lua_State* L)
{
    lua_pushinteger(L, sqlite3_errcode(checkDatabase(L, 1)->db));
    return 1;
}

int databaseErrmsg(lua_State* L)
{
    lua_pushstring(L, sqlite3_errmsg(checkDatabase(L, 1)->db));
    return 1;
}

int databaseLastInsertRowid(lua_State* L)
{
    // The rowid passes through lua_Number like column integers do.
    lua_pushnumber(L, static_cast<lua_Number>(sqlite3_last_insert_rowid(checkDatabase(L, 1)->db)));
    return 1;
}

int databaseChanges(lua_State* L)
{
    lua_pushinteger(L, sqlite3_changes(checkDatabase(L, 1)->db));
    return 1;
}

int databaseTotalChanges(lua_State* L)
{
    lua_pushinteger(L, sqlite3_total_changes(checkDatabase(L, 1)->db));
    return 1;
}

int databaseBusyTimeout(lua_State* L)
{
    Database* d = checkDatabase(L, 1);
    // The timeout is in milliseconds.
    lua_pushinteger(L, sqlite3_busy_timeout(d->db, luaL_checkint(L, 2)));
    return 1;
}

// Callbacks from SQLite into scripts (user functions, hooks) and blobs.
int notSupported(lua_State* L)
{
    // Upvalue 1 is the method name, so the error reads, for example, "create_function: not
    // supported".
    return luaL_error(L, "%s: not supported", lua_tostring(L, lua_upvalueindex(1)));
}

// --- statement methods -----------------------------------------------------------

int statementBind(lua_State* L)
{
    Statement* s = checkStatement(L, 1);
    const int param = luaL_checkint(L, 2);
    luaL_checkany(L, 3);
    lua_pushinteger(L, bindValue(L, s->stmt, param, 3));
    return 1;
}

int statementBindValues(lua_State* L)
{
    Statement* s = checkStatement(L, 1);
    // given counts the arguments after the statement and must match the parameter count exactly.
    // For "?, ?" with three values, the error comes before anything is bound.
    const int given = lua_gettop(L) - 1;
    const int wanted = sqlite3_bind_parameter_count(s->stmt);
    if (given != wanted)
        return luaL_error(L, "incorrect number of parameters to bind (%d given, %d to bind)", given, wanted);
    // Binding stops at the first failure; the parameters bound before it stay bound.
    for (int param = 1; param <= wanted; ++param) {
        const int rc = bindValue(L, s->stmt, param, param + 1);
        if (rc != SQLITE_OK) {
            lua_pushinteger(L, rc);
            return 1;
        }
    }
    lua_pushinteger(L, SQLITE_OK);
    return 1;
}

// bind_names (table): ":name", "$name" and "@name" take the field name;
// "?" and "?NNN" take the parameter's position.
int statementBindNames(lua_State* L)
{
    Statement* s = checkStatement(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    lua_settop(L, 2);
    const int count = sqlite3_bind_parameter_count(s->stmt);
    for (int param = 1; param <= count; ++param) {
        const char* name = sqlite3_bind_parameter_name(s->stmt, param);
        // ":id" looks up t.id. An anonymous "?" has no name, and "?5" is looked up by its
        // position, as t[5].
        if (name && (name[0] == ':' || name[0] == '$' || name[0] == '@'))
            lua_pushstring(L, name + 1);
        else
            lua_pushinteger(L, param);
        // lua_gettable may run an __index metamethod of the table.
        lua_gettable(L, 2);
        const int rc = bindValue(L, s->stmt, param, 3);
        // Pops the value that was looked up, so each parameter again finds its value at index 3.
        lua_pop(L, 1);
        if (rc != SQLITE_OK) {
            lua_pushinteger(L, rc);
            return 1;
        }
    }
    lua_pushinteger(L, SQLITE_OK);
    return 1;
}

int statementStep(lua_State* L)
{
    Statement* s = checkStatement(L, 1);
    const int rc = sqlite3_step(s->stmt);
    s->hasRow = rc == SQLITE_ROW;
    lua_pushinteger(L, rc);
    return 1;
}

int statementGetValue(lua_State* L)
{
    Statement* s = checkRow(L, 1);
    const int column = luaL_checkint(L, 2);
    const int columns = sqlite3_data_count(s->stmt);
    // Columns are 0-based: with three columns, 0 to 2 are accepted and the message reads [0..2].
    if (column < 0 || column >= columns)
        return luaL_error(L, "index out of range [0..%d]", columns - 1);
    pushColumn(L, s->stmt, column);
    return 1;
}

int statementGetValues(lua_State* L)
{
    return pushRow(L, checkRow(L, 1)->stmt, kRowArray);
}

int statementGetNamedValues(lua_State* L)
{
    return pushRow(L, checkRow(L, 1)->stmt, kRowNamed);
}

int statementGetNames(lua_State* L)
{
    Statement* s = checkStatement(L, 1);
    // column_count is known without a current row, so names can be read before the first step.
    const int columns = sqlite3_column_count(s->stmt);
    lua_createtable(L, columns, 0);
    for (int i = 0; i < columns; ++i) {
        lua_pushstring(L, sqlite3_column_name(s->stmt, i));
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int statementReset(lua_State* L)
{
    Statement* s = checkStatement(L, 1);
    // After a reset there is no current row until the next step.
    s->hasRow = false;
    lua_pushinteger(L, sqlite3_reset(s->stmt));
    return 1;
}

int statementFinalize(lua_State* L)
{
    // Finalizing a closed statement returns SQLITE_OK and also unlinks it from its database.
    lua_pushinteger(L, finalizeStatement(toStatement(L, 1)));
    return 1;
}

int statementGc(lua_State* L)
{
    finalizeStatement(toStatement(L, 1));
    return 0;
}

int statementRowsArray(lua_State* L) { return statementRows(L, kRowArray); }
int statementRowsNamed(lua_State* L) { return statementRows(L, kRowNamed); }
int statementRowsUnpacked(lua_State* L) { return statementRows(L, kRowUnpacked); }

// --- module ----------------------------------------------------------------------

int pushOpened(lua_State* L, const char* filename)
{
    // The userdata and its metatable come before the open. On failure sqlite3_open usually still
    // returns a handle, so the code and message are taken from it before it is closed. Without a
    // handle, sqlite3_errstr describes the code.
    auto* d = static_cast<Database*>(lua_newuserdata(L, sizeof(Database)));
    d->db = nullptr;
    d->statements = nullptr;
    luaL_getmetatable(L, kDatabaseMeta);
    lua_setmetatable(L, -2);
    const int rc = sqlite3_open(filename, &d->db);
    if (rc == SQLITE_OK)
        return 1;
    lua_pushnil(L);
    lua_pushinteger(L, d->db ? sqlite3_errcode(d->db) : rc);
    lua_pushstring(L, d->db ? sqlite3_errmsg(d->db) : sqlite3_errstr(rc));
    // Calling sqlite3_close on a null handle is a harmless no-op. The userdata is left with db
    // null for the collector.
    sqlite3_close(d->db);
    d->db = nullptr;
    return 3;
}

int moduleOpen(lua_State* L)
{
    return pushOpened(L, luaL_checkstring(L, 1));
}

int moduleOpenMemory(lua_State* L)
{
    // ":memory:" is SQLite's name for a private database held in memory.
    return pushOpened(L, ":memory:");
}

int moduleComplete(lua_State* L)
{
    // "SELECT 1" gives false and "SELECT 1;" gives true.
    lua_pushboolean(L, sqlite3_complete(luaL_checkstring(L, 1)));
    return 1;
}

int moduleVersion(lua_State* L)
{
    lua_pushstring(L, sqlite3_libversion());
    return 1;
}

struct Constant {
    const char* name;
    int value;
};

const Constant kResultCodes[] = {
    {"OK", SQLITE_OK},           {"ERROR", SQLITE_ERROR},       {"INTERNAL", SQLITE_INTERNAL},
    {"PERM", SQLITE_PERM},       {"ABORT", SQLITE_ABORT},       {"BUSY", SQLITE_BUSY},
    {"LOCKED", SQLITE_LOCKED},   {"NOMEM", SQLITE_NOMEM},       {"READONLY", SQLITE_READONLY},
    {"INTERRUPT", SQLITE_INTERRUPT}, {"IOERR", SQLITE_IOERR},   {"CORRUPT", SQLITE_CORRUPT},
    {"NOTFOUND", SQLITE_NOTFOUND}, {"FULL", SQLITE_FULL},       {"CANTOPEN", SQLITE_CANTOPEN},
    {"PROTOCOL", SQLITE_PROTOCOL}, {"EMPTY", SQLITE_EMPTY},     {"SCHEMA", SQLITE_SCHEMA},
    {"TOOBIG", SQLITE_TOOBIG},   {"CONSTRAINT", SQLITE_CONSTRAINT}, {"MISMATCH", SQLITE_MISMATCH},
    {"MISUSE", SQLITE_MISUSE},   {"NOLFS", SQLITE_NOLFS},       {"FORMAT", SQLITE_FORMAT},
    {"RANGE", SQLITE_RANGE},     {"NOTADB", SQLITE_NOTADB},     {"ROW", SQLITE_ROW},
    {"DONE", SQLITE_DONE},
};

// Makes a metatable whose __index is itself, with the given methods and
// the given names bound to notSupported.
void newClass(lua_State* L, const char* name, const luaL_Reg* methods, const char* const* unsupported)
{
    // luaL_newmetatable stores the table in the registry under the name, and __index pointing at
    // the table itself makes obj:method() find the methods. The final pop leaves the stack as it
    // was.
    luaL_newmetatable(L, name);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    // A null library name registers the functions into the table on top of the stack.
    luaL_register(L, nullptr, methods);
    for (; *unsupported; ++unsupported) {
        lua_pushstring(L, *unsupported);
        lua_pushcclosure(L, notSupported, 1);
        lua_setfield(L, -2, *unsupported);
    }
    lua_pop(L, 1);
}

} // namespace

// Both metatables are registered before the module table is returned, because open and prepare
// fetch them by name with luaL_getmetatable.
extern "C" int luaopen_lsqlite3(lua_State* L)
{
    static const luaL_Reg databaseMethods[] = {
        {"exec", databaseExec},
        {"prepare", databasePrepare},
        {"rows", databaseRowsArray},
        {"nrows", databaseRowsNamed},
        {"urows", databaseRowsUnpacked},
        {"close", databaseClose},
        {"isopen", databaseIsOpen},
        {"errcode", databaseErrcode},
        {"errmsg", databaseErrmsg},
        {"last_insert_rowid", databaseLastInsertRowid},
        {"changes", databaseChanges},
        {"total_changes", databaseTotalChanges},
        {"busy_timeout", databaseBusyTimeout},
        {"__gc", databaseGc},
        {nullptr, nullptr},
    };
    // These names exist on databases only to raise the not-supported error when they are called.
    static const char* const databaseUnsupported[] = {
        "create_function", "create_aggregate", "create_collation", "trace", "progress_handler",
        "busy_handler", "commit_hook", "rollback_hook", "update_hook", nullptr,
    };
    static const luaL_Reg statementMethods[] = {
        {"bind", statementBind},
        {"bind_values", statementBindValues},
        {"bind_names", statementBindNames},
        {"step", statementStep},
        {"get_value", statementGetValue},
        {"get_values", statementGetValues},
        {"get_named_values", statementGetNamedValues},
        {"get_names", statementGetNames},
        {"reset", statementReset},
        {"finalize", statementFinalize},
        {"rows", statementRowsArray},
        {"nrows", statementRowsNamed},
        {"urows", statementRowsUnpacked},
        {"__gc", statementGc},
        {nullptr, nullptr},
    };
    static const char* const statementUnsupported[] = {"bind_blob", nullptr};
    static const luaL_Reg functions[] = {
        {"open", moduleOpen},
        {"open_memory", moduleOpenMemory},
        {"complete", moduleComplete},
        {"version", moduleVersion},
        {nullptr, nullptr},
    };

    newClass(L, kDatabaseMeta, databaseMethods, databaseUnsupported);
    newClass(L, kStatementMeta, statementMethods, statementUnsupported);

    lua_newtable(L);
    luaL_register(L, nullptr, functions);
    // Adds the result codes as fields of the module table, for example ROW and DONE, so scripts
    // compare step results by name.
    for (const Constant& c : kResultCodes) {
        lua_pushinteger(L, c.value);
        lua_setfield(L, -2, c.name);
    }
    return 1;
}
