#pragma once
// Who is at the other end of a loopback TCP connection. Every local user can
// reach the main process's port, so a login is taken only from a process of
// our own user. TCP has no SO_PEERCRED: the owner of the peer's socket is
// read from the kernel's socket table (/proc/net/tcp), where the peer's
// address and port are that socket's local end.
#include <sys/types.h>

#include <string>

/// The uid that owns the TCP socket whose local end is ip:port and whose
/// remote port is remotePort, in a socket table of /proc/net/tcp's format;
/// -1 when there is no such socket.
long findTcpSocketOwner(const std::string& table, const std::string& ip, int port, int remotePort);

/// The uid of the process at the other end of our loopback connection from
/// peerIp:peerPort to our port `localPort`; -1 when unknown.
long loopbackPeerUid(const std::string& peerIp, int peerPort, int localPort);

/// True when that peer belongs to this process's user.
bool isPeerOfSameUser(const std::string& peerIp, int peerPort, int localPort);
