// What the real client-host does with the local machine's other tenants:
// processes of another user on its port (played by a forked process that
// runs as "nobody"), connections that never log in, shared memory that
// killed clients left, a lock folder another user took first, and the
// secrets that could reach its debug log. Each test has its own X server,
// lock namespace and folders, and ends only the processes it started.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pwd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/Namespace.h"
#include "platform/SharedMemory.h"
#include "platform/TerminationSignals.h"
#include "support/ChildProcess.h"
#include "support/ClientRun.h"
#include "support/LocalHttpServer.h"
#include "support/StrangerProcess.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

namespace {

using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::StrangerProcess;
using testing_support::TempDir;
using testing_support::waitUntil;
using testing_support::XvfbDisplay;
using namespace std::chrono_literals;

const char* const kClientHost = testing_support::clientHostPath();
constexpr auto kDeadline = 30s;

// A loopback port that was free a moment ago.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int modeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// What this user's clients of namespace `ns` have in the shared memory
// folder and in the lock folder: the paths, in order.
std::vector<std::string> leftoversOf(const std::string& ns) {
    std::vector<std::string> found;
    const std::string encoded = platform::encodeObjectName(ns);
    const std::string blocks = platform::sharedMemoryUserPrefix() + encoded + "-";
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ignored))
        if (entry.path().filename().string().rfind(blocks, 0) == 0) found.push_back(entry.path());
    std::string folder;
    platform::Error error;
    if (platform::lockFolder(folder, error))
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
            if (entry.path().filename().string().rfind(encoded + ".", 0) == 0) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

std::string joined(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) text += path + "\n";
    return text;
}

bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

class LocalStrangers : public ::testing::Test {
protected:
    void SetUp() override {
        ns = "strangers-" + std::filesystem::path(dir.path()).filename().string();
        port = freePort();
    }

    // The game tree: in the main process its entry script records every
    // callback table in "events" and starts table 1 once the file "go"
    // exists; in a table it records that it runs and its callback tables.
    // Its own script lines (`extra`) run first.
    std::string project(bool multiWindow, const std::string& extra = std::string()) {
        dir.write("project/config.json", R"({"init_cfg": {"width": 64, "height": 48}})");
        const std::string settings = std::string("client_num = 'sice'\nnotice_str = 'limit %d'\nmutil_enable = ") +
                                            (multiWindow ? "true" : "false") + "\nmutil_listen_port = " +
                                            std::to_string(port) + "\n";
        testing_support::writeScriptTree(dir, R"(
local function note(text)
    local f = io.open(')" + dir.file("events") + R"(', 'a')
    f:write(text, '\n')
    f:close()
end
)" + extra + R"(
local main = ManagerMainExport and ManagerMainExport:getInstance()
if main then
    main:registerLuaCallback(function(t) note('main ' .. t.msgType .. ' ' .. tostring(t.uId)) end)
    local opened = false
    cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
        if opened then return end
        local go = io.open(')" + dir.file("go") + R"(', 'r')
        if go then
            go:close()
            opened = true
            note('opening ' .. tostring(main:createSubProcess({uId = '1', roomId = '7'})))
        end
    end, 0.05, false)
    note('main runs')
end
local sub = ManagerSubExport and ManagerSubExport:getInstance()
if sub then
    sub:registerLuaCallback(function(t) note('table ' .. t.msgType) end)
    note('table runs')
end
)", "project", settings);
        return dir.file("project");
    }

    std::vector<std::string> arguments(const std::string& logName, const std::vector<std::string>& extra) const {
        std::vector<std::string> argv{"client-host", "-workdir", dir.file("project"), "-writable-path",
                                      dir.file("writable"), "-write-debug-log", dir.file(logName)};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }
    std::vector<std::string> environment() const {
        return {"DISPLAY=" + x.name(), "CLIENT_HOST_NAMESPACE=" + ns, "CLIENT_HOST_DIALOG_RECORD=" + dir.file("dialogs")};
    }

    ChildProcess& start(const std::string& logName, const std::vector<std::string>& extra = {}) {
        clients.push_back(ChildProcess::spawn(kClientHost, arguments(logName, extra), environment()));
        return clients.back();
    }

    std::string events() const { return readFile(dir.file("events")); }
    std::string log(const std::string& name) const { return readFile(dir.file(name)); }
    bool logShows(const std::string& name, const std::string& part) {
        return waitUntil([&] { return contains(log(name), part); }, kDeadline);
    }

    XvfbDisplay x;
    TempDir dir;
    std::string ns;
    int port = 0;
    std::deque<ChildProcess> clients;
};

