// SQL functions written in Lua (scalar and aggregate), collations, and the
// context object through which a function sets its result.
//
// A function's Lua values live in the connection data under the address of
// its entry (the SQLite user data); an aggregate group's context object
// lives there under the address of the group's aggregate memory, so one
// group shares one context across its steps and its final call.
#include <cmath>
#include <memory>

#include "lua-modules/sqlite/Lsqlite3.h"

namespace lsqlite3 {

namespace {

// Entry is allocated once per registered function or collation. Its address is the key of its Lua
// values in the connection data. SQLite holds it as user data and releases it through
// destroyEntry.
struct Entry {
    Connection* conn;
};

// Frees only the C struct. The Lua values stored under its address are not touched.
void destroyEntry(void* entry)
{
    delete static_cast<Entry*>(entry);
}

// The object passed to the Lua function as its first argument. Its environment table holds udata
// at [1] and aggregate data at [2].
struct Context {
    sqlite3_context* ctx; // nullptr once the callback has returned
    bool aggregate;
    // Counts the step calls of one aggregate group. It is reported by aggregate_count.
    int steps;
};

enum Phase { kScalar, kStep, kFinal };

// Everything one invocation needs, passed by address to the protected functionBody.
struct Call {
    sqlite3_context* ctx;
    Entry* entry;
    Phase phase;
    int argc;
    sqlite3_value** argv;
    void* group;      // the group's aggregate memory (aggregates)
    Context* context; // the context object used, to make it stale afterwards
};

// Leaves the new userdata on the stack with its metatable and its environment table. The
// environment holds udata, copied from udataIndex, and aggregate data, which stays nil until set.
Context* newContext(lua_State* L, bool aggregate, int udataIndex)
{
    auto* context = static_cast<Context*>(lua_newuserdata(L, sizeof(Context)));
    *context = Context{nullptr, aggregate, 0};
    luaL_getmetatable(L, kContextMeta);
    lua_setmetatable(L, -2);
    lua_createtable(L, 2, 0); // [1] udata, [2] aggregate data
    lua_pushvalue(L, udataIndex);
    lua_rawseti(L, -2, 1);
    lua_setfenv(L, -2);
    return context;
}

// Protected: runs the function's Lua side for one call.
int functionBody(lua_State* L)
{
    auto* call = static_cast<Call*>(lua_touserdata(L, 1));
    pushConnectionData(L, *call->entry->conn); // 2
    lua_pushlightuserdata(L, call->entry);
    lua_rawget(L, 2); // 3: {fn, udata} or {step, final, udata}
    // This happens when no values table is stored under the entry's address, as after forgetEntry.
    if (!lua_istable(L, 3))
        return luaL_error(L, "SQL function is no longer defined");
    // Scalar values are {fn, udata}, with udata at [2]. Aggregate values are {step, final, udata},
    // with udata at [3].
    lua_rawgeti(L, 3, call->phase == kScalar ? 2 : 3); // 4: udata
    Context* context = nullptr;
    if (call->phase == kScalar) {
        context = newContext(L, false, 4);
    } else {
        // A group's context is looked up by the address of its aggregate memory. The first step
        // finds none and creates one. A final call for an empty group looks up a null key and also
        // creates a fresh one.
        lua_pushlightuserdata(L, call->group);
        lua_rawget(L, 2);
        context = static_cast<Context*>(lua_touserdata(L, -1));
        if (!context) {
            lua_pop(L, 1);
            context = newContext(L, true, 4);
        }
        // Kept for the group's next step; its final call releases it.
        lua_pushlightuserdata(L, call->group);
        if (call->phase == kFinal)
            lua_pushnil(L);
        else
            lua_pushvalue(L, -2);
        lua_rawset(L, 2);
    }
    const int contextIndex = lua_gettop(L);
    // ctx is valid only for this call. invoke clears it afterwards, so a context Lua kept raises
    // "invalid sqlite context" when used later.
    context->ctx = call->ctx;
    call->context = context;
    // With three rows in a group, aggregate_count returns 1, 2 and 3 during the steps and 3 in the
    // final call.
    if (call->phase == kStep)
        ++context->steps;
    // The final function is slot 2. The scalar function and the step function are slot 1.
    lua_rawgeti(L, 3, call->phase == kFinal ? 2 : 1);
    lua_pushvalue(L, contextIndex);
    // Room for argc values beyond the context, which was already pushed.
    luaL_checkstack(L, call->argc, "too many arguments");
    for (int i = 0; i < call->argc; ++i)
        pushValue(L, call->argv[i]);
    lua_call(L, call->argc + 1, 0); // results come only through the context
    return 0;
}

void invoke(sqlite3_context* ctx, Phase phase, int argc, sqlite3_value** argv)
{
    auto* entry = static_cast<Entry*>(sqlite3_user_data(ctx));
    Call call{ctx, entry, phase, argc, argv, nullptr, nullptr};
    if (phase == kStep) {
        // SQLite returns the same memory for every step of a group. Only its address is used, as
        // the key of the group's context. It is null only when allocation fails.
        call.group = sqlite3_aggregate_context(ctx, 1);
        if (!call.group) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
    } else if (phase == kFinal) {
        call.group = sqlite3_aggregate_context(ctx, 0); // nullptr for an empty group
    }
    Connection& conn = *entry->conn;
    const bool ok = runCallback(conn, functionBody, &call, nullptr);
    // Runs even after an error, so no context keeps a pointer to a finished call.
    if (call.context)
        call.context->ctx = nullptr;
    // The statement fails with the script's message, which errmsg carries.
    if (!ok)
        sqlite3_result_error(ctx, conn.error.data(), static_cast<int>(conn.error.size()));
}

void scalarFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    invoke(ctx, kScalar, argc, argv);
}

void aggregateStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    invoke(ctx, kStep, argc, argv);
}

