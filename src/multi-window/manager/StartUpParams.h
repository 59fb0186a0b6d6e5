#pragma once
// The parameters a main process hands to each table sub-process: one
// argument of key:value pairs joined by commas ("ip:127.0.0.1,port:55797,
// flag:1234,roomId:12,uId:7"), optionally followed by the two arguments
// "-write-debug-log" and the sub-process's own log path.
#include <map>
#include <string>
#include <vector>

using StartUpParams = std::map<std::string, std::string>;

/// The pairs of a command line: split at every blank into words; a word
/// without a comma is skipped; a word with commas is split at every comma
/// into pieces, and a piece with a colon gives (text before the first colon,
/// text after it). The first occurrence of a key wins.
StartUpParams parseStartUpParams(const std::string& commandLine);
/// The pairs of this process's own command line.
StartUpParams parseStartUpParams();

/// This process's arguments after the program path, joined by blanks (or
/// the text given to setProcessCommandLine).
std::string processCommandLine();
/// Replaces what processCommandLine returns (for hosts that embed the
/// manager, and tests); an empty text goes back to the real arguments.
void setProcessCommandLine(const std::string& commandLine);

/// "ip:%s,port:%d,flag:%d" followed by ",key:value" for every entry of
/// `table`, in key order.
std::string formatStartUpParams(const std::string& ip, int port, int flag, const StartUpParams& table);

/// The debug-log path of sub-process uId: "_" and the uId inserted before the
/// last four characters of the main process's path (debug.log becomes
/// debug_7.log).
std::string subProcessDebugLogPath(const std::string& mainPath, int uId);

/// The argument vector of a sub-process: the program, the parameters, and,
/// when `debugLogPath` is not empty, "-write-debug-log" and that path.
std::vector<std::string> subProcessArguments(const std::string& program, const std::string& params,
                                             const std::string& debugLogPath);
