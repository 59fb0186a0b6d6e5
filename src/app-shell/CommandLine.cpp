/*
 * Writes one argument as a double-quoted word and reads a command line back into words, in the
 * Windows argument convention. quote() produces exactly the escapes that split() undoes, so a text
 * passed through quote() and then split() comes back as it was. split() scans the line once and
 * keeps a quoted flag across the characters of a word, so blanks inside quotes stay part of it.
 */
#include "src/app-shell/CommandLine.h"

namespace CommandLine {

std::string quote(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    // Backslashes are held back until the next character shows whether they stand before a quote.
    // For example, a\"b becomes "a\\\"b": the one backslash is doubled, and one more escapes the
    // quote.
    size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // The run before the quote is doubled, one more escapes the quote.
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        out += c;
        backslashes = 0;
    }
    // A run at the end comes before the closing quote: doubled.
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    const size_t n = line.size();
    size_t i = 0;
    for (;;) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= n) break;

        std::string word;
        bool quoted = false;
        while (i < n) {
            char c = line[i];
            if (!quoted && (c == ' ' || c == '\t')) break;
            if (c == '\\') {
                size_t count = 0;
                while (i < n && line[i] == '\\') {
                    ++count;
                    ++i;
                }
                if (i < n && line[i] == '"') {
                    word.append(count / 2, '\\');
                    if (count % 2 == 1) {
                        word += '"';
                        ++i;
                    }
                    // With an even run the quote is handled below as a quote.
                } else {
                    word.append(count, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    word += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            word += c;
            ++i;
        }
        // A word is pushed even when it is empty, so "" on the line gives an empty word.
        words.push_back(word);
    }
    return words;
}

}  // namespace CommandLine
