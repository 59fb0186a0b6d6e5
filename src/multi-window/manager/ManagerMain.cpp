/*
 * Runs the main process's side of multi-window mode. startTcp opens the listening transport and
 * the shared cache, and createSubProcess then spawns one sub-process per table and keeps it in
 * _subProcesses under its uId. On the engine thread, a login frame binds its connection to a uId
 * in _loginByConnection and attaches that connection to the table entry; every later message on
 * the connection reaches the script under that uId. A closed event detaches the connection but
 * keeps the entry, and tick periodically drops the entries whose process has ended and tells the
 * script.
 */
#include "src/multi-window/manager/ManagerMain.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "src/multi-window/cache/MapJsonCodec.h"
#include "src/multi-window/manager/ManagerWindows.h"
#include "src/multi-window/transport/NetWorkServer.h"

namespace {

// realpath allocates its result with malloc, hence the free. When it fails (for example on a
// missing file), the path comes back unchanged and will only match a pid that reports exactly that
// string.
std::string canonicalPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

}  // namespace

ManagerMain::ManagerMain() : _subProcessExecutable(platform::executablePath()) {}

ManagerMain::~ManagerMain() = default;

bool ManagerMain::init() {
    _subProcesses.clear();
    _loginByConnection.clear();
    _elapsed = 0.0f;
    return true;
}

int ManagerMain::openTransport(const std::string& ip, int port) {
    const int result = Manager::openTransport(kManagerRoleMain, ip, port);
    // Port 0 lets the system pick one; sub-processes need the real one.
    if (result == 0 && port == 0) _port = static_cast<CNetWorkServer*>(_transport)->localPort();
    return result;
}

bool ManagerMain::startTcp(const std::string& ip, int port, int cacheSize) {
    _cacheId = CCacheManager::mainProcessCacheId();
    return start(ip, port, cacheSize, _cacheId) == 0;
}

bool ManagerMain::stopTcp() {
    stop();
    return true;
}

bool ManagerMain::sendMsgByUid(int uId, std::string_view msg, int length) {
    auto it = _subProcesses.find(uId);
    if (it == _subProcesses.end()) return false;
    // Checks run in this order: length range, size limit, then connection. Example: for a 10-byte
    // msg, length 4 sends its first 4 bytes, while 11 or -1 is refused, as is anything above
    // 1048575.
    if (length < 0 || static_cast<size_t>(length) > msg.size()) {
        engine::log("ManagerMain::sendMsgByUid refused: length %d does not fit the message of %d bytes", length,
                    static_cast<int>(msg.size()));
        return false;
    }
    if (length > kMaxMessageToSub) {
        engine::log("ManagerMain::sendMsgByUid refused: %d bytes exceed the %d a sub-process accepts", length,
                    kMaxMessageToSub);
        return false;
    }
    if (it->second.socket == 0) return false;
    // The body goes once, from the script's string into the block that the
    // connection's send queue holds and the socket is written from.
    return sendFrame(it->second.socket, 0, CMD_MESSAGE, msg.data(), static_cast<uint32_t>(length)) == 0;
}

bool ManagerMain::createSubProcess(const std::map<std::string, std::string>& params) {
    int uId = 0;
    auto found = params.find("uId");
    // A missing or non-numeric uId gives 0 through atoi, so the entry is kept under 0.
    if (found != params.end()) uId = std::atoi(found->second.c_str());

    const std::string line = formatStartUpParams(_ip, _port, cacheId(), params);
    const std::string logPath = _debugLogPath.empty() ? std::string() : subProcessDebugLogPath(_debugLogPath, uId);
    // The parameters travel as one argument: no script value can become an
    // option of the sub-process.
    platform::Process process =
        platform::Process::spawn(_subProcessExecutable, subProcessArguments(_subProcessExecutable, line, logPath));
    if (!process.valid()) return false;
    engine::log("CreateProcess success .\n");

    // operator[] keeps an existing entry's socket and window and replaces only its process, so a
    // table restarted under the same uId keeps its connection.
    SubProcessInfo& info = _subProcesses[uId];
    info.process = std::move(process);  // a replaced child is reaped in the background
    return true;
}