void aggregateFinal(sqlite3_context* ctx)
{
    invoke(ctx, kFinal, 0, nullptr);
}

// Stores the Lua values of a new entry; the entry is handed to SQLite next.
std::unique_ptr<Entry> newEntry(lua_State* L, Connection& conn, int valuesIndex)
{
    // The values table at valuesIndex is stored under the entry's address. The returned unique_ptr
    // still owns the entry until the caller releases it.
    auto entry = std::make_unique<Entry>(Entry{&conn});
    pushConnectionData(L, conn);
    lua_pushlightuserdata(L, entry.get());
    lua_pushvalue(L, valuesIndex);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return entry;
}

// Removes the Lua values stored under the address. The address is used only as a key and is never
// dereferenced, so an entry already freed by SQLite is fine.
void forgetEntry(lua_State* L, Connection& conn, void* entry)
{
    pushConnectionData(L, conn);
    lua_pushlightuserdata(L, entry);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

int createFunction(lua_State* L, bool aggregate)
{
    Connection& conn = checkConnection(L, 1);
    const char* name = luaL_checkstring(L, 2);
    // SQLite takes -1 as any number of arguments.
    const int nargs = static_cast<int>(luaL_checkinteger(L, 3));
    luaL_checktype(L, 4, LUA_TFUNCTION);
    if (aggregate)
        luaL_checktype(L, 5, LUA_TFUNCTION);
    // udata follows the last function. settop pads a missing udata with nil and drops extra
    // arguments.
    const int udataIndex = aggregate ? 6 : 5;
    lua_settop(L, udataIndex);
    // Builds {fn, udata} or {step, final, udata}, in the layout functionBody reads.
    lua_createtable(L, 3, 0);
    lua_pushvalue(L, 4);
    lua_rawseti(L, -2, 1);
    lua_pushvalue(L, aggregate ? 5 : udataIndex);
    lua_rawseti(L, -2, 2);
    if (aggregate) {
        lua_pushvalue(L, udataIndex);
        lua_rawseti(L, -2, 3);
    }
    Entry* entry = newEntry(L, conn, lua_gettop(L)).release();
    // SQLite owns the entry now, and frees it even when this fails.
    const int rc = aggregate ? sqlite3_create_function_v2(conn.db, name, nargs, SQLITE_UTF8, entry, nullptr,
                                                          aggregateStep, aggregateFinal, destroyEntry)
                             : sqlite3_create_function_v2(conn.db, name, nargs, SQLITE_UTF8, entry, scalarFunction,
                                                          nullptr, nullptr, destroyEntry);
    // SQLite has already freed the entry here, so only its Lua values are removed.
    if (rc != SQLITE_OK)
        forgetEntry(L, conn, entry);
    // The result is a boolean, not the SQLite code.
    lua_pushboolean(L, rc == SQLITE_OK);
    return 1;
}

int dbCreateFunction(lua_State* L) { return createFunction(L, false); }
int dbCreateAggregate(lua_State* L) { return createFunction(L, true); }

// ---- collations ----------------------------------------------------------------

struct Comparison {
    // Carries one comparison between compare and compareBody. result starts at 0.
    Entry* entry;
    int size1;
    const void* text1;
    int size2;
    const void* text2;
    int result;
};

int compareBody(lua_State* L)
{
    auto* c = static_cast<Comparison*>(lua_touserdata(L, 1));
    pushConnectionData(L, *c->entry->conn);
    lua_pushlightuserdata(L, c->entry);
    lua_rawget(L, -2);
    // The texts are not NUL-terminated, so their lengths are used. A length of zero or less
    // becomes "".
    lua_pushlstring(L, c->size1 > 0 ? static_cast<const char*>(c->text1) : "", c->size1 > 0 ? c->size1 : 0);
    lua_pushlstring(L, c->size2 > 0 ? static_cast<const char*>(c->text2) : "", c->size2 > 0 ? c->size2 : 0);
    lua_call(L, 2, 1);
    if (lua_isnumber(L, -1)) {
        const lua_Number n = lua_tonumber(L, -1);
        // Only the sign is kept. For example, -3.5 gives -1, 0.2 gives 1, and NaN gives 0 because
        // both comparisons are false.
        c->result = n < 0 ? -1 : n > 0 ? 1 : 0;
    }
    return 0;
}

// A non-number result or an error counts as equal.
int compare(void* entry, int size1, const void* text1, int size2, const void* text2)
{
    Comparison c{static_cast<Entry*>(entry), size1, text1, size2, text2, 0};
    runCallback(*c.entry->conn, compareBody, &c, "collation");
    return c.result;
}

int dbCreateCollation(lua_State* L)
{
    Connection& conn = checkConnection(L, 1);
    const char* name = luaL_checkstring(L, 2);
    // nil removes the collation by registering a null compare function.
    if (lua_isnoneornil(L, 3)) {
        sqlite3_create_collation_v2(conn.db, name, SQLITE_UTF8, nullptr, nullptr, nullptr);
        return 0;
    }
    if (!lua_isfunction(L, 3))
        return luaL_error(L, "create_collation: function or nil expected");
    lua_settop(L, 3);
    // Unlike create_function, SQLite does not call the destructor when registration of a collation
    // fails. The unique_ptr frees the entry in that case, and releases it only on success.
    std::unique_ptr<Entry> owned = newEntry(L, conn, 3);
    Entry* entry = owned.get();
    const int rc = sqlite3_create_collation_v2(conn.db, name, SQLITE_UTF8, entry, compare, destroyEntry);
    if (rc == SQLITE_OK)
        owned.release();
    else
        forgetEntry(L, conn, entry);
    return 0;
}

// ---- the context object ------------------------------------------------------------

Context* checkContext(lua_State* L)
{
    auto* context = static_cast<Context*>(luaL_checkudata(L, 1, kContextMeta));
    // ctx is null once the callback that received this context has returned.
    if (!context->ctx)
        luaL_error(L, "invalid sqlite context");
    return context;
}

Context* checkAggregate(lua_State* L)
{
    Context* context = checkContext(L);
    if (!context->aggregate)
        luaL_error(L, "attempt to call aggregate method from scalar function");
    return context;
}

int ctxUserData(lua_State* L)
{
    checkContext(L);
    // The user data is slot [1] of the context's environment table.
    lua_getfenv(L, 1);
    lua_rawgeti(L, -1, 1);
    return 1;
}

int ctxGetAggregateData(lua_State* L)
{
    checkAggregate(L);
    lua_getfenv(L, 1);
    // The aggregate data is slot [2]. It is nil until set_aggregate_data stores something.
    lua_rawgeti(L, -1, 2);
    return 1;
}

int ctxSetAggregateData(lua_State* L)
{
    checkAggregate(L);
    // A missing value becomes nil, so calling with no value clears the data.
    lua_settop(L, 2);
    lua_getfenv(L, 1);
    lua_pushvalue(L, 2);
    lua_rawseti(L, -2, 2);
    return 0;
}

int ctxAggregateCount(lua_State* L)
{
    lua_pushinteger(L, checkAggregate(L)->steps);
    return 1;
}

void resultText(lua_State* L, sqlite3_context* ctx, int index)
{
    size_t size;
    const char* text = luaL_checklstring(L, index, &size);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since the Lua string may be collected.
    sqlite3_result_text64(ctx, text, size, SQLITE_TRANSIENT, SQLITE_UTF8);
}

int ctxResult(lua_State* L)
{
    sqlite3_context* ctx = checkContext(L)->ctx;
    // Lua 5.1 numbers always go in as doubles, so result(3) gives the REAL 3.0. Tables, booleans
    // and other types raise an error.
    switch (lua_type(L, 2)) {
    case LUA_TNUMBER:
        sqlite3_result_double(ctx, lua_tonumber(L, 2));
        break;
    case LUA_TSTRING:
        resultText(L, ctx, 2);
        break;
    case LUA_TNIL:
    case LUA_TNONE:
        sqlite3_result_null(ctx);
        break;
    default:
        return luaL_error(L, "invalid result type %s", luaL_typename(L, 2));
    }
    return 0;
}

int ctxResultNull(lua_State* L)
{
    sqlite3_result_null(checkContext(L)->ctx);
    return 0;
}

int ctxResultNumber(lua_State* L)
{
    sqlite3_result_double(checkContext(L)->ctx, luaL_checknumber(L, 2));
    return 0;
}

// Truncated to a 32-bit integer, as a C int takes it (saturating, NaN as 0).
int ctxResultInt(lua_State* L)
{
    sqlite3_context* ctx = checkContext(L)->ctx;
    const lua_Number n = luaL_checknumber(L, 2);
    long long whole = 0;
    if (std::isnan(n))
        whole = 0;
    else if (n >= 9.2e18)
        whole = INT64_MAX;
    else if (n <= -9.2e18)
        whole = INT64_MIN;
    else
        whole = static_cast<long long>(n);
    // Keeps the low 32 bits. For example, 3.9 gives 3, 2^32 + 1 gives 1, and 1e19 saturates to
    // INT64_MAX, whose low bits give -1.
    sqlite3_result_int(ctx, static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(whole))));
    return 0;
}