// A table started for a port that a process of another user holds (the main
// process is gone and a stranger took its port) says nothing to it: no
// login, no heartbeat.
TEST_F(LocalStrangers, ATableSendsNothingToAPortHeldByAnotherUser) {
    StrangerProcess stranger;
    if (!stranger.available()) GTEST_SKIP() << "needs root to listen as another user";
    ASSERT_TRUE(stranger.listen(port));
    project(true);
    start("table.log", {"ip:127.0.0.1,port:" + std::to_string(port) + ",uId:7,roomId:12,flag:3"});

    EXPECT_TRUE(logShows("table.log", "127.0.0.1:" + std::to_string(port) +
                                          " is held by a process of another user (uid 65534): closed, nothing sent"))
        << log("table.log");
    ASSERT_TRUE(waitUntil([&] { return contains(events(), "table runs"); }, kDeadline)) << events();
    // The stranger counts the connection when it gets round to it.
    std::optional<StrangerProcess::Tally> tally;
    waitUntil([&] { return (tally = stranger.tally()) && tally->connections >= 1; }, kDeadline);
    ASSERT_TRUE(tally);
    EXPECT_EQ(1, tally->connections);
    EXPECT_EQ(0, tally->bytes);
    EXPECT_FALSE(contains(events(), "table 12"));  // it never took itself for connected
    EXPECT_TRUE(clients[0].running());
}

