/*
 * Checks the lsqlite3 module from Lua scripts run in one LuaState per test. The fixture builds a
 * fresh in-memory database before each test, and each test body is a Lua chunk whose failing eq or
 * assert raises. run() turns that error into a message, so EXPECT_EQ against "" both checks the
 * script and reports what broke. The tests cover results returned as codes, errors raised as Lua
 * errors, row iterators, exec callbacks, garbage-collector finalization and data kept in a file.
 */
#include <gtest/gtest.h>

#include "LuaState.h"
#include "support/TempDir.h"

namespace {

using lua_modules_testing::LuaState;

// A fresh in-memory database `db` with the table t (id, name, score).
class Lsqlite3Test : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps gtest from running the test body, so no test runs without the
    // db global.
    void SetUp() override
    {
        // sqlite3 and db are globals, so later run() calls on the same state see them. Declaring
        // id INTEGER PRIMARY KEY makes it the rowid, so last_insert_rowid() equals the new id.
        ASSERT_EQ(lua.run(R"LUA(
            sqlite3 = require "lsqlite3"
            db = assert(sqlite3.open_memory())
            eq(db:exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, score REAL)"), sqlite3.OK, "create")
        )LUA"), "");
    }
    // gtest builds a new fixture per test, so each test gets its own Lua state and its own
    // database.
    LuaState lua;
};

// Besides the constant values, this checks two rules: the module table rejects new keys but lets
// existing ones be reassigned, and a closed database raises on close. The error names the function
// 'close' only when called as a method; through pcall(db.close, db) it shows '?'.
TEST_F(Lsqlite3Test, ModuleFunctionsAndConstants)
{
    EXPECT_EQ(lua.run(R"LUA(
        eq(sqlite3.OK, 0); eq(sqlite3.ERROR, 1); eq(sqlite3.BUSY, 5); eq(sqlite3.LOCKED, 6)
        eq(sqlite3.CONSTRAINT, 19); eq(sqlite3.MISUSE, 21); eq(sqlite3.RANGE, 25)
        eq(sqlite3.ROW, 100); eq(sqlite3.DONE, 101); eq(sqlite3.NULL, 5); eq(sqlite3.UPDATE, 23)
        eq(sqlite3.OPEN_CREATE, 4); eq(sqlite3.OPEN_PRIVATECACHE, 262144)
        eq(sqlite3.lversion(), "0.9.5")
        -- loading sets the global, and the table takes no new keys
        eq(_G.sqlite3, sqlite3, "global sqlite3")
        local ok, err = pcall(function() sqlite3.nothing = 1 end)
        assert(not ok and err:find("attempt to change readonly table"), err)
        sqlite3.OK = 0 -- existing keys may be set
        assert(sqlite3.version():match("^3%.%d+"), sqlite3.version())
        eq(sqlite3.complete("SELECT 1;"), true, "complete"); eq(sqlite3.complete("SELECT 1"), false, "incomplete")
        eq(db:isopen(), true, "isopen")
        eq(db:close(), sqlite3.OK, "close"); eq(db:isopen(), false, "isopen after close")
        assert(tostring(db) == "sqlite database (closed)", tostring(db))
        local ok, err = pcall(db.close, db)
        eq(err, "bad argument #1 to '?' (attempt to use closed sqlite database)", "second close")
        ok, err = pcall(function() db:close() end)
        assert(err:find("bad argument #1 to 'close' %(attempt to use closed sqlite database%)"), err)
    )LUA"), "");
}

// Rows inserted are 1 "it's" 1.5, 2 "a\0b" NULL, 3 the hostile text 7 and 4 "named" 2, so the last
// rowid is 4. The UPDATE touches the three non-NULL scores, giving 2.5, 8 and 3, and total_changes
// is 4 inserts + 3 updates = 7.
TEST_F(Lsqlite3Test, BoundValuesStayDataAndRowsComeBack)
{
    // reset() rewinds a statement but keeps its bindings: the query bound to id >= 3 yields rows 3
    // and 4 again after each reset, so nrows, rows and urows add 2 each for 6 in all. A number
    // binds as a double, so typeof gives "real", and a TEXT column stores 5 as "5.0". Booleans
    // bind as the integers 1 and 0.
    EXPECT_EQ(lua.run(R"LUA(
        local hostile = "x'); DROP TABLE t; --"
        local insert = assert(db:prepare("INSERT INTO t (name, score) VALUES (?, ?)"))
        eq(insert:bind_values("it's", 1.5), sqlite3.OK, "bind_values")
        eq(insert:step(), sqlite3.DONE, "step")
        eq(db:last_insert_rowid(), 1, "rowid"); eq(db:changes(), 1, "changes")
        eq(insert:reset(), sqlite3.OK, "reset")
        eq(insert:bind(1, "a\0b"), sqlite3.OK, "bind 1"); eq(insert:bind(2, nil), sqlite3.OK, "bind 2")
        eq(insert:step(), sqlite3.DONE)
        insert:reset()
        insert:bind_values(hostile, 7)
        eq(insert:step(), sqlite3.DONE)
        eq(insert:finalize(), sqlite3.OK, "finalize")

        local named = assert(db:prepare("INSERT INTO t (name, score) VALUES (:name, $score)"))
        eq(named:bind_names({name = "named", score = 2}), sqlite3.OK, "bind_names")
        eq(named:step(), sqlite3.DONE)
        named:finalize()
        eq(db:last_insert_rowid(), 4, "last rowid")
        eq(db:exec("UPDATE t SET score = score + 1 WHERE score IS NOT NULL"), sqlite3.OK)
        eq(db:changes(), 3, "changes of the update"); eq(db:total_changes(), 7, "total changes")

        -- the three iterators of the database
        local names = {}
        for row in db:rows("SELECT name, score FROM t ORDER BY id") do names[#names + 1] = row[1] end
        eq(#names, 4, "rows"); eq(names[1], "it's"); eq(names[2], "a\0b", "zero byte kept")
        eq(names[3], hostile, "quote kept"); eq(names[4], "named")
        local scores = {}
        for row in db:nrows("SELECT id, score FROM t ORDER BY id") do scores[row.id] = row.score end
        eq(scores[1], 2.5); eq(scores[2], nil); eq(scores[3], 8); eq(scores[4], 3)
        -- numbers bind as doubles, booleans as 1/0
        local typed = db:prepare("SELECT typeof(?), ?, typeof(?), ?")
        typed:bind_values(5, true, false, false)
        eq(typed:step(), sqlite3.ROW)
        eq(typed:get_value(0), "real"); eq(typed:get_value(1), 1); eq(typed:get_value(2), "integer"); eq(typed:get_value(3), 0)
        typed:finalize()
        db:exec("CREATE TABLE txt (v TEXT)")
        local put = db:prepare("INSERT INTO txt VALUES (?)"); put:bind(1, 5); put:step(); put:finalize()
        for v in db:urows("SELECT v FROM txt") do eq(v, "5.0", "a whole number in a TEXT column") end
        local count = 0
        for id, name in db:urows("SELECT id, name FROM t ORDER BY id") do
            count = count + 1; eq(id, count, "urows id")
        end
        eq(count, 4, "urows")

        -- the same from a prepared statement, with the column readers
        local query = assert(db:prepare("SELECT id, name AS label FROM t WHERE id >= ? ORDER BY id"))
        local columnNames = query:get_names()
        eq(#columnNames, 2); eq(columnNames[1], "id"); eq(columnNames[2], "label")
        query:bind(1, 3)
        eq(query:step(), sqlite3.ROW, "step to a row")
        eq(query:get_value(0), 3, "get_value(0)"); eq(query:get_value(1), hostile, "get_value(1)")
        local values = query:get_values(); eq(values[1], 3); eq(values[2], hostile)
        local namedValues = query:get_named_values(); eq(namedValues.id, 3); eq(namedValues.label, hostile)
        query:reset()
        local seen = {}
        for row in query:nrows() do seen[#seen + 1] = row.label end
        eq(#seen, 2, "statement nrows")
        query:reset()
        for row in query:rows() do seen[#seen + 1] = row[2] end
        query:reset()
        for id, label in query:urows() do seen[#seen + 1] = label end
        eq(#seen, 6, "statement rows and urows")
        query:finalize()
    )LUA"), "");
}

// Failures come back two ways. Calls like prepare, open, exec, step and bind_blob return nil or a
// code, with the message on db:errmsg(). Misuse raises a Lua error, which the case table checks.
TEST_F(Lsqlite3Test, FailuresReturnNilCodeAndMessage)
{
    // The folders under the temporary directory don't exist, so opening a database file there
    // fails with CANTOPEN.
    testing_support::TempDir dir;
    ASSERT_EQ(lua.run("missingPath = '" + dir.file("no/such/folder/x.db") + "'"), "");
    // Empty SQL gives a closed statement with tail "", and only the first of two statements is
    // compiled, with the rest returned as the tail. Inserting id 1 twice gives CONSTRAINT.
    // bind_blob at index 5 of a one-parameter statement returns RANGE, while bind(2, 1) in the
    // table below raises instead.
    EXPECT_EQ(lua.run(R"LUA(
        local stmt, code = db:prepare("SELEC * FROM t")
        eq(stmt, nil, "prepare result"); eq(code, sqlite3.ERROR, "prepare code")
        assert(db:errmsg():find("syntax error"), db:errmsg())
        stmt, code = db:prepare("SELECT * FROM missing")
        eq(stmt, nil); eq(code, sqlite3.ERROR); assert(db:errmsg():find("no such table"), db:errmsg())
        local tail
        stmt, tail = db:prepare("  -- nothing")
        eq(stmt:isopen(), false, "empty SQL gives a closed statement"); eq(tail, "")
        stmt, tail = db:prepare("SELECT 1; SELECT 2")
        eq(tail, " SELECT 2", "tail")

        local opened, code, message = sqlite3.open(missingPath)
        eq(opened, nil, "open result"); eq(code, sqlite3.CANTOPEN, "open code"); eq(type(message), "string")

        -- result codes, with the message on the database
        eq(db:exec("INSERT INTO nowhere VALUES (1)"), sqlite3.ERROR, "exec code")
        eq(db:errcode(), sqlite3.ERROR); assert(db:errmsg():find("no such table"), db:errmsg())
        local insert = db:prepare("INSERT INTO t (id) VALUES (?)")
        insert:bind(1, 1); eq(insert:step(), sqlite3.DONE); insert:reset()
        eq(insert:step(), sqlite3.CONSTRAINT, "duplicate key")
        insert:reset()
        eq(insert:bind_blob(5, "x"), sqlite3.RANGE, "bind_blob out of range gives SQLite's code")
        insert:finalize()
    )LUA"), "");

    // Lua code paired with a piece of text that the error it raises must contain.
    struct Case {
        const char* code;
        const char* message;
    };
    // Each case runs as its own chunk in the shared state. The integer case takes abs of the
    // smallest 64-bit integer, written as a subtraction. The get_name range [0..-1] comes from a
    // statement not yet stepped, and [0..0] from one stepped with a single column.
    const Case cases[] = {
        {"for r in db:rows('SELEC') do end", "syntax error"},
        {"for r in db:nrows('SELECT abs(-9223372036854775807 - 1)') do end", "integer overflow"},
        {"db:prepare('SELECT ?'):bind_values(1, 2)", "incorrect number of parameters to bind (2 given, 1 to bind)"},
        {"db:prepare('SELECT 1'):get_value(0)", "misuse of function"},
        {"db:prepare('SELECT 1'):get_name(0)", "index out of range [0..-1]"},
        {"db:prepare('SELECT ?'):bind(2, 1)", "bind index out of range [1..1]"},
        {"db:prepare('SELECT ?'):bind_parameter_name(0)", "bind index out of range [1..1]"},
        {"for r in db:nrows('SELECT ?, ?', 1) do end", "Required either 2 parameters or a single table, got 1."},
        {"local s = db:prepare('SELECT 1'); s:finalize(); s:finalize()", "closed sqlite virtual machine"},
        {"db:create_collation('c', 5)", "create_collation: function or nil expected"},
        {"local s = db:prepare('SELECT 1'); s:step(); s:get_value(1)", "index out of range [0..0]"},
        {"local s = db:prepare('SELECT ?'); s:bind(1, {})", "index (1) - invalid data type for bind (table)"},
        {"sqlite3.open_ptr(io.stdout)", "userdata expected, got userdata"},
        {"local d = sqlite3.open_memory(); d:close(); d:exec('SELECT 1')", "closed sqlite database"},
    };
    // run() returns "" when the code raises nothing, and "" contains no message, so a case that
    // fails to raise fails the check.
    for (const Case& c : cases) {
        const std::string error = lua.run(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << " raised: " << error;
    }
}

// Table t ends up with rows 1 a, 2 b and 9 NULL, which the first callback reports as "1=a 2=b
// 9=nil".
TEST_F(Lsqlite3Test, ExecCallsTheCallbackPerRow)
{
    // exec continues only when the callback returns a value equal to zero: the numeric string "0"
    // counts, while nothing or 1 stops after the first row with ABORT. A raising callback also
    // aborts. Its error goes to the global print, replaced here to capture it. The first INSERT
    // stays applied, the SELECT stops and the last INSERT never runs, so only 'c' is found. exec
    // returns just the code, so select(2, ...) is nil. Values arrive as text in one reused table,
    // and each statement reports its own column count.
    EXPECT_EQ(lua.run(R"LUA(
        db:exec("INSERT INTO t (name) VALUES ('a'); INSERT INTO t (name) VALUES ('b'); INSERT INTO t VALUES (9, NULL, 1)")
        local seen = {}
        local rc = db:exec("SELECT id, name FROM t ORDER BY id", function(udata, n, values, names)
            eq(udata, seen, "udata"); eq(n, 2, "column count"); eq(names[2], "name", "names")
            udata[#udata + 1] = values[1] .. "=" .. tostring(values[2])
            return 0
        end, seen)
        eq(rc, sqlite3.OK, "exec with callback")
        eq(table.concat(seen, " "), "1=a 2=b 9=nil", "rows seen")

        local calls = 0
        local function count() calls = calls + 1 end
        eq(db:exec("SELECT id FROM t", count), sqlite3.ABORT, "callback returning nothing aborts")
        eq(calls, 1)
        calls = 0
        eq(db:exec("SELECT id FROM t", function() calls = calls + 1; return "0" end), sqlite3.OK, "numeric string 0")
        eq(calls, 3)
        calls = 0
        eq(db:exec("SELECT id FROM t", function() calls = calls + 1; return 1 end), sqlite3.ABORT, "abort")
        eq(calls, 1, "stopped after the first row")
        -- a raising callback aborts the statement as a non-zero result does;
        -- the statements before it stay applied and the database stays usable
        local logged = {}
        print = function(line) logged[#logged + 1] = line end
        eq(db:exec("INSERT INTO t (name) VALUES ('c'); SELECT id FROM t; INSERT INTO t (name) VALUES ('d')",
            function() error("boom") end), sqlite3.ABORT)
        eq(db:errmsg(), "query aborted")
        assert(#logged == 1 and logged[1]:find("exec callback: test:%d+: boom"), logged[1])
        eq(select(2, db:exec("SELECT 1")), nil); eq(db:exec("SELECT 1"), sqlite3.OK, "usable afterwards")
        local names = {}
        for name in db:urows("SELECT name FROM t WHERE name IN ('c', 'd')") do names[#names + 1] = name end
        eq(table.concat(names, ","), "c", "earlier statements applied, later ones skipped")
        -- values come as text, and the tables are reused from row to row
        local firstValues, sameTable = nil, true
        db:exec("SELECT 1.5, x'41', NULL UNION ALL SELECT 2, 'b', 3", function(_, n, values)
            firstValues = firstValues or values
            sameTable = sameTable and firstValues == values
            eq(type(values[1]), "string", "text form")
            return 0
        end)
        assert(sameTable, "values table reused")
        -- statements with different columns in one call
        seen = {}
        db:exec("SELECT 1, 2; SELECT 3", function(_, n, values) seen[#seen + 1] = n .. ":" .. table.concat(values, ",") return 0 end)
        eq(table.concat(seen, " "), "2:1,2 1:3", "per-statement columns")
    )LUA"), "");
}

// Shows statement lifetimes: an unreachable stepped statement holds a lock until collection
// finalizes it. Closing a database closes its statements. A statement keeps its database alive,
// and a database collected together with its statements, including one left mid-iteration by
// break, must not fail.
TEST_F(Lsqlite3Test, CollectorFinalizesStatementsAndClosesDatabases)
{
    // The 50 loops leave databases and statements unreachable in the same cycle. The test passes
    // when both full collections finish without raising.
    EXPECT_EQ(lua.run(R"LUA(
        db:exec("INSERT INTO t (name) VALUES ('a'); INSERT INTO t (name) VALUES ('b')")
        local function pendingReader()
            local s = db:prepare("SELECT * FROM t")
            eq(s:step(), sqlite3.ROW)
        end
        pendingReader()
        -- an unfinished reader keeps the table locked ...
        eq(db:exec("DROP TABLE t"), sqlite3.LOCKED, "locked by the pending statement")
        collectgarbage("collect")
        -- ... until the collector finalizes it
        eq(db:exec("DROP TABLE t"), sqlite3.OK, "dropped after collection")

        -- closing a database finalizes its statements
        local other = sqlite3.open_memory()
        local s = other:prepare("SELECT 1")
        eq(other:close(), sqlite3.OK, "close with an open statement")
        local ok, err = pcall(s.step, s)
        assert(not ok and err:find("closed sqlite virtual machine"), err)
        ok, err = pcall(s.finalize, s)
        assert(not ok and err:find("closed sqlite virtual machine"), err)

        -- a statement keeps an unreachable database alive
        local kept = sqlite3.open_memory():prepare("SELECT 7")
        collectgarbage("collect")
        eq(kept:step(), sqlite3.ROW, "database kept alive"); eq(kept:get_value(0), 7)

        -- a database and its statements unreachable together, in any order
        for i = 1, 50 do
            local d = sqlite3.open_memory()
            local a, b = d:prepare("SELECT 1"), d:prepare("SELECT 2")
            a:step()
            for row in d:rows("SELECT 1 UNION SELECT 2") do break end
        end
        collectgarbage("collect")
        collectgarbage("collect")
    )LUA"), "");
}

// Closing and reopening the file checks that the row reached disk rather than living only in the
// first handle.
TEST_F(Lsqlite3Test, FileDatabaseKeepsItsData)
{
    testing_support::TempDir dir;
    const std::string path = dir.file("game.db");
    // The path goes in as a Lua global set before the script.
    EXPECT_EQ(lua.run("path = '" + path + "'\n" + R"LUA(
        local d = assert(sqlite3.open(path))
        eq(d:exec("CREATE TABLE kv (k TEXT PRIMARY KEY, v TEXT)"), sqlite3.OK)
        local s = d:prepare("INSERT INTO kv VALUES (?, ?)")
        s:bind_values("key", "value"); eq(s:step(), sqlite3.DONE)
        s:finalize()
        eq(d:close(), sqlite3.OK)
        d = assert(sqlite3.open(path))
        for k, v in d:urows("SELECT k, v FROM kv") do eq(k .. "=" .. v, "key=value") end
        d:close()
    )LUA"), "");
}

} // namespace
