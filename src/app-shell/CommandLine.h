#pragma once
// Command lines in the Windows argument convention: the form in which the
// shell writes a configuration back (relaunch) and in which a sub-process is
// started, and the splitter that reads such a line back into words.
#include <string>
#include <vector>

namespace CommandLine {

/// One word in double quotes. Backslashes are literal except where they come
/// before a double quote: a run of them before an inner quote or before the
/// closing quote is doubled, and an inner quote is escaped, so that split()
/// gives the text back unchanged (a path ending in a backslash keeps it).
std::string quote(const std::string& text);

/// Splits a command line into words: blanks and tabs separate words outside
/// double quotes; a double quote opens or closes a quoted part; 2n
/// backslashes before a quote give n backslashes and the quote acts, 2n+1
/// give n backslashes and a literal quote; other backslashes are literal;
/// "" inside a quoted part gives a literal quote. Every word, the first one
/// included, follows these rules.
std::vector<std::string> split(const std::string& line);

}  // namespace CommandLine