// Another user's process holds 63 connections, every one heartbeating and
// logging in as a table would: in the main process's 64 slots it would keep
// every table out. Each is reset at its accept, so the table the main
// process starts afterwards logs in. A connection of our own user that only
// heartbeats is closed once the login deadline has passed.
TEST_F(LocalStrangers, StrangersInEverySlotKeepNoTableOutAndIdleConnectionsAreClosed) {
    StrangerProcess stranger;
    if (!stranger.available()) GTEST_SKIP() << "needs root to connect as another user";
    project(true);
    start("main.log");
    ASSERT_TRUE(logShows("main.log", "start open a networkserver, ip:127.0.0.1, port:" + std::to_string(port)))
        << log("main.log");
    ASSERT_TRUE(waitUntil([&] { return contains(events(), "main runs"); }, kDeadline)) << events();

    // Our own idle connection, heartbeating every 200 ms from here on.
    const int idle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    ASSERT_EQ(0, ::connect(idle, reinterpret_cast<sockaddr*>(&address), sizeof address));
    const auto idleSince = std::chrono::steady_clock::now();
    const int32_t heartbeat[8] = {0, 16, 0, 0, 0, 0, 0, 0};
    auto lastBeat = idleSince - 1s;
    bool idleClosed = false;
    auto tend = [&] {  // true once the main process closed it
        if (idleClosed) return true;
        char buffer[256];
        while (true) {
            const ssize_t n = ::recv(idle, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return idleClosed = true;
            if (n < 0) break;
        }
        if (std::chrono::steady_clock::now() - lastBeat >= 200ms) {
            lastBeat = std::chrono::steady_clock::now();
            ::send(idle, heartbeat, sizeof heartbeat, MSG_NOSIGNAL);
        }
        return false;
    };

    ASSERT_TRUE(stranger.hold(port, 63));
    ASSERT_TRUE(waitUntil([&] { return tend(), stranger.tally().value_or(StrangerProcess::Tally()).connections >= 63; },
                          kDeadline));
    dir.write("go", "");
    EXPECT_TRUE(waitUntil([&] { return tend(), contains(events(), "main 12 1"); }, kDeadline)) << events();
    EXPECT_TRUE(contains(events(), "opening true"));
    EXPECT_TRUE(waitUntil([&] { return tend(), contains(events(), "table 12"); }, kDeadline)) << events();
    EXPECT_TRUE(logShows("main.log", "refused: not a process of this user (uid 65534)"));
    EXPECT_EQ(0, stranger.tally()->bytes);  // not even a heartbeat was answered

    EXPECT_TRUE(waitUntil(tend, 25s));
    EXPECT_GE(std::chrono::steady_clock::now() - idleSince, 10s);
    EXPECT_TRUE(logShows("main.log", "did not log in within 10000 ms: closed"));
    ::close(idle);
    EXPECT_TRUE(clients[0].running());
}

// Killed main processes leave their shared memory behind; the next main
// process removes what is this user's, named by a process that has ended
// and held by nobody, and nothing else.
//
// Every main process of this user on the machine sweeps /dev/shm: those of
// the tests beside this one, and those of other runs of the suite (another
// build folder's, another checkout's). One that keeps its locks in another
// folder (the test of a lock folder another user took) cannot see that a
// block is held through this one, and would take the held block for a
// leftover. So the test, where it may, gives its main process and itself a
// /dev/shm of their own (a mount namespace with a fresh tmpfs there):
// nothing else sweeps it, and what goes, its main process removed. Where it
// may not, it shares the folder, with names of its own.
class SharedMemoryLeftovers : public LocalStrangers {
protected:
    void SetUp() override {
        LocalStrangers::SetUp();
        isolated = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") == 0;
    }
    void TearDown() override {
        for (const std::string& name : made) ::shm_unlink(("/" + name).c_str());
        LocalStrangers::TearDown();
    }
    // A block of 4 KiB named `name`, owned by `owner`.
    void make(const std::string& name, uid_t owner = ::geteuid()) {
        const int fd = ::shm_open(("/" + name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << name << ": " << std::strerror(errno);
        made.push_back(name);
        EXPECT_EQ(0, ::ftruncate(fd, 4096));
        if (owner != ::geteuid()) {
            EXPECT_EQ(0, ::fchown(fd, owner, owner));
        }
        ::close(fd);
    }
    static bool exists(const std::string& name) { return std::filesystem::exists("/dev/shm/" + name); }

    std::vector<std::string> made;
    bool isolated = false;  // this process and its children have a /dev/shm of their own
};

TEST_F(SharedMemoryLeftovers, AMainProcessRemovesOnlyWhatEndedProcessesLeft) {
    // Numbers above the system's largest process number belong to no process.
    long pidMax = 0;
    std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
    ASSERT_GT(pidMax, 0);
    const std::string ended = std::to_string(pidMax + 1), endedToo = std::to_string(pidMax + 2);
    const std::string mine = platform::sharedMemoryUserPrefix();
    const std::string gone = mine + ns + "-MemoryShare_" + ended;                             // removed
    const std::string goneElsewhere = mine + ns + "-another-display-MemoryShare_" + endedToo;  // removed
    const std::string running = mine + ns + "-MemoryShare_" + std::to_string(::getpid());
    const std::string otherName = mine + ns + "-Other_" + ended;
    const std::string othersPrefix = "client-host-" + std::to_string(StrangerProcess::kUid) + "-" + ns +
                                     "-MemoryShare_" + ended;
    const std::string ownedByOther = mine + ns + "-owned-by-other-MemoryShare_" + ended;
    make(gone);
    make(goneElsewhere);
    make(running);
    make(otherName);
    make(othersPrefix, StrangerProcess::kUid);
    make(ownedByOther, StrangerProcess::kUid);
    // Still held (a table of a killed main process keeps it open).
    platform::setObjectNamespace(ns);
    platform::SharedMemory held;
    ASSERT_TRUE(held.create("MemoryShare_" + endedToo, 4096));
    const std::string heldName = mine + ns + "-MemoryShare_" + endedToo;
    ASSERT_TRUE(exists(heldName));

    project(true);
    start("main.log");
    ASSERT_TRUE(waitUntil([&] { return exists(mine + ns + "-MemoryShare_" + std::to_string(clients[0].pid())); },
                          kDeadline))
        << log("main.log");
    EXPECT_TRUE(waitUntil([&] { return !exists(gone) && !exists(goneElsewhere); }, kDeadline)) << log("main.log");
    for (const std::string& kept : {running, otherName, othersPrefix, ownedByOther, heldName})
        EXPECT_TRUE(exists(kept)) << kept << (isolated ? "" : " (in the machine's /dev/shm, which others sweep too)");
    held.close();
    platform::setObjectNamespace("");
}

// With XDG_RUNTIME_DIR unset the lock folder is /tmp/client-host-<uid>, and
// any user can make that folder first. The main process runs in a mount
// namespace of its own where the folder is one that "nobody" owns, and its
// home folder is one of the test's: it must keep its locks and its shared
// cache, in a folder under its home, and say so.
TEST_F(LocalStrangers, ALockFolderAnotherUserTookIsPassedOver) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to take over a folder and mount it";
    const std::string usual = "/tmp/client-host-" + std::to_string(::getuid());
    const std::string squat = dir.file("squat");
    const std::string home = dir.file("home");
    ASSERT_EQ(0, ::mkdir(squat.c_str(), 0700));
    ASSERT_EQ(0, ::chown(squat.c_str(), StrangerProcess::kUid, StrangerProcess::kUid));
    ASSERT_EQ(0, ::mkdir(home.c_str(), 0700));
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(nullptr, user);
    const std::string realHome = user->pw_dir;
    char host[256] = {0};
    ASSERT_EQ(0, ::gethostname(host, sizeof host - 1));
    const std::string fallback = realHome + "/.client-host-" + platform::encodeObjectName(host);
    project(true);

    std::vector<std::string> argv = arguments("main.log", {});
    std::vector<std::string> env = environment();
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0) env.push_back(*e);
    testing_support::LinePipe pipe;
    clients.push_back(ChildProcess::fork([&] {
        pipe.closeReadEnd();
        // The folder and the home are changed for this process alone.
        ::mkdir(usual.c_str(), 0700);
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(squat.c_str(), usual.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(home.c_str(), realHome.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            pipe.writeLine(std::string("cannot mount: ") + std::strerror(errno));
            return 99;
        }
        pipe.writeLine("mounted");
        std::vector<char*> args, envp;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        ::execve(kClientHost, args.data(), envp.data());
        return 98;
    }));
    pipe.closeWriteEnd();
    const std::string mounted = pipe.readLine(10s).value_or("no answer");
    if (mounted != "mounted") GTEST_SKIP() << "no mount namespace here: " << mounted;

    EXPECT_TRUE(logShows("main.log", usual + " is not a folder owned by this user: the locks and the shared cache use " +
                                         fallback + " instead"))
        << log("main.log");
    ASSERT_TRUE(waitUntil([&] { return contains(events(), "main runs"); }, kDeadline)) << events();
    // Seen from outside the namespace the fallback is in the test's home.
    const std::string seen = home + "/.client-host-" + platform::encodeObjectName(host);
    EXPECT_EQ(0700, modeOf(seen));
    EXPECT_TRUE(std::filesystem::exists(seen + "/" + ns + ".Vantore_main_process.lock"));
    EXPECT_TRUE(std::filesystem::exists(seen + "/" + ns + ".MemoryShare_" + std::to_string(clients[0].pid()) +
                                        ".shm-hold"));
    EXPECT_TRUE(std::filesystem::is_empty(squat));
    EXPECT_FALSE(contains(log("main.log"), "cannot take the main-process lock"));
}

// What the client creates in its writable folder is its user's alone:
// databases a script made with lsqlite3 (also their WAL, shared-memory and
// rollback journal files while open), files written through the engine, by
// Lua's io and in folders made by lfs and the engine, UserDefault, a
// download and a screen capture. Another local user can read none of it,
// also where every folder on the way lets it through. Files that were there
// before keep their permissions when the client writes to them.
TEST_F(LocalStrangers, ANewFileOrFolderOfTheClientIsUnreadableToAnotherUser) {
    StrangerProcess stranger;
    if (!stranger.available()) GTEST_SKIP() << "needs root to read as another user";
    testing_support::LocalHttpServer server([](const testing_support::HttpRecord&) {
        testing_support::HttpReply reply;
        reply.body = "downloaded bytes";
        return reply;
    });
    // Every folder on the way is open to others: only the files' own
    // permissions can keep the stranger out.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    const std::string writable = dir.file("writable");
    ASSERT_EQ(0, ::mkdir(writable.c_str(), 0755));
    ASSERT_EQ(0, ::chmod(writable.c_str(), 0755));
    for (const char* old : {"/existing.txt", "/existing.db"}) {
        dir.write(std::string("writable") + old, "");
        ASSERT_EQ(0, ::chmod((writable + old).c_str(), 0644));
    }

    project(false, R"(
local w = ')" + writable + R"(/'
local sqlite3 = require('lsqlite3')
wal = sqlite3.open(w .. 'wal.db')
note('wal ' .. tostring(wal:exec('PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES (1);')))
journal = sqlite3.open(w .. 'journal.db')
note('journal ' .. tostring(journal:exec('CREATE TABLE t(x); BEGIN; INSERT INTO t VALUES (2);')))
existing = sqlite3.open(w .. 'existing.db')
note('existing ' .. tostring(existing:exec('CREATE TABLE t(x); INSERT INTO t VALUES (3);')))
local files = cc.FileUtils:getInstance()
files:writeStringToFile('saved', w .. 'saved.txt')
files:writeStringToFile('written again', w .. 'existing.txt')
files:createDirectory(w .. 'engine/made/this')
require('lfs').mkdir(w .. 'lfs')
local f = io.open(w .. 'lfs/io.txt', 'w')
f:write('written by io')
f:close()
cc.UserDefault:getInstance():setStringForKey('seat', '4')
cc.UserDefault:getInstance():flush()
downloader = cc.Downloader:new()
downloader:setOnFileTaskSuccess(function() note('downloaded') end)
downloader:createDownloadFileTask(')" + server.url("/file") + R"(', w .. 'downloads/file.bin', 'file')
cc.utils:captureScreen(function(ok) note('captured ' .. tostring(ok)) end, w .. 'shot.png')
)");
    start("client.log");
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::string e = events();
            return contains(e, "downloaded") && contains(e, "captured");
        },
        kDeadline))
        << events() << log("client.log");
    EXPECT_TRUE(contains(events(), "wal 0\njournal 0\nexisting 0\n")) << events();
    EXPECT_TRUE(contains(events(), "captured true")) << events();

    const std::pair<const char*, int> made[] = {
        {"wal.db", 0600},         {"wal.db-wal", 0600},   {"wal.db-shm", 0600},   {"journal.db", 0600},
        {"journal.db-journal", 0600}, {"saved.txt", 0600}, {"engine", 0700},      {"engine/made/this", 0700},
        {"lfs", 0700},            {"UserDefault.xml", 0600}, {"downloads", 0700}, {"downloads/file.bin", 0600},
        {"shot.png", 0600},
    };
    for (const auto& [name, mode] : made) {
        const std::string path = writable + "/" + name;
        EXPECT_EQ(mode, modeOf(path)) << name;
        EXPECT_EQ(EACCES, stranger.readError(path).value_or(-1)) << name;
    }
    // Inside a private folder, the folder keeps the stranger out already.
    EXPECT_EQ(0600, modeOf(writable + "/lfs/io.txt"));
    EXPECT_EQ("written again", readFile(writable + "/existing.txt"));
    for (const char* kept : {"existing.txt", "existing.db"}) {
        EXPECT_EQ(0644, modeOf(writable + "/" + kept)) << kept;
        EXPECT_EQ(0, stranger.readError(writable + "/" + kept).value_or(-1)) << kept;
    }
    EXPECT_TRUE(testing_support::closeClient(clients[0], x.name()));
}