int ctxResultText(lua_State* L)
{
    resultText(L, checkContext(L)->ctx, 2);
    return 0;
}

int ctxResultBlob(lua_State* L)
{
    sqlite3_context* ctx = checkContext(L)->ctx;
    size_t size;
    const char* bytes = luaL_checklstring(L, 2, &size);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since the Lua string may be collected.
    sqlite3_result_blob64(ctx, bytes, size, SQLITE_TRANSIENT);
    return 0;
}

int ctxResultError(lua_State* L)
{
    sqlite3_context* ctx = checkContext(L)->ctx;
    size_t size;
    const char* message = luaL_checklstring(L, 2, &size);
    // The length is clamped to what an int holds. This result makes the statement fail with the
    // message.
    sqlite3_result_error(ctx, message, size > INT32_MAX ? INT32_MAX : static_cast<int>(size));
    return 0;
}

int ctxToString(lua_State* L)
{
    auto* context = static_cast<Context*>(luaL_checkudata(L, 1, kContextMeta));
    // The address is shown only while the context is live; a stale one shows nullptr.
    pushObjectName(L, "sqlite function context", context->ctx ? static_cast<const void*>(context) : nullptr);
    return 1;
}

} // namespace

// registerClasses adds these to the database methods.
const luaL_Reg kDatabaseCallbackMethods[] = {
    {"create_function", dbCreateFunction},
    {"create_aggregate", dbCreateAggregate},
    {"create_collation", dbCreateCollation},
    {nullptr, nullptr},
};

// result_double is an alias of result_number.
const luaL_Reg kContextMethods[] = {
    {"user_data", ctxUserData},
    {"get_aggregate_data", ctxGetAggregateData},
    {"set_aggregate_data", ctxSetAggregateData},
    {"aggregate_count", ctxAggregateCount},
    {"result", ctxResult},
    {"result_null", ctxResultNull},
    {"result_number", ctxResultNumber},
    {"result_double", ctxResultNumber},
    {"result_int", ctxResultInt},
    {"result_text", ctxResultText},
    {"result_blob", ctxResultBlob},
    {"result_error", ctxResultError},
    {"__tostring", ctxToString},
    {nullptr, nullptr},
};

} // namespace lsqlite3
