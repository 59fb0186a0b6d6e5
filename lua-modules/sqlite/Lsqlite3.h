#pragma once
// Shared pieces of "lsqlite3", the SQLite binding for scripts.
//
// Objects: databases (":sqlite3"), statements (":sqlite3:vm"), backups
// (":sqlite3:bu") and function contexts (":sqlite3:ctx"), all full userdata.
// Two database objects may share one connection (open_ptr), so a database
// object points to a Connection that counts its owners.
//
// Callbacks. SQLite calls back into scripts (exec rows, user functions,
// aggregates, collations, hooks). Lua is built as C++ here, so a Lua error is
// a C++ exception, and none may unwind through SQLite's C frames: every
// callback runs its Lua work under lua_cpcall on the thread that made the
// current call. A callback's error never raises from that call; it has the
// effect scripts written for the library expect: a function or aggregate
// fails its statement with the message (ERROR, and errmsg carries it), an
// exec row callback aborts (ABORT), a progress handler interrupts
// (INTERRUPT), a busy handler gives up (BUSY), and hooks, trace and
// collations go on as if the callback had returned nothing (a collation
// counts the pair as equal). An error whose message no result carries is
// logged through the script's print once the call ends: its first message
// with the callback's kind, and how many more there were. A callback may not
// close or finalize what is running it; such calls fail as errors of that
// callback.
#include <lua.hpp>
#include <sqlite3.h>

#include <string>

namespace lsqlite3 {

extern const char kDatabaseMeta[];
extern const char kStatementMeta[];
extern const char kBackupMeta[];
extern const char kContextMeta[];

struct Statement;

struct Connection {
    sqlite3* db = nullptr; // nullptr once closed
    int owners = 0;        // database objects sharing it
    lua_State* L = nullptr; // the thread of the call in progress
    int running = 0;        // SQLite calls in progress that may call back
    bool closing = false;   // callbacks are skipped while it closes
    Statement* statements = nullptr; // open statements
    std::string error;      // message of the last callback that raised
    // Errors of the current call that no result carries, logged when it ends.
    std::string lostError;  // the first one, "<kind>: <message>"
    int lostErrors = 0;
};

struct Database {
    Connection* conn;
};

struct Statement {
    sqlite3_stmt* stmt; // nullptr once finalized
    Connection* conn;
    Statement* prev;
    Statement* next;
    bool hasRow;    // the last step gave a row
    bool temporary; // made by a database iterator
    bool running;   // inside sqlite3_step
};

// ---- objects -------------------------------------------------------------------

/// Raises "bad argument #N to 'm' (attempt to use closed <what>)".
void raiseClosed(lua_State* L, int index, const char* what);
Database* toDatabase(lua_State* L, int index);
/// The open connection of the database at `index`; raises for a closed one.
Connection& checkConnection(lua_State* L, int index);
Statement* toStatement(lua_State* L, int index);
/// An open statement; with `idle`, also one not running a step.
Statement* checkStatement(lua_State* L, int index, bool idle = true);

/// Makes a statement object for sql on the connection of the database at
/// `dbIndex` and pushes it; on failure pushes nothing and returns the code.
int prepareStatement(lua_State* L, int dbIndex, const char* sql, size_t size, bool temporary, const char** tail);
int finalizeStatement(Statement* s);
void finalizeStatements(Connection& conn, bool temporaryOnly);
/// Closes the connection: finalizes its statements, drops its callbacks and
/// closes it even when SQLite answers BUSY (an unfinished backup).
int closeConnection(lua_State* L, Connection& conn);

/// Pushes the Lua data of a connection (its callbacks), kept in the
/// environment table of its database objects; nil when there is none.
void pushConnectionData(lua_State* L, const Connection& conn);
/// Registers a database object for pushConnectionData and open_ptr.
void registerDatabase(lua_State* L, int index);
/// Pushes a live database object of a raw connection, or nil.
void pushDatabaseOf(lua_State* L, sqlite3* db);

// ---- calls and callbacks ---------------------------------------------------------

/// Scope of a script call on a connection: callbacks run on its thread, and
/// errors of callbacks that no result carries are logged by logLostErrors.
/// Nested calls keep the outer call's state.
class SqlCall {
public:
    SqlCall(lua_State* L, Connection& conn);
    ~SqlCall();
    SqlCall(const SqlCall&) = delete;
    SqlCall& operator=(const SqlCall&) = delete;

    /// Logs, through print, the callback errors of this call that no result
    /// carries: one line, the first error and the count of further ones.
    void logLostErrors();

private:
    lua_State* _L;
    Connection& _conn;
    lua_State* _outerThread;
    std::string _outerLostError;
    int _outerLostErrors;
};

/// Counts a SQLite call that may call back while it runs.
class Running {
public:
    explicit Running(Connection& conn) : _conn(conn) { ++_conn.running; }
    ~Running() { --_conn.running; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    Connection& _conn;
};

/// Runs body(args) under lua_cpcall on the connection's current thread and
/// returns true when it ran without error. Returns false when it raised (its
/// message is then in conn.error), when no call is in progress, or when the
/// connection is closing. With a kind ("update hook"), a raised error is
/// kept for the call's log. Never raises.
bool runCallback(Connection& conn, lua_CFunction body, void* args, const char* kind);

// ---- values ----------------------------------------------------------------------

/// Binds the Lua value at `index`: strings as text, numbers as doubles,
/// booleans as 1/0, nil as NULL; other types raise.
int bindValue(lua_State* L, sqlite3_stmt* stmt, int param, int index);
void pushColumn(lua_State* L, sqlite3_stmt* stmt, int column);
void pushValue(lua_State* L, sqlite3_value* value);
/// "<kind> (0x...)" or "<kind> (closed)".
void pushObjectName(lua_State* L, const char* kind, const void* object);

/// Binds a table by parameter name (":x", "$x") or position; the first
/// failure code or OK.
int bindNamedTable(lua_State* L, sqlite3_stmt* stmt, int tableIndex);
/// Pushes (iterator, statement) for a generic for over the statement's rows;
/// kind 0 gives arrays, 1 tables by column name, 2 the values themselves.
int statementIterator(lua_State* L, int stmtIndex, int kind);

/// Creates a metatable whose __index is itself, with the given methods.
void newClass(lua_State* L, const char* name, const luaL_Reg* methods);

extern const luaL_Reg kDatabaseMethods[];
extern const luaL_Reg kDatabaseCallbackMethods[];
extern const luaL_Reg kHookMethods[];
extern const luaL_Reg kStatementMethods[];
extern const luaL_Reg kBackupMethods[];
extern const luaL_Reg kContextMethods[];

/// backup_init(tdb, tname, sdb, sname), a module function.
int backupInit(lua_State* L);

} // namespace lsqlite3