void ManagerMain::endProcess(SubProcessInfo& info) {
    if (!info.process.valid()) return;
    // Reaped here (or, should it linger, in the background): no zombie.
    if (info.process.terminate(SIGKILL)) info.process.waitFor(std::chrono::milliseconds(1000));
    info.process.release();
}

void ManagerMain::closeSubProcess(int uId) {
    // Any uId other than 0 removes only that entry; uId 0 kills every sub-process and empties the
    // table.
    if (uId != 0) {
        auto it = _subProcesses.find(uId);
        if (it == _subProcesses.end()) return;
        endProcess(it->second);
        _subProcesses.erase(it);
        return;
    }
    for (auto& entry : _subProcesses) endProcess(entry.second);
    _subProcesses.clear();
}

void ManagerMain::endSubProcesses(std::chrono::milliseconds grace) {
    // Every child is signalled before any wait, so they end in parallel and all the waits share
    // one deadline. Example: with grace 2000 ms and three children ignoring SIGTERM, the total is
    // about 2 s rather than 6 s, because the later waits get a clamped 0 ms.
    for (auto& entry : _subProcesses) entry.second.process.terminate(SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (auto& entry : _subProcesses) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (entry.second.process.valid() && !entry.second.process.waitFor(std::max(left, std::chrono::milliseconds(0)))) {
            engine::log("ManagerMain: sub-process %d did not end within %d ms: killed", entry.first,
                        static_cast<int>(grace.count()));
        }
        endProcess(entry.second);
    }
    _subProcesses.clear();
}

bool ManagerMain::flashSubProcessWin(int uId, int roomId) {
    auto it = _subProcesses.find(uId);
    if (it != _subProcesses.end()) {
        // A known table is asked over its connection to flash its own window (ManagerSub::update
        // handles CMD_FLASH_WINDOW); otherwise the window found by roomId is flashed from here.
        sendFrame(it->second.socket, 0, CMD_FLASH_WINDOW, nullptr, 0);
        return true;
    }
    const platform::WindowId window = findWindowByRoom(roomId);
    if (!window) return false;
    platform::flashWindow(window, false);
    return true;
}

int ManagerMain::getCurVantoreNum() { return countVantoreInstances(); }

bool ManagerMain::isSubExistByRoomId(int roomId) { return findWindowByRoom(roomId) != 0; }

void ManagerMain::clearSockBuffer(int uId, int which) {
    // A negative uId clears nothing; uId 0 passes socket 0 and so clears the queues of every
    // connection.
    if (!_transport || uId < 0) return;
    int socket = 0;
    if (uId != 0) {
        // Socket 0 would mean every connection's frames: a uId without a
        // connection has none to clear.
        auto it = _subProcesses.find(uId);
        if (it == _subProcesses.end() || it->second.socket == 0) return;
        socket = it->second.socket;
    }
    _transport->clearQueues(socket, which);
}

pid_t ManagerMain::subProcessPid(int uId) const {
    auto it = _subProcesses.find(uId);
    return it != _subProcesses.end() && it->second.process.valid() ? it->second.process.pid() : 0;
}

int ManagerMain::subProcessSocket(int uId) const {
    auto it = _subProcesses.find(uId);
    return it != _subProcesses.end() ? it->second.socket : 0;
}

