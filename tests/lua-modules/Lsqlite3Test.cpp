#include <gtest/gtest.h>

#include "LuaState.h"
#include "support/TempDir.h"

namespace {

using lua_modules_testing::LuaState;

// A fresh in-memory database `db` with the table t (id, name, score).
class Lsqlite3Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(lua.run(R"LUA(
            sqlite3 = require "lsqlite3"
            db = assert(sqlite3.open_memory())
            eq(db:exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, score REAL)"), sqlite3.OK, "create")
        )LUA"), "");
    }
    LuaState lua;
};

TEST_F(Lsqlite3Test, ModuleFunctionsAndConstants)
{
    EXPECT_EQ(lua.run(R"LUA(
        eq(sqlite3.OK, 0); eq(sqlite3.ERROR, 1); eq(sqlite3.BUSY, 5); eq(sqlite3.LOCKED, 6)
        eq(sqlite3.CONSTRAINT, 19); eq(sqlite3.MISUSE, 21); eq(sqlite3.RANGE, 25)
        eq(sqlite3.ROW, 100); eq(sqlite3.DONE, 101)
        assert(sqlite3.version():match("^3%.%d+"), sqlite3.version())
        eq(sqlite3.complete("SELECT 1;"), true, "complete"); eq(sqlite3.complete("SELECT 1"), false, "incomplete")
        eq(db:isopen(), true, "isopen")
        eq(db:close(), sqlite3.OK, "close"); eq(db:isopen(), false, "isopen after close")
        eq(db:close(), sqlite3.OK, "second close")
    )LUA"), "");
}

TEST_F(Lsqlite3Test, BoundValuesStayDataAndRowsComeBack)
{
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

TEST_F(Lsqlite3Test, FailuresReturnNilCodeAndMessage)
{
    testing_support::TempDir dir;
    ASSERT_EQ(lua.run("missingPath = '" + dir.file("no/such/folder/x.db") + "'"), "");
    EXPECT_EQ(lua.run(R"LUA(
        local stmt, code, message = db:prepare("SELEC * FROM t")
        eq(stmt, nil, "prepare result"); eq(code, sqlite3.ERROR, "prepare code")
        assert(message:find("syntax error"), message)
        stmt, code, message = db:prepare("SELECT * FROM missing")
        eq(stmt, nil); eq(code, sqlite3.ERROR); assert(message:find("no such table"), message)
        stmt, code, message = db:prepare("  -- nothing")
        eq(stmt, nil, "empty SQL"); eq(code, sqlite3.ERROR)

        local opened, code, message = sqlite3.open(missingPath)
        eq(opened, nil, "open result"); eq(code, sqlite3.CANTOPEN, "open code"); eq(type(message), "string")

        -- result codes, with the message on the database
        eq(db:exec("INSERT INTO nowhere VALUES (1)"), sqlite3.ERROR, "exec code")
        eq(db:errcode(), sqlite3.ERROR); assert(db:errmsg():find("no such table"), db:errmsg())
        local insert = db:prepare("INSERT INTO t (id) VALUES (?)")
        insert:bind(1, 1); eq(insert:step(), sqlite3.DONE); insert:reset()
        eq(insert:step(), sqlite3.CONSTRAINT, "duplicate key")
        insert:reset()
        eq(insert:bind(5, 1), sqlite3.RANGE, "bind out of range")
        insert:finalize()
    )LUA"), "");

    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"for r in db:rows('SELEC') do end", "syntax error"},
        {"for r in db:nrows('SELECT abs(-9223372036854775807 - 1)') do end", "integer overflow"},
        {"db:prepare('SELECT ?'):bind_values(1, 2)", "incorrect number of parameters to bind (2 given, 1 to bind)"},
        {"db:prepare('SELECT 1'):get_value(0)", "no current row"},
        {"local s = db:prepare('SELECT 1'); s:step(); s:get_value(1)", "index out of range [0..0]"},
        {"local s = db:prepare('SELECT ?'); s:bind(1, {})", "cannot bind a table value"},
        {"db:create_function('f', 1, print)", "create_function: not supported"},
        {"db:update_hook(print)", "update_hook: not supported"},
        {"db:prepare('SELECT 1'):bind_blob(1, 'x')", "bind_blob: not supported"},
        {"local d = sqlite3.open_memory(); d:close(); d:exec('SELECT 1')", "closed sqlite database"},
    };
    for (const Case& c : cases) {
        const std::string error = lua.run(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << " raised: " << error;
    }
}

TEST_F(Lsqlite3Test, ExecCallsTheCallbackPerRow)
{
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
        eq(db:exec("SELECT id FROM t", count), sqlite3.OK, "callback returning nothing goes on")
        eq(calls, 3)
        calls = 0
        eq(db:exec("SELECT id FROM t", function() calls = calls + 1; return 1 end), sqlite3.ABORT, "abort")
        eq(calls, 1, "stopped after the first row")
        -- a raising callback aborts the statement; the database stays usable
        eq(db:exec("SELECT id FROM t", function() error("boom") end), sqlite3.ABORT, "raising callback")
        eq(db:exec("SELECT 1"), sqlite3.OK, "usable afterwards")
        -- statements with different columns in one call
        seen = {}
        db:exec("SELECT 1, 2; SELECT 3", function(_, n, values) seen[#seen + 1] = n .. ":" .. table.concat(values, ",") return 0 end)
        eq(table.concat(seen, " "), "2:1,2 1:3", "per-statement columns")
    )LUA"), "");
}

TEST_F(Lsqlite3Test, CollectorFinalizesStatementsAndClosesDatabases)
{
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
        assert(not ok and err:find("closed sqlite statement"), err)
        eq(s:finalize(), sqlite3.OK, "finalize after close")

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

TEST_F(Lsqlite3Test, FileDatabaseKeepsItsData)
{
    testing_support::TempDir dir;
    const std::string path = dir.file("game.db");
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