// SIGTERM, SIGINT and SIGHUP end a main process cleanly, without asking its
// scripts: it first tells its table to end (the table ends as cleanly, by
// its own handler), then it ends itself. Both are gone afterwards, and so
// is everything the run had in the shared memory and lock folders.
TEST_F(LocalStrangers, ASignalEndsAMainAndItsTableAndLeavesNothingBehind) {
    project(true);
    const std::string base = ns;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const std::string name = "main-" + std::to_string(signal);
        SCOPED_TRACE(name);
        ns = base + "-" + std::to_string(signal);
        std::filesystem::remove(dir.file("go"));
        std::filesystem::remove(dir.file("events"));
        ChildProcess& main = start(name + ".log");
        ASSERT_TRUE(waitUntil([&] { return contains(events(), "main runs"); }, kDeadline)) << log(name + ".log");
        dir.write("go", "");
        ASSERT_TRUE(waitUntil([&] { return contains(events(), "table 12") && contains(events(), "main 12 1"); },
                              kDeadline))
            << events();
        pid_t table = 0;
        ASSERT_NE(0ul, testing_support::windowOfChildProcess(x.name(), main.pid(), kDeadline, &table));
        EXPECT_FALSE(leftoversOf(ns).empty());

        ASSERT_EQ(0, ::kill(main.pid(), signal));
        ASSERT_TRUE(main.waitExit(kDeadline));
        EXPECT_TRUE(main.exited());
        EXPECT_EQ(128 + signal, main.exitCode());
        EXPECT_TRUE(waitUntil([&] { return processGone(table); }, kDeadline));
        EXPECT_TRUE(contains(log(name + ".log"), std::string("Application::run() - ended by ") +
                                                     platform::terminationSignalName(signal)));
        EXPECT_TRUE(contains(log(name + "_1.log"), "Application::run() - ended by SIGTERM")) << log(name + "_1.log");
        EXPECT_EQ("", joined(leftoversOf(ns)));
        if (!processGone(table)) ::kill(table, SIGKILL);  // a table its main left running
    }
}

