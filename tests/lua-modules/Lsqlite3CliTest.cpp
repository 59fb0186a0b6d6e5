// lsqlite3 checked against the sqlite3 command-line tool: what scripts
// compute through user functions, aggregates, collations and hooks must
// agree with SQLite's own functions run by the tool on the same database
// file, and what scripts store must read back the same from outside.
#include <gtest/gtest.h>

#include <unistd.h>

#include "CommandOutput.h"
#include "LuaState.h"
#include "support/TempDir.h"

namespace {

using lua_modules_testing::LuaState;
using lua_modules_testing::runCommand;

// Runs the sqlite3 tool in batch mode without a header row and returns its output: each row is its
// columns joined by "|" and ended by a newline, as in "5|5\n". A nonzero exit status is a
// non-fatal failure naming the SQL, so the output is still compared.
std::string cli(const std::string& path, const std::string& sql)
{
    const auto result = runCommand({SQLITE3_CLI, "-batch", "-noheader", path, sql});
    EXPECT_EQ(result.status, 0) << sql;
    return result.out;
}

TEST(Lsqlite3CliTest, ScriptCallbacksAgreeWithTheCommandLineTool)
{
    // The test stops here when the tool path is not executable, so nothing below runs against a
    // missing binary.
    ASSERT_EQ(access(SQLITE3_CLI, X_OK), 0) << "the sqlite3 tool is missing (scripts/setup installs it)";
    testing_support::TempDir dir;
    // The script and the tool open this same file. The script closes its handle at the end, so
    // every write is on disk before the tool reads it.
    const std::string path = dir.file("shared.db");
    LuaState lua;
    // lua_nocase_desc returns 1 when a sorts before b, which reverses the case-folded order to
    // match NOCASE DESC. A commit hook returning true turns the commit into a rollback, so that
    // insert reports CONSTRAINT and never reaches the file.
    ASSERT_EQ(lua.run("path = '" + path + "'\n" + R"LUA(
        local sqlite3 = require "lsqlite3"
        local d = assert(sqlite3.open(path))
        d:exec([[
            CREATE TABLE words (w TEXT);
            INSERT INTO words VALUES ('Pear'), ('apple'), ('Fig'), ('banana'), ('cherry');
            CREATE TABLE nums (g TEXT, v INTEGER);
            INSERT INTO nums VALUES ('a', 1), ('a', 2), ('b', 10), ('b', -4), ('c', 7);
            CREATE TABLE events (k TEXT, n INTEGER);
        ]])
        d:create_function("lua_upper", 1, function(ctx, s) ctx:result_text(s:upper()) end)
        d:create_aggregate("lua_total", 1,
            function(ctx, v) ctx:set_aggregate_data((ctx:get_aggregate_data() or 0) + v) end,
            function(ctx) ctx:result_number(ctx:get_aggregate_data() or 0) end)
        d:create_collation("lua_nocase_desc", function(a, b)
            a, b = a:lower(), b:lower()
            return a < b and 1 or a > b and -1 or 0
        end)
        eq(d:exec("CREATE TABLE upper_out AS SELECT w, lua_upper(w) AS u FROM words"), sqlite3.OK)
        eq(d:exec("CREATE TABLE total_out AS SELECT g, lua_total(v) AS t FROM nums GROUP BY g"), sqlite3.OK)
        local order = {}
        for w in d:urows("SELECT w FROM words ORDER BY w COLLATE lua_nocase_desc") do order[#order + 1] = w end
        collationOrder = table.concat(order, ",")

        local seen = {}
        d:update_hook(function(_, op) seen[op] = (seen[op] or 0) + 1 end)
        d:exec("INSERT INTO events VALUES ('x', 1), ('y', 2), ('z', 3); DELETE FROM events WHERE k = 'y'; UPDATE events SET n = 30 WHERE k = 'z'")
        hookCounts = string.format("%d %d %d", seen[sqlite3.INSERT] or 0, seen[sqlite3.DELETE] or 0, seen[sqlite3.UPDATE] or 0)
        d:commit_hook(function() return true end)
        eq(d:exec("INSERT INTO events VALUES ('vetoed', 0)"), sqlite3.CONSTRAINT, "vetoed commit")
        d:commit_hook()

        d:exec("CREATE TABLE bound (t TEXT, r, i INTEGER, b)")
        local s = d:prepare("INSERT INTO bound VALUES (?, ?, ?, ?)")
        s:bind_values(5, 5, 5, true); s:step(); s:finalize()
        eq(d:close(), sqlite3.OK)
    )LUA"), "");

    // u IS upper(w) is 1 for each row where the Lua function agrees with SQLite's upper, so five
    // rows that all agree give "5|5".
    EXPECT_EQ(cli(path, "SELECT count(*), sum(u IS upper(w)) FROM upper_out;"), "5|5\n");
    // Only groups whose Lua total equals total() survive the join, so a mismatch drops a line. a
    // is 1 + 2 = 3, b is 10 - 4 = 6 and c is 7, and total() yields reals, printed as "3.0".
    EXPECT_EQ(cli(path, "SELECT o.g, o.t FROM total_out o JOIN (SELECT g, total(v) AS t FROM nums GROUP BY g) n "
                        "ON n.g = o.g AND n.t = o.t ORDER BY o.g;"),
              "a|3.0\nb|6.0\nc|7.0\n");
    // Case-folded and descending, the words come out as Pear, Fig, cherry, banana, apple.
    const std::string order =
        cli(path, "SELECT group_concat(w, ',') FROM (SELECT w FROM words ORDER BY w COLLATE NOCASE DESC);");
    lua_getglobal(lua.L, "collationOrder");
    // The tool's output ends in a newline that the Lua string lacks.
    EXPECT_EQ(std::string(lua_tostring(lua.L, -1)) + "\n", order);
    lua_pop(lua.L, 1);

    // The hook saw what the tool finds: three inserts, one delete, one update,
    // and nothing of the vetoed commit.
    lua_getglobal(lua.L, "hookCounts");
    EXPECT_STREQ(lua_tostring(lua.L, -1), "3 1 1");
    lua_pop(lua.L, 1);
    // y was deleted, z was updated to 30, and the vetoed row is absent.
    EXPECT_EQ(cli(path, "SELECT k, n FROM events ORDER BY k;"), "x|1\nz|30\n");

    // Lua numbers go in as doubles, as existing databases hold them.
    EXPECT_EQ(cli(path, "SELECT t, typeof(t), r, typeof(r), i, typeof(i), b, typeof(b) FROM bound;"),
              "5.0|text|5.0|real|5|integer|1|integer\n");
}

} // namespace
