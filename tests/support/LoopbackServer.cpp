#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

bool sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE. A
        // short send loops for the rest.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

LoopbackServer::LoopbackServer(const std::string& what, Serve serve) : _serve(std::move(serve)) {
    _listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (_listenFd < 0 || ::bind(_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_listenFd, 16) != 0) {
        if (_listenFd >= 0) ::close(_listenFd);
        throw std::runtime_error(what + ": cannot listen");
    }
    socklen_t length = sizeof address;
    ::getsockname(_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    // Started last, so a constructor that throws leaves no thread running.
    _acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    _stopping = true;
    // The accept thread is joined first, so no connection thread is added while the list is
    // joined.
    _acceptThread.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        connections.swap(_connections);
    }
    for (auto& connection : connections) connection.join();
    ::close(_listenFd);
}

void LoopbackServer::acceptLoop() {
    while (!_stopping) {
        pollfd entry{_listenFd, POLLIN, 0};
        // The 20 ms timeout bounds how long the loop can miss _stopping, and a failed accept is
        // simply retried.
        if (::poll(&entry, 1, 20) <= 0) continue;
        int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(_mutex);
        _connections.emplace_back([this, fd] {
            _serve(fd);
            ::close(fd);
        });
    }
}

bool LoopbackServer::readSome(int fd, std::string* buffer) const {
    char chunk[4096];
    while (!_stopping) {
        pollfd entry{fd, POLLIN, 0};
        int ready = ::poll(&entry, 1, 20);
        if (ready < 0) return false;
        if (ready == 0) continue;
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        // recv returns 0 when the peer has closed, and that ends the read as false.
        if (n <= 0) return false;
        buffer->append(chunk, static_cast<size_t>(n));
        return true;
    }
    return false;
}

}  // namespace testing_support