// A main process and its table killed with SIGKILL leave their shared
// memory and lock files behind. The next main process of this user removes
// them, in whichever namespace they are; what a live main process of
// another namespace holds (its segment, its lock, the hold files of its
// cache) stays. Every main process sweeps the same folders, so when other
// tests start main processes beside this one, one of those may be the one
// that removes the leftovers: the test waits for them to go.
TEST_F(LocalStrangers, WhatKilledProcessesLeftGoesWhenTheNextMainStartsAndALiveMainKeepsItsOwn) {
    project(true);
    const std::string base = ns;
    ns = base + "-killed";
    ChildProcess& killed = start("killed.log");
    ASSERT_TRUE(waitUntil([&] { return contains(events(), "main runs"); }, kDeadline)) << log("killed.log");
    dir.write("go", "");
    ASSERT_TRUE(waitUntil([&] { return contains(events(), "table 12"); }, kDeadline)) << events();
    pid_t table = 0;
    ASSERT_NE(0ul, testing_support::windowOfChildProcess(x.name(), killed.pid(), kDeadline, &table));
    // The segment, the main-process lock, the cache's mutex and its hold,
    // the segment's guard and hold: what the kills leave.
    EXPECT_EQ(6u, leftoversOf(ns).size()) << joined(leftoversOf(ns));
    ::kill(table, SIGKILL);
    killed.kill(SIGKILL);
    ASSERT_TRUE(killed.waitExit(kDeadline));
    ASSERT_TRUE(waitUntil([&] { return processGone(table); }, kDeadline));

    // A main process that lives on, with a table of its own ("go" is there).
    ns = base + "-live";
    ChildProcess& live = start("live.log");
    const std::string liveNs = platform::encodeObjectName(ns);
    const std::string livePid = std::to_string(live.pid());
    std::string folder;
    platform::Error error;
    ASSERT_TRUE(platform::lockFolder(folder, error)) << error.message;
    const std::vector<std::string> held = {
        "/dev/shm/" + platform::sharedMemoryUserPrefix() + liveNs + "-MemoryShare_" + livePid,
        folder + "/" + liveNs + ".Vantore_main_process.lock",
        folder + "/" + liveNs + ".MemoryShare_" + livePid + ".shm-hold",
        folder + "/" + liveNs + ".MemoryShareMutex_" + livePid + ".mutex-hold",
    };
    auto allThere = [&] {
        for (const std::string& path : held)
            if (!std::filesystem::exists(path)) return false;
        return true;
    };
    ASSERT_TRUE(waitUntil(allThere, kDeadline)) << joined(leftoversOf(ns)) << log("live.log");

    ns = base + "-next";
    ChildProcess& next = start("next.log");
    EXPECT_TRUE(waitUntil([&] { return leftoversOf(base + "-killed").empty(); }, kDeadline))
        << joined(leftoversOf(base + "-killed")) << log("next.log");
    ASSERT_TRUE(logShows("next.log", "start open a networkserver")) << log("next.log");
    EXPECT_TRUE(allThere()) << joined(leftoversOf(base + "-live"));
    EXPECT_TRUE(live.running());

    // The two that live end by a signal, and take their files along.
    for (ChildProcess* client : {&live, &next}) {
        ::kill(client->pid(), SIGTERM);
        EXPECT_TRUE(client->waitExit(kDeadline));
    }
    EXPECT_TRUE(waitUntil([&] { return leftoversOf(base + "-live").empty(); }, kDeadline))
        << joined(leftoversOf(base + "-live"));
    EXPECT_EQ("", joined(leftoversOf(base + "-next")));
}

