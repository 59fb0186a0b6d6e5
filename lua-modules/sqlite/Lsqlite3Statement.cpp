// Statement objects: binding, stepping, reading columns and the row
// iterators. Column indices are 0-based, parameter indices 1-based.
#include "lua-modules/sqlite/Lsqlite3.h"

namespace lsqlite3 {

namespace {

// The kind travels as an integer upvalue of the iterator closure and is compared back against
// these constants, and pushRow and columnInfo use the same constants.
enum RowKind { kArray = 0, kNamed = 1, kUnpacked = 2 };

// Pushes the current row and returns how many Lua values it left. For a row a=1, b='x', kArray
// gives {1,'x'}, kNamed gives {a=1,b='x'}, and kUnpacked leaves 1 and 'x' and returns 2. In kNamed
// a repeated column name keeps the later column's value.
int pushRow(lua_State* L, sqlite3_stmt* stmt, int kind)
{
    const int columns = sqlite3_data_count(stmt);
    if (kind == kUnpacked) {
        // Raises a Lua error when the stack cannot grow to hold one value per column.
        luaL_checkstack(L, columns, "too many columns");
        for (int i = 0; i < columns; ++i)
            pushColumn(L, stmt, i);
        return columns;
    }
    // The size hint matches the shape: array slots for kArray, hash slots for kNamed.
    lua_createtable(L, kind == kArray ? columns : 0, kind == kNamed ? columns : 0);
    for (int i = 0; i < columns; ++i) {
        if (kind == kArray) {
            pushColumn(L, stmt, i);
            lua_rawseti(L, -2, i + 1);
        } else {
            lua_pushstring(L, sqlite3_column_name(stmt, i));
            pushColumn(L, stmt, i);
            lua_rawset(L, -3);
        }
    }
    return 1;
}

// Steps a statement with its connection's callbacks allowed.
int step(lua_State* L, Statement* s, SqlCall& call)
{
    (void)call;
    Running running(*s->conn);
    // running is true only while sqlite3_step runs, so stmtGc reached from code run inside the
    // step does not finalize the statement.
    s->running = true;
    const int rc = sqlite3_step(s->stmt);
    s->running = false;
    // hasRow is refreshed on every step, so checkRow and checkColumn refuse column reads once a
    // step returns SQLITE_DONE or an error.
    s->hasRow = rc == SQLITE_ROW;
    return rc;
}

// Upvalues: the statement, the row kind.
int iterate(lua_State* L)
{
    Statement* s = toStatement(L, lua_upvalueindex(1));
    const int kind = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
    // After a temporary statement has been finalized at its end, every further call returns no
    // values instead of failing on the closed statement.
    if (!s->stmt && s->temporary)
        return 0; // ran to its end already
    checkStatement(L, lua_upvalueindex(1));
    SqlCall call(L, *s->conn);
    const int rc = step(L, s, call);
    // In kUnpacked a row with no columns returns zero values, which a generic for reads as the end
    // of the loop.
    if (rc == SQLITE_ROW)
        return pushRow(L, s->stmt, kind);
    // Take the message before the statement goes.
    if (rc != SQLITE_DONE)
        lua_pushstring(L, sqlite3_errmsg(sqlite3_db_handle(s->stmt)));
    // A temporary statement is finalized both at its end and on an error. A kept statement is
    // reset on SQLITE_DONE, so the next loop starts over, and is left as it is after an error.
    if (s->temporary)
        finalizeStatement(s);
    else if (rc == SQLITE_DONE)
        sqlite3_reset(s->stmt);
    call.logLostErrors();
    if (rc == SQLITE_DONE)
        return 0;
    // The message pushed above is the top value, so it becomes the error raised.
    return lua_error(L);
}

// Returns the raw result code, such as SQLITE_ROW or SQLITE_DONE, instead of raising, so checking
// it is left to the caller.
int stmtStep(lua_State* L)
{
    Statement* s = checkStatement(L, 1);
    SqlCall call(L, *s->conn);
    const int rc = step(L, s, call);
    call.logLostErrors();
    lua_pushinteger(L, rc);
    return 1;
}

int stmtReset(lua_State* L)
{
    Statement* s = checkStatement(L, 1);
    lua_pushinteger(L, sqlite3_reset(s->stmt));
    return 1;
}

int stmtFinalize(lua_State* L)
{
    Statement* s = checkStatement(L, 1);
    lua_pushinteger(L, finalizeStatement(s));
    return 1;
}

// Finalizes on collection unless a step or bind_names is still running on the statement.
int stmtGc(lua_State* L)
{
    Statement* s = toStatement(L, 1);
    if (!s->running)
        finalizeStatement(s);
    return 0;
}

int stmtToString(lua_State* L)
{
    Statement* s = toStatement(L, 1);
    // The object's address goes to pushObjectName only while the statement is open; after
    // finalization a null address is passed.
    pushObjectName(L, "sqlite virtual machine", s->stmt ? static_cast<const void*>(s) : nullptr);
    return 1;
}

int stmtIsOpen(lua_State* L)
{
    lua_pushboolean(L, toStatement(L, 1)->stmt != nullptr);
    return 1;
}

int stmtColumns(lua_State* L)
{
    lua_pushinteger(L, sqlite3_column_count(checkStatement(L, 1, false)->stmt));
    return 1;
}

// ---- binding -------------------------------------------------------------------

int checkParameter(lua_State* L, sqlite3_stmt* stmt, int index)
{
    // Accepts 1 to count; a statement without parameters (count 0) refuses every index.
    const int count = sqlite3_bind_parameter_count(stmt);
    const lua_Number n = luaL_checknumber(L, index);
    if (!(n >= 1 && n <= count))
        luaL_error(L, "bind index out of range [1..%d]", count);
    return static_cast<int>(n);
}

int stmtBind(lua_State* L)
{
    Statement* s = checkStatement(L, 1);
    const int param = checkParameter(L, s->stmt, 2);
    lua_pushinteger(L, bindValue(L, s->stmt, param, 3));
    return 1;
}

int stmtBindBlob(lua_State* L)
{
    Statement* s = checkStatement(L, 1);
    const int param = static_cast<int>(luaL_checkinteger(L, 2));
    size_t size;
    const char* bytes = luaL_checklstring(L, 3, &size);
    lua_pushinteger(L, sqlite3_bind_blob64(s->stmt, param, bytes, size, SQLITE_TRANSIENT));
    return 1;
}

// Takes exactly one value per parameter after the statement, in order. Every value is bound even
// after one fails, and the first non-OK code is returned.
int stmtBindValues(lua_State* L)
{
    Statement* s = checkStatement(L, 1);
    const int given = lua_gettop(L) - 1;
    const int wanted = sqlite3_bind_parameter_count(s->stmt);
    if (given != wanted)
        return luaL_error(L, "incorrect number of parameters to bind (%d given, %d to bind)", given, wanted);
    int first = SQLITE_OK;
    for (int param = 1; param <= wanted; ++param) {
        const int rc = bindValue(L, s->stmt, param, param + 1);
        if (first == SQLITE_OK)
            first = rc;
    }
    lua_pushinteger(L, first);
    return 1;
}

int stmtBindNames(lua_State* L)
{
    Statement* s = checkStatement(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    // The table's metamethods run meanwhile: they may not finalize it.
    struct Busy {
        Statement* s;
        ~Busy() { s->running = false; }
    } busy{s};
    s->running = true;
    const int rc = bindNamedTable(L, s->stmt, 2);
    lua_pushinteger(L, rc);
    return 1;
}

int stmtBindParameterCount(lua_State* L)
{
    lua_pushinteger(L, sqlite3_bind_parameter_count(checkStatement(L, 1, false)->stmt));
    return 1;
}

int stmtBindParameterName(lua_State* L)
{
    Statement* s = checkStatement(L, 1, false);
    // Nameless "?" parameters give nil.
    const char* name = sqlite3_bind_parameter_name(s->stmt, checkParameter(L, s->stmt, 2));
    if (name)
        lua_pushstring(L, name);
    else
        lua_pushnil(L);
    return 1;
}

// ---- columns -----------------------------------------------------------------------

Statement* checkRow(lua_State* L)
{
    // Only a statement whose last step returned SQLITE_ROW passes.
    Statement* s = checkStatement(L, 1, false);
    if (!s->hasRow)
        luaL_error(L, "misuse of function");
    return s;
}

// A column index valid for the current row ([0..-1] without one).
int checkColumn(lua_State* L, Statement* s, int index)
{
    // A row of 3 values accepts 0, 1 and 2. Because this needs a current row, get_name and
    // get_type also fail before the first step.
    const int count = s->hasRow ? sqlite3_data_count(s->stmt) : 0;
    const lua_Number n = luaL_checknumber(L, index);
    if (!(n >= 0 && n < count))
        luaL_error(L, "index out of range [0..%d]", count - 1);
    return static_cast<int>(n);
}

int stmtGetValue(lua_State* L)
{
    Statement* s = checkRow(L);
    pushColumn(L, s->stmt, checkColumn(L, s, 2));
    return 1;
}

int stmtGetValues(lua_State* L) { return pushRow(L, checkRow(L)->stmt, kArray); }
int stmtGetUvalues(lua_State* L) { return pushRow(L, checkRow(L)->stmt, kUnpacked); }
int stmtGetNamedValues(lua_State* L) { return pushRow(L, checkRow(L)->stmt, kNamed); }

void pushOptionalString(lua_State* L, const char* text)
{
    if (text)
        lua_pushstring(L, text);
    else
        lua_pushnil(L);
}

int stmtGetName(lua_State* L)
{
    Statement* s = checkStatement(L, 1, false);
    lua_pushstring(L, sqlite3_column_name(s->stmt, checkColumn(L, s, 2)));
    return 1;
}

int stmtGetType(lua_State* L)
{
    Statement* s = checkStatement(L, 1, false);
    // A column computed from an expression has no declared type and is pushed as nil.
    pushOptionalString(L, sqlite3_column_decltype(s->stmt, checkColumn(L, s, 2)));
    return 1;
}

enum ColumnInfo { kNames, kTypes };

// Names or declared types of every column: as an array, as multiple values,
// or (types only) by column name.
int columnInfo(lua_State* L, ColumnInfo info, int kind)
{
    sqlite3_stmt* stmt = checkStatement(L, 1, false)->stmt;
    // Uses the column count, not the data count, so these work without a current row, unlike
    // get_name.
    const int columns = sqlite3_column_count(stmt);
    auto pushInfo = [&](int i) {
        if (info == kNames)
            lua_pushstring(L, sqlite3_column_name(stmt, i));
        else
            pushOptionalString(L, sqlite3_column_decltype(stmt, i));
    };
    if (kind == kUnpacked) {
        luaL_checkstack(L, columns, "too many columns");
        for (int i = 0; i < columns; ++i)
            pushInfo(i);
        return columns;
    }
    lua_createtable(L, kind == kArray ? columns : 0, kind == kNamed ? columns : 0);
    for (int i = 0; i < columns; ++i) {
        // The name key is pushed before the value so that rawset at -3 finds table, key and value
        // in that order.
        if (kind == kNamed)
            lua_pushstring(L, sqlite3_column_name(stmt, i));
        pushInfo(i);
        // A column with no declared type gets nil, which rawset does not store, so in the named
        // form that column's name is absent.
        if (kind == kNamed)
            lua_rawset(L, -3);
        else
            lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int stmtGetNames(lua_State* L) { return columnInfo(L, kNames, kArray); }
int stmtGetUnames(lua_State* L) { return columnInfo(L, kNames, kUnpacked); }
int stmtGetTypes(lua_State* L) { return columnInfo(L, kTypes, kArray); }
int stmtGetUtypes(lua_State* L) { return columnInfo(L, kTypes, kUnpacked); }
int stmtGetNamedTypes(lua_State* L) { return columnInfo(L, kTypes, kNamed); }

int stmtIterate(lua_State* L, int kind)
{
    checkStatement(L, 1);
    return statementIterator(L, 1, kind);
}

int stmtRows(lua_State* L) { return stmtIterate(L, kArray); }
int stmtNrows(lua_State* L) { return stmtIterate(L, kNamed); }
int stmtUrows(lua_State* L) { return stmtIterate(L, kUnpacked); }

int stmtLastInsertRowid(lua_State* L)
{
    Statement* s = checkStatement(L, 1, false);
    // This is the connection's last inserted rowid, reached through sqlite3_db_handle, not one
    // tied to this statement, and it is pushed as a lua_Number.
    lua_pushnumber(L, static_cast<lua_Number>(sqlite3_last_insert_rowid(sqlite3_db_handle(s->stmt))));
    return 1;
}

} // namespace

// ":x" and "$x" take t.x; every other parameter ("@x", "?NNN", "?") takes
// t[i]. A missing entry binds NULL.
int bindNamedTable(lua_State* L, sqlite3_stmt* stmt, int tableIndex)
{
    // For "SELECT :a, ?, @b" this binds t.a, t[2] and t[3], and returns the first non-OK code.
    // tableIndex must be absolute, because a key is pushed before lua_gettable reads the table.
    const int count = sqlite3_bind_parameter_count(stmt);
    int first = SQLITE_OK;
    for (int param = 1; param <= count; ++param) {
        const char* name = sqlite3_bind_parameter_name(stmt, param);
        if (name && (name[0] == ':' || name[0] == '$'))
            lua_pushstring(L, name + 1);
        else
            lua_pushinteger(L, param);
        lua_gettable(L, tableIndex);
        // -1 is the value just looked up; it is popped right after, so each parameter leaves the
        // stack as it found it.
        const int rc = bindValue(L, stmt, param, -1);
        lua_pop(L, 1);
        if (first == SQLITE_OK)
            first = rc;
    }
    return first;
}

int statementIterator(lua_State* L, int stmtIndex, int kind)
{
    // Returns the iterate closure and the statement for a generic for; iterate reads its upvalues
    // and ignores the arguments the loop passes back.
    lua_pushvalue(L, stmtIndex);
    lua_pushinteger(L, kind);
    lua_pushcclosure(L, iterate, 2);
    lua_pushvalue(L, stmtIndex);
    return 2;
}

// idata, inames, itypes, data and type are aliases of get_values, get_names, get_types,
// get_named_values and get_named_types.
const luaL_Reg kStatementMethods[] = {
    {"step", stmtStep},
    {"reset", stmtReset},
    {"finalize", stmtFinalize},
    {"isopen", stmtIsOpen},
    {"columns", stmtColumns},
    {"bind", stmtBind},
    {"bind_blob", stmtBindBlob},
    {"bind_values", stmtBindValues},
    {"bind_names", stmtBindNames},
    {"bind_parameter_count", stmtBindParameterCount},
    {"bind_parameter_name", stmtBindParameterName},
    {"get_value", stmtGetValue},
    {"get_values", stmtGetValues},
    {"get_uvalues", stmtGetUvalues},
    {"get_named_values", stmtGetNamedValues},
    {"get_name", stmtGetName},
    {"get_type", stmtGetType},
    {"get_names", stmtGetNames},
    {"get_unames", stmtGetUnames},
    {"get_types", stmtGetTypes},
    {"get_utypes", stmtGetUtypes},
    {"get_named_types", stmtGetNamedTypes},
    {"rows", stmtRows},
    {"nrows", stmtNrows},
    {"urows", stmtUrows},
    {"last_insert_rowid", stmtLastInsertRowid},
    {"idata", stmtGetValues},
    {"inames", stmtGetNames},
    {"itypes", stmtGetTypes},
    {"data", stmtGetNamedValues},
    {"type", stmtGetNamedTypes},
    {"__gc", stmtGc},
    {"__tostring", stmtToString},
    {nullptr, nullptr},
};

} // namespace lsqlite3
