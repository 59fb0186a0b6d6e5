/*
 * Parses the text form of a bitmap font description, line by line, into a BMFontConfig. parseLine
 * splits each line into a tag and key=value pairs, and the tag decides which fields are read.
 * Pages and characters are added as they appear, and kerning pairs are packed into 64-bit keys.
 * After all lines are read the result is checked: a positive line height, at least one page, no
 * gaps in page ids, and every character on an existing page with a non-negative size. config is
 * reset first, so on failure it holds whatever was read before the check that failed.
 */
#include "engine/text/BMFontConfig.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace engine {
namespace text {

namespace {

// One line of the file: its tag ("char", "common"...) and key=value pairs;
// values may be quoted and then hold spaces.
struct Entry {
    // The first blank-separated word of the line; empty for a blank line.
    std::string tag;
    // A repeated key keeps its last value.
    std::map<std::string, std::string> values;

    // Numbers are kept within +-2^24 (beyond any page or character code), so
    // that sums of two of them cannot overflow however damaged the file is.
    int integer(const char* key, int fallback = 0) const {
        auto it = values.find(key);
        if (it == values.end()) return fallback;
        // Text that is not a number gives 0 from strtol, not the fallback; the fallback applies
        // only when the key is absent. For example, id=abc yields 0.
        const long value = std::strtol(it->second.c_str(), nullptr, 10);
        constexpr long kLimit = 1L << 24;
        // For example, 99999999 becomes 16777216.
        return static_cast<int>(value < -kLimit ? -kLimit : value > kLimit ? kLimit : value);
    }
    bool has(const char* key) const { return values.count(key) != 0; }
};

// Blanks are space, tab and carriage return; treating the carriage return as a blank lets lines
// ending in CRLF parse.
Entry parseLine(const std::string& line) {
    Entry entry;
    size_t i = 0;
    const size_t n = line.size();
    auto skipBlanks = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipBlanks();
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') entry.tag += line[i++];
    while (true) {
        skipBlanks();
        if (i >= n) break;
        std::string key;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') key += line[i++];
        std::string value;
        // A key without '=' is stored with an empty value.
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                const size_t close = line.find('"', i + 1);
                // An unclosed quote takes the rest of the line as the value; for example, file="a
                // b.png yields "a b.png".
                const size_t stop = close == std::string::npos ? n : close;
                value = line.substr(i + 1, stop - i - 1);
                // Steps past the closing quote, or to the end when there is none.
                i = stop == n ? n : stop + 1;
            } else {
                while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') value += line[i++];
            }
        }
        // A stray '=' with no key before it, as in " =5", gives an empty key, and that pair is
        // dropped.
        if (!key.empty()) entry.values[key] = value;
    }
    return entry;
}

// Page ids are limited to 0..255, so pageFiles never grows beyond 256 entries.
bool addPage(const Entry& entry, BMFontConfig* config, std::string* error) {
    const int id = entry.integer("id", -1);
    auto file = entry.values.find("file");
    if (id < 0 || id > 255 || file == entry.values.end() || file->second.empty()) {
        *error = "a page line without an id or a file";
        return false;
    }
    // Skipped ids stay empty; for example, ids 0 and 2 give three slots with slot 1 empty, which
    // is rejected later as a gap.
    if (config->pageFiles.size() <= static_cast<size_t>(id)) config->pageFiles.resize(id + 1);
    config->pageFiles[id] = file->second;
    return true;
}

// Fields that are missing read as 0. A missing or negative id, or one beyond the Unicode range,
// drops the character, and a repeated id replaces the earlier entry.
void addChar(const Entry& entry, BMFontConfig* config) {
    BMFontChar c;
    c.x = entry.integer("x");
    c.y = entry.integer("y");
    c.width = entry.integer("width");
    c.height = entry.integer("height");
    c.xOffset = entry.integer("xoffset");
    c.yOffset = entry.integer("yoffset");
    c.xAdvance = entry.integer("xadvance");
    c.page = entry.integer("page");
    const int id = entry.integer("id", -1);
    if (id >= 0 && id <= 0x10FFFF) config->chars[static_cast<char32_t>(id)] = c;
}

// The first character goes in the high 32 bits and the second in the low bits. For example, 65
// then 86 gives 65 * 2^32 + 86.
uint64_t pairKey(char32_t first, char32_t second) { return (static_cast<uint64_t>(first) << 32) | second; }

}  // namespace

int BMFontConfig::kerning(char32_t first, char32_t second) const {
    if (kernings.empty()) return 0;
    auto it = kernings.find(pairKey(first, second));
    return it == kernings.end() ? 0 : it->second;
}

bool parseBMFont(const std::string& contents, BMFontConfig* config, std::string* error) {
    *config = BMFontConfig();
    // On text shorter than three characters, compare sees a shorter substring, so that text never
    // matches "BMF".
    if (contents.compare(0, 3, "BMF") == 0) {
        *error = "the binary form of bitmap fonts is not read; save the font as text";
        return false;
    }
    std::istringstream lines(contents);
    std::string line;
    bool sawCommon = false;
    // getline splits on '\n' only; any trailing '\r' is left to parseLine, which treats it as a
    // blank.
    while (std::getline(lines, line)) {
        const Entry entry = parseLine(line);
        if (entry.tag == "info") {
            // Some tools write the size negative (a pixel height rather than points).
            config->fontSize = std::abs(entry.integer("size"));
        } else if (entry.tag == "common") {
            config->lineHeight = entry.integer("lineHeight");
            config->base = entry.integer("base");
            sawCommon = true;
        } else if (entry.tag == "page") {
            // A bad page line ends the whole parse at once.
            if (!addPage(entry, config, error)) return false;
        } else if (entry.tag == "char") {
            addChar(entry, config);
        } else if (entry.tag == "kerning") {
            const int first = entry.integer("first", -1);
            const int second = entry.integer("second", -1);
            // Pairs with a missing or negative code are skipped; a repeated pair keeps its last
            // amount.
            if (first >= 0 && second >= 0) config->kernings[pairKey(first, second)] = entry.integer("amount");
        }
    }
    // These checks run after all lines are read, so the lines may come in any order.
    if (!sawCommon || config->lineHeight <= 0) {
        *error = "no \"common\" line with a positive lineHeight";
        return false;
    }
    if (config->pageFiles.empty()) {
        *error = "no page";
        return false;
    }
    for (const std::string& file : config->pageFiles) {
        // An empty entry can only come from a skipped id, because addPage refuses empty file
        // names.
        if (file.empty()) {
            *error = "page ids with gaps";
            return false;
        }
    }
    for (const auto& entry : config->chars) {
        const BMFontChar& c = entry.second;
        // Passing this check lets BitmapFont::load index its page list by c.page directly.
        if (c.page < 0 || static_cast<size_t>(c.page) >= config->pageFiles.size() || c.width < 0 || c.height < 0) {
            *error = "character " + std::to_string(entry.first) + " lies on no declared page";
            return false;
        }
    }
    return true;
}

}  // namespace text
}  // namespace engine