// What scripts reach can carry secrets: a token in a query, a user name and
// password before the host. The debug log names only where requests go, and
// only this user can read it, also when an earlier run left it readable.
TEST_F(LocalStrangers, TheDebugLogIsPrivateAndKeepsSecretsOut) {
    const int closed = freePort();
    const std::string where = "127.0.0.1:" + std::to_string(closed);
    dir.write("debug.log", "an earlier run\n");
    ASSERT_EQ(0, ::chmod(dir.file("debug.log").c_str(), 0644));
    project(false, R"(
ws = cc.WebSocket:create('ws://)" + where + R"(/chat?token=SECRET#SECRET')
ws:registerScriptHandler(function() note('ws error') end, 3)
req = cc.HTTPRequest:createWithUrl(function(e) if e.name ~= 'progress' then note('http ' .. e.name) end end,
                                   'http://alice:pw-SECRET@)" + where + R"(/x?token=SECRET#SECRET')
req:start()
xhr = cc.XMLHttpRequest:new()
xhr:open('GET', 'http://alice:pw-SECRET@)" + where + R"(/y?token=SECRET')
xhr:registerScriptHandler(function() note('xhr done') end)
xhr:send()
)");
    start("debug.log");
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::string e = events();
            return contains(e, "ws error") && contains(e, "http failed") && contains(e, "xhr done");
        },
        kDeadline))
        << events() << log("debug.log");
    const std::string text = log("debug.log");
    EXPECT_TRUE(contains(text, "WebSocket - connection to \"ws://" + where + "/chat\" failed")) << text;
    EXPECT_TRUE(contains(text, "- create request with url: http://" + where + "/x\n")) << text;
    EXPECT_FALSE(contains(text, "SECRET")) << text;
    EXPECT_FALSE(contains(text, "alice")) << text;
    EXPECT_FALSE(contains(text, "an earlier run"));
    EXPECT_EQ(0600, modeOf(dir.file("debug.log")));
}

}  // namespace
