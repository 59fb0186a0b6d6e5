// lsqlite3: script callbacks (functions, aggregates, collations, hooks), the
// context object, backups, shared connections and the less common methods.
#include <gtest/gtest.h>

#include <cstring>

#include "LuaState.h"
#include "support/TempDir.h"

namespace {

using lua_modules_testing::LuaState;

// Each test gets its own instance, so the state, the database and every installed callback start
// fresh for each test below.
class Lsqlite3CallbackTest : public ::testing::Test {
protected:
    // ASSERT_EQ here stops the test before its body when the setup chunk fails, so a broken setup
    // cannot show up as a confusing body failure.
    void SetUp() override
    {
        // Table t holds a=1, a=2 and b=5, and several tests rely on these values. first() returns
        // nil unless step gives a row, and raises() checks that a call fails with an error
        // matching a Lua pattern.
        ASSERT_EQ(lua.run(R"LUA(
            sqlite3 = require "lsqlite3"
            db = assert(sqlite3.open_memory())
            db:exec("CREATE TABLE t (g TEXT, v REAL); INSERT INTO t VALUES ('a', 1), ('a', 2), ('b', 5)")
            -- the first column of the first row
            function first(sql)
                local s = assert(db:prepare(sql))
                local rc = s:step()
                local value = rc == sqlite3.ROW and s:get_value(0) or nil
                s:finalize()
                return value
            end
            function raises(pattern, f, ...)
                local ok, err = pcall(f, ...)
                assert(not ok, "expected an error matching " .. pattern)
                assert(tostring(err):find(pattern), tostring(err))
            end
        )LUA"), "");
    }
    // The Lua state shared by SetUp and the test body; run returns an empty string when the chunk
    // ran without error.
    LuaState lua;
};

// Scalar functions report results only through ctx:result* calls; the callback's return value is
// ignored.
TEST_F(Lsqlite3CallbackTest, ScalarFunctionsSetResultsThroughTheContext)
{
    // Worked numbers: twice(21) gives 42, and twice(v) over the single 'b' row gives 5*2 = 10. In
    // the kinds table, plain numbers passed to ctx:result come out as real, and kind4 is
    // result_int(2.9), read back as 2. huge() only has to run; its result is not checked. The
    // later cases check three things: a context kept past its call is refused, a scalar that calls
    // an aggregate method fails the statement, and a table thrown as an error still produces a
    // text message.
    EXPECT_EQ(lua.run(R"LUA(
        eq(db:create_function("twice", 1, function(ctx, x) ctx:result(x * 2) end), true, "created")
        eq(first("SELECT twice(21)"), 42)
        eq(first("SELECT twice(v) FROM t WHERE g = 'b'"), 10, "column argument")
        db:create_function("returns", 0, function(ctx) return 5 end)
        eq(first("SELECT returns() IS NULL"), 1, "return values are ignored")
        db:create_function("ud", 0, function(ctx) ctx:result(ctx:user_data()) end, "hello")
        eq(first("SELECT ud()"), "hello", "user_data")
        db:create_function("argc", -1, function(ctx, ...) ctx:result(select("#", ...)) end)
        eq(first("SELECT argc(1, NULL, 'x')"), 3, "variadic, NULL arrives as nil")

        local kinds = {
            {"ctx:result_null()", "null"}, {"ctx:result_number(1.5)", "real"}, {"ctx:result_double(2)", "real"},
            {"ctx:result_int(2.9)", "integer"}, {"ctx:result_text('x')", "text"}, {"ctx:result_blob('\\0')", "blob"},
            {"ctx:result(nil)", "null"}, {"ctx:result('s')", "text"}, {"ctx:result(3)", "real"},
        }
        for i, k in ipairs(kinds) do
            local body = assert(loadstring("local ctx = ... " .. k[1]))
            db:create_function("kind" .. i, 0, body)
            eq(first("SELECT typeof(kind" .. i .. "())"), k[2], k[1])
        end
        eq(first("SELECT kind4()"), 2, "result_int truncates")
        db:create_function("huge", 0, function(ctx) ctx:result_int(0/0); ctx:result_int(1e300) end)
        first("SELECT huge()")

        -- result_error fails the statement with the message (not a Lua error)
        db:create_function("refuse", 0, function(ctx) ctx:result_error("refused") end)
        local s = db:prepare("SELECT refuse()")
        eq(s:step(), sqlite3.ERROR); eq(db:errmsg(), "refused"); s:finalize()

        -- a context is only valid during its call
        local saved
        db:create_function("keep", 0, function(ctx) saved = ctx; ctx:result_int(1) end)
        first("SELECT keep()")
        raises("invalid sqlite context", saved.result, saved, 1)
        eq(tostring(saved), "sqlite function context (closed)")
        db:create_function("agg", 0, function(ctx) ctx:get_aggregate_data() end)
        eq(db:exec("SELECT agg()"), sqlite3.ERROR)
        assert(db:errmsg():find("attempt to call aggregate method from scalar function"), db:errmsg())
        db:create_function("badtype", 0, function(ctx) ctx:result(true) end)
        eq(db:exec("SELECT badtype()"), sqlite3.ERROR)
        assert(db:errmsg():find("invalid result type boolean"), db:errmsg())
        -- a non-string error value still gives a message
        db:create_function("tableerr", 0, function(ctx) error({}) end)
        eq(db:exec("SELECT tableerr()"), sqlite3.ERROR); eq(db:errmsg(), "(error object is a table value)")
    )LUA"), "");
}

// What a call gives when a script callback raises, per kind of callback: a
// result code and errmsg, or the error logged (through print) and ignored.
// No call raises but an iterator, which raises the statement's message.
struct CallbackErrorCase {
    // Names the case for SCOPED_TRACE and also names its database file in the temporary folder.
    const char* kind;
    const char* setup;   // Lua: installs the raising callback
    const char* call;    // Lua: sets rc (and msg when errmsg is read early)
    // The codes are standard SQLite result codes, for example 1 error, 4 abort, 5 busy, 9
    // interrupt and 100 row. They are compared as decimal text against the global rc.
    int code;            // the call's result; -1: the call raises
    // An empty pattern skips the errmsg check; only the collation case uses this, because its step
    // yields a row.
    const char* errmsg;  // Lua pattern for db:errmsg() or the raised message
    // Compared exactly against the joined print output, so a second log line for the same error
    // fails the case.
    const char* logged;  // the log line, "" when nothing is logged
};

// Callback errors fall into four groups. Errors in SQL functions and aggregates fail the statement
// with the script's message. Errors in hooks, trace and collations are logged, and the statement
// goes on. Errors in the row callback, progress handler and busy handler are logged, and exec
// stops with its own code. The busy case swaps db for a file database, because it needs a second
// connection to hold the lock.
const CallbackErrorCase kCallbackErrorCases[] = {
    {"SQL function via exec", "db:create_function('bad', 0, function() error('boom') end)",
     "rc = db:exec('SELECT bad()')", 1, "^setup:1: boom$", ""},
    {"SQL function via step", "db:create_function('bad', 0, function() error('boom') end)",
     "local s = db:prepare('SELECT bad()') rc = s:step() msg = db:errmsg() s:finalize()", 1, "^setup:1: boom$", ""},
    {"exec row callback", "", "rc = db:exec('SELECT 1', function() error('boom') end)", 4, "^query aborted$",
     "lsqlite3: error in exec callback: call:1: boom"},
    {"update hook", "db:update_hook(function() error('boom') end)",
     "rc = db:exec(\"INSERT INTO t VALUES ('c', 9)\") assert(first(\"SELECT count(*) FROM t WHERE g = 'c'\") == 1)",
     0, "^not an error$", "lsqlite3: error in update hook: setup:1: boom"},
    {"commit hook", "db:commit_hook(function() error('boom') end)",
     "rc = db:exec(\"INSERT INTO t VALUES ('c', 9)\") assert(first(\"SELECT count(*) FROM t WHERE g = 'c'\") == 1)",
     0, "^not an error$", "lsqlite3: error in commit hook: setup:1: boom"},
    {"rollback hook", "db:rollback_hook(function() error('boom') end)",
     "rc = db:exec(\"BEGIN; INSERT INTO t VALUES ('c', 9); ROLLBACK\")", 0, "^not an error$",
     "lsqlite3: error in rollback hook: setup:1: boom"},
    {"trace", "db:trace(function() error('boom') end)", "rc = db:exec('SELECT 1')", 0, "^not an error$",
     "lsqlite3: error in trace: setup:1: boom"},
    {"progress handler", "db:progress_handler(10, function() error('boom') end)",
     "rc = db:exec('WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000) SELECT count(*) FROM c')",
     9, "^interrupted$", "lsqlite3: error in progress handler: setup:1: boom"},
    {"collation", "db:create_collation('broken', function() error('boom') end)",
     "local s = db:prepare(\"SELECT 'a' = 'b' COLLATE broken\") rc = s:step() "
     "assert(s:get_value(0) == 1, 'counts as equal') s:finalize()",
     100, "", "lsqlite3: error in collation: setup:1: boom"},
    {"aggregate step", "db:create_aggregate('bad', 1, function() error('boom') end, function(ctx) ctx:result(0) end)",
     "rc = db:exec('SELECT bad(v) FROM t')", 1, "^setup:1: boom$", ""},
    {"aggregate final", "db:create_aggregate('bad', 1, function() end, function() error('boom') end)",
     "rc = db:exec('SELECT bad(v) FROM t')", 1, "^setup:1: boom$", ""},
    {"busy handler",
     "db = assert(sqlite3.open(path)) other = assert(sqlite3.open(path)) "
     "other:exec('CREATE TABLE x (v); BEGIN EXCLUSIVE') db:busy_handler(function() error('boom') end)",
     "rc = db:exec('INSERT INTO x VALUES (1)')", 5, "^database is locked$",
     "lsqlite3: error in busy handler: setup:1: boom"},
    {"iterator", "db:create_function('bad', 0, function() error('boom') end)",
     "for r in db:rows('SELECT bad()') do end", -1, "^setup:1: boom$", ""},
};

// Each case runs in its own LuaState, so hooks installed by one case cannot fire in the next.
TEST_F(Lsqlite3CallbackTest, ErrorsOfCallbacksGiveTheLibrarysCodesOrAreLoggedOnce)
{
    // Every case gets a file path inside this folder, but only the busy-handler case opens it.
    testing_support::TempDir dir;
    for (const CallbackErrorCase& c : kCallbackErrorCases) {
        SCOPED_TRACE(c.kind);
        LuaState fresh;
        // path must exist before the setup chunk runs, because the busy case reads it there.
        ASSERT_EQ(fresh.run("path = '" + dir.file(std::string(c.kind) + ".db") + "'"), "");
        // This repeats the fixture's setup in the fresh state, with two changes: first() does not
        // check the step result, and print is replaced so that log lines collect in logs instead
        // of going to output.
        ASSERT_EQ(fresh.run(R"LUA(
            sqlite3 = require "lsqlite3"
            db = assert(sqlite3.open_memory())
            db:exec("CREATE TABLE t (g TEXT, v REAL); INSERT INTO t VALUES ('a', 1), ('a', 2), ('b', 5)")
            function first(sql)
                local s = assert(db:prepare(sql)); s:step()
                local value = s:get_value(0); s:finalize()
                return value
            end
            logs = {}
            print = function(...) logs[#logs + 1] = table.concat({...}, "\t") end
        )LUA"), "");
        // The '=' prefix makes Lua use the chunk name as written, so messages read "setup:1: boom"
        // or "call:1: boom", which the patterns expect. The error value is popped, which keeps the
        // stack balanced between cases.
        auto chunk = [&](const char* name, const char* code) {
            lua_State* L = fresh.L;
            if (luaL_loadbuffer(L, code, strlen(code), name) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
                std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(non-string error)";
                lua_pop(L, 1);
                return message;
            }
            return std::string();
        };
        // A raising setup would leave no callback installed, so the case stops here.
        ASSERT_EQ(chunk("=setup", c.setup), "");
        // Kept even when empty; only the iterator case expects this message to be non-empty.
        const std::string raised = chunk("=call", c.call);
        // msg keeps the value read early by the step case. Otherwise it takes errmsg after the
        // call. The final exec shows that the connection still works after the failure.
        ASSERT_EQ(fresh.run(R"LUA(
            msg = msg or db:errmsg()
            log = table.concat(logs, "\n")
            eq(db:exec("SELECT 1"), sqlite3.OK, "usable afterwards")
        )LUA"), "");
        // Reads a global as text. A number such as rc converts through lua_tostring, for example 1
        // becomes "1", and nil gives "".
        auto global = [&](const char* name) {
            lua_getglobal(fresh.L, name);
            std::string value = lua_isstring(fresh.L, -1) ? lua_tostring(fresh.L, -1) : "";
            lua_pop(fresh.L, 1);
            return value;
        };
        // Subject and pattern are handed over through globals instead of being spliced into Lua
        // source, so quotes or brackets in either cannot break the chunk.
        auto matches = [&](const std::string& text, const char* pattern) {
            lua_pushstring(fresh.L, text.c_str());
            lua_setglobal(fresh.L, "subject");
            lua_pushstring(fresh.L, pattern);
            lua_setglobal(fresh.L, "pattern");
            return fresh.run("assert(subject:find(pattern), subject)") == "";
        };
        // A negative code means the call itself must raise, so its raised message is matched in
        // place of rc.
        if (c.code < 0) {
            EXPECT_TRUE(matches(raised, c.errmsg)) << raised;
        } else {
            EXPECT_EQ(raised, "") << "the call raised";
            EXPECT_EQ(global("rc"), std::to_string(c.code));
            // Skipped for an empty pattern, as in the collation case.
            if (*c.errmsg) {
                EXPECT_TRUE(matches(global("msg"), c.errmsg)) << global("msg");
            }
        }
        // Checked for every case, including those that expect no log at all.
        EXPECT_EQ(global("log"), c.logged);
    }
}

// The update hook raises once per changed row. The three errors of one exec collapse into one line
// with a count, and the next exec starts a fresh count.
TEST_F(Lsqlite3CallbackTest, AnErrorRepeatedInOneCallIsLoggedOnceWithItsCount)
{
    // The UPDATE touches all 3 rows, so sum(v) goes from 1+2+5 = 8 to 11. Op 23 is SQLite's update
    // code and 9 its delete code, so the line ends "hook 23 (and 2 more)" and the later line ends
    // "hook 9". A print that raises, or no print at all, leaves exec returning OK.
    EXPECT_EQ(lua.run(R"LUA(
        local logs = {}
        print = function(line) logs[#logs + 1] = line end
        db:update_hook(function(ud, op) error("hook " .. op) end)
        eq(db:exec("UPDATE t SET v = v + 1"), sqlite3.OK)
        eq(#logs, 1, "one line for the call")
        assert(logs[1]:find("^lsqlite3: error in update hook: test:%d+: hook 23 %(and 2 more%)$"), logs[1])
        eq(first("SELECT sum(v) FROM t"), 11, "every row changed")
        -- the next call logs afresh
        db:exec("DELETE FROM t WHERE g = 'b'")
        eq(#logs, 2); assert(logs[2]:find("hook 9$"), logs[2])
        -- a replaced print that fails loses nothing but the line
        print = function() error("no log") end
        eq(db:exec("DELETE FROM t"), sqlite3.OK)
        print = nil
        eq(db:exec("INSERT INTO t VALUES ('z', 1)"), sqlite3.OK, "no print at all")
    )LUA"), "");
}

// Within one group, every step call and the final call see the same context object, and the data
// set in step carries through to final.
TEST_F(Lsqlite3CallbackTest, AggregatesShareOneContextPerGroup)
{
    // Group a sums 1+2 = 3 and group b gives 5, so two contexts are seen. finals[1] is group a,
    // with aggregate_count 2 and user data "U". WHERE 0 gives one final call with count 0 and no
    // data, so the result is 0. In failing, only the row with v = 2 raises, and that stops the
    // query.
    EXPECT_EQ(lua.run(R"LUA(
        local contexts, finals = {}, {}
        local function step(ctx, v)
            contexts[ctx] = true
            ctx:set_aggregate_data((ctx:get_aggregate_data() or 0) + v)
        end
        local function final(ctx)
            finals[#finals + 1] = {ctx = ctx, count = ctx:aggregate_count(), udata = ctx:user_data()}
            ctx:result(ctx:get_aggregate_data() or 0)
        end
        eq(db:create_aggregate("lsum", 1, step, final, "U"), true)
        local sums = {}
        for g, s in db:urows("SELECT g, lsum(v) FROM t GROUP BY g ORDER BY g") do sums[g] = s end
        eq(sums.a, 3); eq(sums.b, 5)
        local n = 0
        for ctx in pairs(contexts) do n = n + 1 end
        eq(n, 2, "one context per group")
        eq(#finals, 2); assert(contexts[finals[1].ctx] and contexts[finals[2].ctx], "final gets the group's context")
        eq(finals[1].count, 2, "aggregate_count"); eq(finals[1].udata, "U")
        -- an empty group still gets its final call, with no data
        finals = {}
        eq(first("SELECT lsum(v) FROM t WHERE 0"), 0, "empty group")
        eq(#finals, 1); eq(finals[1].count, 0)
        raises("invalid sqlite context", finals[1].ctx.get_aggregate_data, finals[1].ctx)
        -- a step error stops the query with the script's message
        db:create_aggregate("failing", 1, function(ctx, v) if v > 1 then error("too big") end end,
            function(ctx) ctx:result(0) end)
        eq(db:exec("SELECT failing(v) FROM t"), sqlite3.ERROR)
        assert(db:errmsg():find("too big$"), db:errmsg())
    )LUA"), "");
}

// A collation callback returns a sign like a comparator: negative, zero or positive.
TEST_F(Lsqlite3CallbackTest, CollationsOrderAndCanBeRemoved)
{
    // rev returns 1 when a < b, which reverses the order, so b, c, a sorts to "cba". A non-number
    // result counts as equal. Passing nil removes the collation, after which prepare returns nil.
    EXPECT_EQ(lua.run(R"LUA(
        db:exec("CREATE TABLE names (n TEXT); INSERT INTO names VALUES ('b'), ('c'), ('a')")
        db:create_collation("rev", function(a, b) return a < b and 1 or a > b and -1 or 0 end)
        local order = {}
        for n in db:urows("SELECT n FROM names ORDER BY n COLLATE rev") do order[#order + 1] = n end
        eq(table.concat(order), "cba")
        -- a non-number result counts as equal
        db:create_collation("same", function() return "x" end)
        eq(first("SELECT 'a' = 'b' COLLATE same"), 1)
        db:create_collation("rev", nil)
        local s, code = db:prepare("SELECT n FROM names ORDER BY n COLLATE rev")
        eq(s, nil); assert(db:errmsg():find("no such collation sequence"), db:errmsg())
    )LUA"), "");
}

// Covers what each hook receives and how its return value changes the outcome.
TEST_F(Lsqlite3CallbackTest, HooksSeeChangesAndTheirResultsDecide)
{
    // The update hook records ops 18, 23 and 9 (insert, update, delete) on rowid 4, since t
    // already held three rows. Every Lua value except false and nil is truthy, so 0 and "no" also
    // veto the commit: exec returns CONSTRAINT and the rollback hook runs each time, three in all.
    // A progress handler that returns 0, calls interrupt or raises stops the query with INTERRUPT.
    EXPECT_EQ(lua.run(R"LUA(
        local ops = {}
        db:update_hook(function(ud, op, dbname, tname, rowid) ops[#ops + 1] = table.concat({ud, op, dbname, tname, rowid}, " ") end, "U")
        db:exec("INSERT INTO t VALUES ('c', 1); UPDATE t SET v = 2 WHERE g = 'c'; DELETE FROM t WHERE g = 'c'")
        eq(table.concat(ops, "|"), "U 18 main t 4|U 23 main t 4|U 9 main t 4")
        db:update_hook(nil)

        local traced = {}
        db:trace(function(ud, sql) traced[#traced + 1] = sql end)
        db:exec("SELECT 1")
        eq(traced[1], "SELECT 1", "trace"); db:trace()

        -- a truthy commit hook (0 included) turns the commit into a rollback
        local rollbacks = 0
        db:rollback_hook(function() rollbacks = rollbacks + 1 end)
        for _, veto in ipairs({true, 0, "no"}) do
            db:commit_hook(function() return veto end)
            eq(db:exec("INSERT INTO t VALUES ('vetoed', 1)"), sqlite3.CONSTRAINT, "vetoed by " .. tostring(veto))
        end
        eq(first("SELECT count(*) FROM t WHERE g = 'vetoed'"), 0)
        eq(rollbacks, 3, "rollback hook after each vetoed commit")
        db:commit_hook(function() return false end)
        eq(db:exec("INSERT INTO t VALUES ('kept', 1)"), sqlite3.OK)
        db:commit_hook(function() error("commit hook failed") end)
        eq(db:exec("INSERT INTO t VALUES ('kept', 2)"), sqlite3.OK)
        eq(first("SELECT count(*) FROM t WHERE g = 'kept'"), 2, "an error lets the commit proceed")
        db:commit_hook(); db:rollback_hook()

        -- progress: a truthy result (0 included) interrupts
        local long = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) SELECT count(*) FROM c"
        db:progress_handler(10, function(ud) return 0 end)
        eq(db:exec(long), sqlite3.INTERRUPT); eq(db:errmsg(), "interrupted")
        local calls = 0
        db:progress_handler(1000, function(ud) calls = calls + 1; return false end, "P")
        eq(db:exec(long), sqlite3.OK); assert(calls > 10, "called every n steps")
        db:progress_handler(100, function() db:interrupt() end)
        eq(db:exec(long), sqlite3.INTERRUPT, "interrupt from a callback")
        db:progress_handler(100, function() error("progress failed") end)
        eq(db:exec(long), sqlite3.INTERRUPT, "an error interrupts")
        db:progress_handler()
        eq(db:exec(long), sqlite3.OK, "handler removed")
    )LUA"), "");
}

// Connection a holds an exclusive lock, so b is busy until a commits.
TEST_F(Lsqlite3CallbackTest, BusyHandlerRetriesWhileTruthy)
{
    // A file database is needed here, because the two connections must share one database, which
    // separate in-memory databases do not.
    testing_support::TempDir dir;
    ASSERT_EQ(lua.run("path = '" + dir.file("busy.db") + "'"), "");
    // The handler gets the retry count starting at 0. It returns true for 0 and 1 and false at 2,
    // so it is called three times: "T0,T1,T2". busy_timeout(0) drops the handler, so tries is
    // never replaced by the string.
    EXPECT_EQ(lua.run(R"LUA(
        local a, b = assert(sqlite3.open(path)), assert(sqlite3.open(path))
        a:exec("CREATE TABLE x (v)")
        eq(a:exec("BEGIN EXCLUSIVE"), sqlite3.OK)
        local tries = {}
        b:busy_handler(function(ud, n) tries[#tries + 1] = ud .. n; return n < 2 end, "T")
        eq(b:exec("INSERT INTO x VALUES (1)"), sqlite3.BUSY)
        eq(table.concat(tries, ","), "T0,T1,T2", "retried while truthy")
        b:busy_handler(function() error("busy failed") end)
        eq(b:exec("INSERT INTO x VALUES (1)"), sqlite3.BUSY, "an error gives up")
        b:busy_handler(function() tries = "called" end)
        b:busy_timeout(0)
        eq(b:exec("INSERT INTO x VALUES (1)"), sqlite3.BUSY); eq(type(tries), "table", "busy_timeout removed the handler")
        a:exec("COMMIT")
        eq(b:exec("INSERT INTO x VALUES (1)"), sqlite3.OK)
        a:close(); b:close()
    )LUA"), "");
}

// Callbacks cannot close or finalize the object that is running them. Each such request is refused
// and the object stays open.
TEST_F(Lsqlite3CallbackTest, CallbacksCannotCloseWhatRunsThem)
{
    // A light userdata that no open database produced; open_ptr must refuse it with an error.
    lua_pushlightuserdata(lua.L, reinterpret_cast<void*>(0x1234));
    lua_setglobal(lua.L, "bogus");
    // close_vm from an exec row callback is logged and makes exec return ABORT. The coroutine case
    // checks where callbacks run: the function is created inside a coroutine that is then
    // collected, yet coroutine.running() inside the callback gives nil, which is what it returns
    // on the main thread, so the result reads "nil".
    EXPECT_EQ(lua.run(R"LUA(
        -- the refusal fails the statement with its message
        db:create_function("closer", 0, function(ctx) db:close() end)
        eq(db:exec("SELECT closer()"), sqlite3.ERROR)
        assert(db:errmsg():find("running a query"), db:errmsg())
        eq(db:isopen(), true)
        local s = db:prepare("SELECT finalizer()")
        db:create_function("finalizer", 0, function(ctx) s:finalize() end)
        s = db:prepare("SELECT finalizer()")
        eq(s:step(), sqlite3.ERROR); assert(db:errmsg():find("is running"), db:errmsg())
        eq(s:isopen(), true); s:finalize()
        local logs = {}
        print = function(line) logs[#logs + 1] = line end
        eq(db:exec("SELECT 1", function() db:close_vm() return 0 end), sqlite3.ABORT)
        assert(logs[1]:find("running a query"), logs[1])
        print = nil

        -- callbacks run on the thread of the call, even when the database
        -- was made by a coroutine that has ended since
        local co = coroutine.create(function()
            local d = sqlite3.open_memory()
            d:create_function("who", 0, function(ctx) ctx:result(tostring(coroutine.running())) end)
            return d
        end)
        local _, d = coroutine.resume(co)
        co = nil
        collectgarbage("collect")
        local who = d:prepare("SELECT who()"); who:step()
        eq(who:get_value(0), "nil", "ran on the main thread"); who:finalize()
        d:close()

        raises("not a valid SQLite3 pointer", sqlite3.open_ptr, bogus)
    )LUA"), "");
}

// Covers backups, two Lua objects sharing one connection, and the less common statement and column
// methods.
TEST_F(Lsqlite3CallbackTest, BackupsSharedConnectionsAndOtherMethods)
{
    // Holds the on-disk database f, which db_filename must report with its real path.
    testing_support::TempDir dir;
    ASSERT_EQ(lua.run("path = '" + dir.file("file.db") + "'"), "");
    // db is closed through twin partway through, so everything after that uses f. The backup sums
    // 1+2+5 = 8 in the copy. urows ends at the first row whose first column is NULL, so its count
    // stays 0. rows() resets the statement at its end, so running it twice counts 2.
    EXPECT_EQ(lua.run(R"LUA(
        local copy = sqlite3.open_memory()
        local bu = assert(sqlite3.backup_init(copy, "main", db, "main"))
        eq(bu:step(-1), sqlite3.DONE); eq(bu:remaining(), 0); eq(bu:pagecount(), 2); eq(bu:finish(), sqlite3.OK)
        raises("attempt to use closed sqlite database backup", bu.step, bu, 1)
        eq(select("#", sqlite3.backup_init(db, "main", db, "main")), 0, "no backup into itself")
        assert(db:errmsg():find("source and destination must be distinct"), db:errmsg())
        for v in copy:urows("SELECT sum(v) FROM t") do eq(v, 8, "copied") end

        -- two objects, one connection: closing either closes it
        local twin = sqlite3.open_ptr(db:get_ptr())
        for v in twin:urows("SELECT count(*) FROM t") do eq(v, 3, "same data") end
        eq(twin:close(), sqlite3.OK); eq(db:isopen(), false, "closed through the twin")

        local f = assert(sqlite3.open(path))
        eq(f:db_filename("main"), path); eq(f:db_filename("nosuch"), nil); eq(copy:db_filename("main"), "")
        eq(f:load_extension(), true)
        local ok, msg = f:load_extension(path .. ".missing")
        eq(ok, false); eq(type(msg), "string")
        -- SQL text cannot load extensions
        eq(f:exec("SELECT load_extension('" .. path .. ".missing')"), sqlite3.ERROR)
        local before = sqlite3.temp_directory()
        eq(sqlite3.temp_directory("/tmp"), before); eq(sqlite3.temp_directory(), "/tmp"); eq(sqlite3.temp_directory(nil), "/tmp")
        eq(sqlite3.temp_directory(), nil)

        f:exec("CREATE TABLE typed (id INTEGER PRIMARY KEY, name TEXT, score REAL)")
        local s = f:prepare("INSERT INTO typed (name, score) VALUES (:name, ?)")
        eq(s:bind_parameter_count(), 2); eq(s:bind_parameter_name(1), ":name"); eq(s:bind_parameter_name(2), nil)
        eq(s:bind_names({name = "n", [2] = 1.5}), sqlite3.OK); eq(s:step(), sqlite3.DONE)
        eq(s:last_insert_rowid(), 1); s:finalize()
        local q = f:prepare("SELECT id, name AS label, score + 1 FROM typed")
        eq(q:columns(), 3)
        local types = q:get_types(); eq(types[1], "INTEGER"); eq(types[2], "TEXT"); eq(types[3], nil)
        local n1, n2, n3 = q:get_unames(); eq(n2, "label")
        eq(q:get_named_types().label, "TEXT"); eq(q:inames()[1], "id")
        eq(select(2, q:get_utypes()), "TEXT")
        eq(q:step(), sqlite3.ROW)
        eq(q:get_name(1), "label"); eq(q:get_type(0), "INTEGER")
        local a, b, c = q:get_uvalues(); eq(b, "n"); eq(c, 2.5)
        eq(q:idata()[2], "n"); eq(q:data().label, "n"); eq(q:type().id, "INTEGER")
        eq(q:step(), sqlite3.DONE)
        raises("misuse of function", q.get_values, q)
        q:finalize()

        -- iterators: parameters, the NULL first column, statements that rerun
        local got = {}
        for r in f:nrows("SELECT ? AS a, ? AS b", 1, "x") do got[#got + 1] = r.a .. r.b end
        for r in f:nrows("SELECT :x AS x, :y AS y", {x = 2, y = "z"}) do got[#got + 1] = r.x .. r.y end
        eq(table.concat(got, ","), "1x,2z", "every named parameter bound")
        local count = 0
        for a in f:urows("SELECT NULL UNION ALL SELECT 1") do count = count + 1 end
        eq(count, 0, "a NULL first column ends urows")
        local rerun = f:prepare("SELECT name FROM typed")
        count = 0
        for r in rerun:rows() do count = count + 1 end
        for r in rerun:rows() do count = count + 1 end
        eq(count, 2, "statement iterators reset at the end")
        for r in f:rows("SELECT 1 UNION ALL SELECT 2") do break end
        f:close_vm(true)
        eq(rerun:isopen(), true, "close_vm(true) keeps prepared statements")
        f:close_vm()
        eq(rerun:isopen(), false)
        eq(f:close(), sqlite3.OK)
    )LUA"), "");
}

} // namespace