void ManagerMain::update(const RawDataPtr& frame) {
    const PacketHeader* header = frame->header();
    const char* body = frame->data + kPacketHeaderSize;
    const int bodyLength = frame->length - static_cast<int>(kPacketHeaderSize);

    // A frame is at least a header long, so bodyLength is 0 or more.
    switch (header->nCommand) {
        case CMD_HEARTBEAT: {
            sendFrame(frame->socket, 0, CMD_HEARTBEAT, nullptr, 0);
            break;
        }
        case CMD_LOGIN:
            handleLogin(frame, header->uId, body, bodyLength);
            break;
        case CMD_MESSAGE: {
            // The uId comes from the connection's login, not from the header. Example: if
            // connection 7 logged in as 42 and sends a header saying 99, the script gets 42.
            auto login = _loginByConnection.find(frame->socket);
            if (login == _loginByConnection.end()) {
                engine::log("ManagerMain::update message dropped: connection %d has not logged in", frame->socket);
                break;
            }
            notifyMessage(login->second, body, bodyLength);
            break;
        }
        default:
            engine::log("ManagerMain::update header->nCommand invaild!!");
            break;
    }
}

void ManagerMain::handleLogin(const RawDataPtr& frame, int uId, const char* body, int bodyLength) {
    // Every connection is of a process of our own user: the transport resets
    // any other at its accept, before a frame of it is read.
    _loginByConnection[frame->socket] = uId;

    // The login body is the sub-process's start-up parameters as JSON. A second login on the same
    // connection rebinds it to the new uId.
    const std::map<std::string, std::string> params = decodeJson2Map(std::string(body, bodyLength));
    auto it = _subProcesses.find(uId);
    if (it == _subProcesses.end()) {
        // A sub-process this main process did not start (one left by an
        // earlier main process): its window tells which process it is.
        SubProcessInfo info;
        auto room = params.find("roomId");
        if (room != params.end()) {
            info.window = findWindowByRoom(std::atoi(room->second.c_str()));
            // Without a roomId, a matching window or a process running our program, the entry
            // keeps an invalid process: tick never reports it gone, and closeSubProcess only
            // removes it.
            if (info.window) info.process = adoptWindowProcess(info.window);
        }
        info.socket = frame->socket;
        _subProcesses.emplace(uId, std::move(info));
    } else if (it->second.socket != frame->socket) {
        it->second.socket = frame->socket;
    }
    notifyStartParams(params);
    engine::log("+++++++++++++++++SubProcess login id=%d.", uId);
}

platform::Process ManagerMain::adoptWindowProcess(platform::WindowId window) {
    const pid_t pid = platform::windowProcessId(window);
    if (pid <= 0) return platform::Process();
    // Any X client can set a window's pid: only a process running our
    // sub-process program may later be terminated by us.
    const std::string expected = canonicalPath(_subProcessExecutable);
    const std::string actual = platform::executablePath(pid);
    // The configured path is canonicalised so that a symlinked or relative setting still matches.
    // An empty result, meaning the pid has ended or cannot be read, is refused.
    if (actual.empty() || actual != expected) {
        engine::log("ManagerMain: the window of pid %d does not belong to this program; not adopted", pid);
        return platform::Process();
    }
    return platform::Process::open(pid);
}

void ManagerMain::onEvent(const tagENVC_NETWORK_MSG& event) {
    if (event.kind != kNetEventClosed || event.listening) return;
    // Once the login is dropped, a connection id reused later must log in again before its
    // messages reach the script.
    _loginByConnection.erase(event.socket);
    for (auto& entry : _subProcesses) {
        if (entry.second.socket == event.socket) {
            // The entry stays, so tick still watches its process and a later login reattaches it.
            entry.second.socket = 0;
            engine::log("+++++++++++++++++SubProcess disconnect id=%d.", entry.first);
            break;
        }
    }
}

void ManagerMain::tick(float dt) {
    _elapsed += dt;
    // Time accumulates across frames. Example: with dt 0.0167 and interval 1, a pass runs about
    // every 60th frame, and the reset below drops the overshoot.
    if (_elapsed < _exitWatchInterval) return;
    std::vector<int> ended;
    for (auto& entry : _subProcesses) {
        // running() reaps a child that has ended.
        if (entry.second.process.valid() && !entry.second.process.running()) ended.push_back(entry.first);
    }
    // The script may change the table from its callback: erase first.
    for (int uId : ended) _subProcesses.erase(uId);
    for (int uId : ended) notifySubGone(uId);
    _elapsed = 0.0f;
}
