/*
 * Matches node names against small regular expressions and walks the node tree along
 * slash-separated paths of such patterns. NamePattern's constructor decodes the pattern into code
 * points and hands it to Compiler. Compiler parses it into a tree of parse records, then emits a
 * flat instruction list whose open next-indices ("holes") are patched as fragments are joined.
 * matches runs that list as a set of live states over the name's code points, entering each state
 * at most once per position. findNodesByPath compiles one NamePattern per step and carries a
 * deduplicated list of reached nodes from step to step.
 */
#include "engine/scene/NodeSearch.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// A pattern longer than this, or one whose repeats make more states than
// kMaxProgram, is refused: names are short, and a script's typo must not
// build a program of millions of states.
constexpr size_t kMaxPattern = 1000;
constexpr size_t kMaxProgram = 20000;
// Marks a repeat with no upper bound. Parsed counts can never equal it, because readCount caps
// them at kMaxCount + 1.
constexpr uint32_t kNoLimit = UINT32_MAX;
constexpr uint32_t kMaxCount = 1000;
// The highest Unicode code point; it closes the last gap when a negated class escape is turned
// into its complement inside brackets.
constexpr uint32_t kLastCodepoint = 0x10FFFF;

// The code points of UTF-8 text; a byte that starts no valid sequence stands for itself.
std::vector<uint32_t> codepointsOf(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the number of continuation bytes: 0xC2..0xDF one, 0xE0..0xEF two,
        // 0xF0..0xF4 three. ASCII, stray continuation bytes, 0xC0, 0xC1 and 0xF5 and up get none
        // and stand alone.
        const int extra = lead >= 0xF0 && lead < 0xF5   ? 3
                          : lead >= 0xE0 && lead < 0xF0 ? 2
                          : lead >= 0xC2 && lead < 0xE0 ? 1
                                                        : 0;
        uint32_t c = lead;
        // A sequence cut short, or with a byte that does not continue it,
        // leaves its lead byte standing for itself.
        bool whole = extra > 0 && i + static_cast<size_t>(extra) < text.size();
        // The last continuation byte sits at i + extra, so it must lie inside the text; the loop
        // below stops at the first byte whose top bits are not 10.
        if (whole) {
            // The lead keeps its low 6 - extra bits, and each continuation byte adds six more. For
            // 0xC3 0xA9 that is 0x03, then (0x03 << 6) | 0x29 = 0xE9.
            c = lead & (0x3F >> extra);
            for (int k = 1; k <= extra && whole; ++k) {
                const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
                whole = (next & 0xC0) == 0x80;
                c = (c << 6) | (next & 0x3F);
            }
        }
        if (!whole) {
            // Only the lead byte is consumed, so the byte after it is decoded afresh as the start
            // of its own sequence.
            out.push_back(lead);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

using Set = NamePattern::Set;
using Range = NamePattern::Range;

// Ranges are kept as pushed, unsorted and possibly overlapping; Set::contains scans them all, so
// their order has no effect.
void addRange(Set& set, uint32_t low, uint32_t high) { set.ranges.push_back(Range{low, high}); }

// The named classes of bracket expressions, over ASCII.
bool addNamedClass(Set& set, const std::string& name) {
    // The one-letter names d, s and w serve parseEscape's \d, \s and \w, and a bracket such as
    // [[:d:]] reaches them too. An unknown name returns false and leaves the set untouched.
    if (name == "alnum") {
        addRange(set, '0', '9'), addRange(set, 'A', 'Z'), addRange(set, 'a', 'z');
    } else if (name == "alpha") {
        addRange(set, 'A', 'Z'), addRange(set, 'a', 'z');
    } else if (name == "digit" || name == "d") {
        addRange(set, '0', '9');
    } else if (name == "lower") {
        addRange(set, 'a', 'z');
    } else if (name == "upper") {
        addRange(set, 'A', 'Z');
    } else if (name == "space" || name == "s") {
        // '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
        addRange(set, '\t', '\r'), addRange(set, ' ', ' ');
    } else if (name == "blank") {
        addRange(set, '\t', '\t'), addRange(set, ' ', ' ');
    } else if (name == "punct") {
        addRange(set, '!', '/'), addRange(set, ':', '@'), addRange(set, '[', '`'), addRange(set, '{', '~');
    } else if (name == "xdigit") {
        addRange(set, '0', '9'), addRange(set, 'A', 'F'), addRange(set, 'a', 'f');
    } else if (name == "cntrl") {
        addRange(set, 0, 0x1F), addRange(set, 0x7F, 0x7F);
    } else if (name == "print") {
        addRange(set, ' ', '~');
    } else if (name == "graph") {
        addRange(set, '!', '~');
    } else if (name == "w") {
        addRange(set, '0', '9'), addRange(set, 'A', 'Z'), addRange(set, 'a', 'z'), addRange(set, '_', '_');
    } else {
        return false;
    }
    return true;
}

// Parses a pattern into a program for the state machine (one instruction
// list, Thompson's construction): every sub-pattern is a fragment that
// ends in instructions whose next index is still to be patched.
class Compiler {
public:
    // Borrows the decoded text and appends to the caller's vectors. The first instruction emitted
    // is the pattern's entry, and matches starts at instruction 0, so the program must start
    // empty.
    Compiler(const std::vector<uint32_t>& text, std::vector<Set>& sets, std::vector<NamePattern::Instruction>& program)
        : _text(text), _sets(sets), _program(program) {}

    // The whole tree is parsed before anything is emitted, so a syntax error leaves the program
    // empty. The holes left open by the root fragment all lead to the one Match appended last.
    std::string compile() {
        size_t start = 0;
        std::vector<Node> nodes;
        const int root = parseAlternation(nodes, start);
        if (!_error.empty()) return _error;
        // parseAlternation stops at a ')' it cannot close, so text left over here starts with one;
        // for "a)b" start stops at 1.
        if (start != _text.size()) return "unbalanced ')'";
        std::vector<int> pending = emit(nodes, root, {});
        if (!_error.empty()) return _error;
        const int match = add(NamePattern::Instruction{NamePattern::Op::Match});
        patch(pending, match);
        // emit checks the size only on entry to each node, so the total is checked again after the
        // last fragment and the Match.
        if (_program.size() > kMaxProgram) return "the pattern is too large";
        return std::string();
    }

private:
    // Empty is only the default; an empty group or branch is a Concat with no parts, which emits
    // nothing.
    enum class Kind { Empty, Char, Concat, Alternation, Repeat, LineStart, LineEnd };
    // A parse record, addressed by its index in the nodes vector. Char uses set (an index into
    // _sets); Concat and Alternation list their children in parts; Repeat keeps its one child in
    // parts[0] with bounds min and max.
    struct Node {
        Kind kind = Kind::Empty;
        int set = -1;
        std::vector<int> parts;
        uint32_t min = 0, max = 0;
    };

    bool atEnd(size_t at) const { return at >= _text.size(); }
    // Past the end it yields 0, which equals none of the syntax characters compared against.
    // Lookaheads such as peek(at + 1) therefore need no bounds test of their own.
    uint32_t peek(size_t at) const { return atEnd(at) ? 0 : _text[at]; }

    int newNode(std::vector<Node>& nodes, Node node) {
        nodes.push_back(std::move(node));
        return static_cast<int>(nodes.size()) - 1;
    }

    // A single branch returns that branch's own node, so no Split is emitted for a pattern without
    // '|'.
    int parseAlternation(std::vector<Node>& nodes, size_t& at) {
        Node alternation;
        alternation.kind = Kind::Alternation;
        alternation.parts.push_back(parseConcatenation(nodes, at));
        while (_error.empty() && !atEnd(at) && peek(at) == '|') {
            ++at;
            alternation.parts.push_back(parseConcatenation(nodes, at));
        }
        if (alternation.parts.size() == 1) return alternation.parts[0];
        return newNode(nodes, alternation);
    }

    // Stops before '|' or ')' without consuming them, leaving them to the alternation or the
    // enclosing group. An empty branch, as in "a|", yields a Concat with no parts, which matches
    // the empty string.
    int parseConcatenation(std::vector<Node>& nodes, size_t& at) {
        Node concatenation;
        concatenation.kind = Kind::Concat;
        while (_error.empty() && !atEnd(at) && peek(at) != '|' && peek(at) != ')') {
            const int atom = parseAtom(nodes, at);
            if (!_error.empty()) break;
            concatenation.parts.push_back(parseRepeats(nodes, at, atom));
        }
        return newNode(nodes, concatenation);
    }

    // The repeats that follow an atom ("a+?" reads as "a+": which match is
    // found does not matter, only whether there is one).
    int parseRepeats(std::vector<Node>& nodes, size_t& at, int atom) {
        // Repeats stack: in "a*{2}" the star node becomes the atom of a second Repeat.
        while (_error.empty() && !atEnd(at)) {
            const uint32_t c = peek(at);
            uint32_t min = 0, max = 0;
            if (c == '*') {
                min = 0, max = kNoLimit, ++at;
            } else if (c == '+') {
                min = 1, max = kNoLimit, ++at;
            } else if (c == '?') {
                min = 0, max = 1, ++at;
            } else if (c == '{' && readCount(at, &min, &max)) {
            } else {
                // Anything else ends the repeats, including a '{' that starts no count; the next
                // parseAtom then reads that brace as a literal.
                break;
            }
            // Anchors consume no character, so any repeat form after one is refused.
            if (nodes[static_cast<size_t>(atom)].kind == Kind::LineStart ||
                nodes[static_cast<size_t>(atom)].kind == Kind::LineEnd) {
                _error = "nothing to repeat";
                break;
            }
            // A trailing '?', as in "a+?", is consumed and dropped.
            if (!atEnd(at) && peek(at) == '?') ++at;
            Node repeat;
            repeat.kind = Kind::Repeat;
            repeat.parts.push_back(atom);
            repeat.min = min;
            repeat.max = max;
            atom = newNode(nodes, repeat);
        }
        return atom;
    }

    // "{n}", "{n,}" or "{n,m}"; false (and nothing read) when the brace starts none.
    bool readCount(size_t& at, uint32_t* min, uint32_t* max) {
        size_t i = at + 1;
        auto number = [&](uint32_t* out) {
            const size_t first = i;
            uint64_t value = 0;
            while (!atEnd(i) && peek(i) >= '0' && peek(i) <= '9') {
                value = value * 10 + (peek(i) - '0');
                // Digits past the cap pin the value at kMaxCount + 1, so a long run of digits
                // cannot overflow and is still reported as too large.
                if (value > kMaxCount) value = kMaxCount + 1;
                ++i;
            }
            *out = static_cast<uint32_t>(value);
            return i > first;
        };
        // "{,3}" starts with no number, so false is returned and the brace becomes a literal.
        if (!number(min)) return false;
        *max = *min;
        if (!atEnd(i) && peek(i) == ',') {
            ++i;
            // "{2,}" has no second number and means at least two; "{2,5}" reads both bounds.
            if (!number(max)) *max = kNoLimit;
        }
        if (atEnd(i) || peek(i) != '}') return false;
        // An error is recorded but true is still returned and the count consumed, so parseRepeats
        // sees _error and stops.
        if (*min > kMaxCount || (*max != kNoLimit && *max > kMaxCount)) {
            _error = "a repeat count is too large";
        } else if (*max < *min) {
            _error = "a repeat count range is backwards";
        }
        at = i + 1;
        return true;
    }

    // Every character atom gets its own entry in _sets, even a repeated literal; the node refers
    // to it by index.
    int charNode(std::vector<Node>& nodes, Set set) {
        _sets.push_back(std::move(set));
        Node node;
        node.kind = Kind::Char;
        node.set = static_cast<int>(_sets.size()) - 1;
        return newNode(nodes, node);
    }

    // Callers call this only while text remains, so the first peek reads a real code point; ')'
    // and '|' never arrive because parseConcatenation stops on them.
    int parseAtom(std::vector<Node>& nodes, size_t& at) {
        const uint32_t c = peek(at);
        ++at;
        switch (c) {
            case '(': {
                // "(?:" groups without capture; captures mean nothing here either.
                if (peek(at) == '?' && peek(at + 1) == ':') at += 2;
                const int inner = parseAlternation(nodes, at);
                if (!_error.empty()) return inner;
                // For "(ab" the inner alternation runs to the end of the text, so the missing ')'
                // is reported here.
                if (atEnd(at) || peek(at) != ')') {
                    _error = "unbalanced '('";
                    return inner;
                }
                ++at;
                return inner;
            }
            case '[':
                return charNode(nodes, parseBracket(at));
            // '.' is a negated set of line feed and carriage return, so it matches every other
            // code point, including those above ASCII.
            case '.': {
                Set any;
                addRange(any, '\n', '\n');
                addRange(any, '\r', '\r');
                any.negated = true;
                return charNode(nodes, any);
            }
            // Anchors become nodes without a set; matches tests them only against position 0 and
            // the end of the name.
            case '^':
            case '$': {
                Node anchor;
                anchor.kind = c == '^' ? Kind::LineStart : Kind::LineEnd;
                return newNode(nodes, anchor);
            }
            case '\\':
                return charNode(nodes, parseEscape(at));
            // A repeat sign with no atom before it, as in "*a" or "a|+b".
            case '*':
            case '+':
            case '?':
                _error = "nothing to repeat";
                return -1;
            default: {
                Set one;
                addRange(one, c, c);
                return charNode(nodes, one);
            }
        }
    }

    // After a backslash: a class escape, or the character itself.
    Set parseEscape(size_t& at) {
        Set set;
        if (atEnd(at)) {
            _error = "a pattern ends with '\\'";
            return set;
        }
        const uint32_t c = peek(at);
        ++at;
        switch (c) {
            // The upper-case forms reuse the lower-case class and flip negated, so \D matches any
            // code point that is not an ASCII digit.
            case 'd': case 'w': case 's':
                addNamedClass(set, std::string(1, static_cast<char>(c)));
                break;
            case 'D': case 'W': case 'S':
                addNamedClass(set, std::string(1, static_cast<char>(c - 'A' + 'a')));
                set.negated = true;
                break;
            case 'n': addRange(set, '\n', '\n'); break;
            case 't': addRange(set, '\t', '\t'); break;
            case 'r': addRange(set, '\r', '\r'); break;
            // Any other escaped code point stands for itself: "\." is a literal dot and "\b" is
            // just 'b'.
            default: addRange(set, c, c); break;
        }
        return set;
    }

    // After "[": a bracket set up to its "]".
    Set parseBracket(size_t& at) {
        Set set;
        // '^' negates only as the very first character; anywhere else it is a literal.
        if (peek(at) == '^') {
            set.negated = true;
            ++at;
        }
        // The first character, even after '^', may be ']' and is then literal: "[]a]" holds ']'
        // and 'a'.
        bool first = true;
        while (true) {
            if (atEnd(at)) {
                _error = "unbalanced '['";
                return set;
            }
            uint32_t c = peek(at);
            if (c == ']' && !first) {
                ++at;
                return set;
            }
            first = false;
            // In "[[:digit:]]" the name runs to the next ":]"; a '[' not followed by ':' is a
            // literal.
            if (c == '[' && peek(at + 1) == ':') {
                const size_t nameStart = at + 2;
                size_t end = nameStart;
                while (!atEnd(end) && !(peek(end) == ':' && peek(end + 1) == ']')) ++end;
                if (atEnd(end)) {
                    _error = "unbalanced '[:'";
                    return set;
                }
                std::string name;
                for (size_t i = nameStart; i < end; ++i) name.push_back(static_cast<char>(peek(i)));
                if (!addNamedClass(set, name)) {
                    _error = "unknown class [:" + name + ":]";
                    return set;
                }
                at = end + 2;
                continue;
            }
            ++at;
            if (c == '\\') {
                if (atEnd(at)) {
                    _error = "a pattern ends with '\\'";
                    return set;
                }
                const uint32_t escaped = peek(at);
                // Class escapes merge their ranges into the set. Any other escape becomes a single
                // code point, which may start a range below.
                if (std::strchr("dwsDWS", static_cast<int>(escaped))) {
                    Set inner = parseEscape(at);
                    if (inner.negated) {
                        // A negated class inside a set: everything outside it.
                        uint32_t from = 0;
                        std::vector<Range> ranges = inner.ranges;
                        // Sorting lets one pass emit the gaps between ranges. For \D the digit
                        // range 0x30..0x39 leaves 0..0x2F and 0x3A..kLastCodepoint.
                        std::sort(ranges.begin(), ranges.end(), [](Range a, Range b) { return a.low < b.low; });
                        for (Range r : ranges) {
                            if (r.low > from) addRange(set, from, r.low - 1);
                            // max keeps from from moving backwards when ranges overlap or nest.
                            from = std::max(from, r.high + 1);
                        }
                        addRange(set, from, kLastCodepoint);
                    } else {
                        set.ranges.insert(set.ranges.end(), inner.ranges.begin(), inner.ranges.end());
                    }
                    continue;
                }
                Set inner = parseEscape(at);
                // For escapes such as \n, \t or \], parseEscape yields one range, and its low end
                // becomes the character.
                c = inner.ranges.empty() ? escaped : inner.ranges[0].low;
            }
            // A range "a-z" (a "-" first, last or after a range is itself).
            if (peek(at) == '-' && !atEnd(at + 1) && peek(at + 1) != ']') {
                uint32_t high = peek(at + 1);
                at += 2;
                // The high end may be escaped too: "[!-\]]" reads the range '!' to ']'.
                if (high == '\\' && !atEnd(at)) {
                    Set inner = parseEscape(at);
                    high = inner.ranges.empty() ? high : inner.ranges[0].low;
                }
                // A backwards range such as "z-a" is an error.
                if (high < c) {
                    _error = "a range in '[...]' is backwards";
                    return set;
                }
                addRange(set, c, high);
            } else {
                addRange(set, c, c);
            }
        }
    }

    // Returns the index of the new instruction.
    int add(NamePattern::Instruction instruction) {
        _program.push_back(instruction);
        return static_cast<int>(_program.size()) - 1;
    }

    // The instructions whose next index is a hole: (instruction, which one).
    static int holeOf(int instruction, bool second) { return instruction * 2 + (second ? 1 : 0); }
    // A hole packs an instruction index and a field: hole 7 is instruction 3's y and hole 6 its x.
    // Every listed hole is set to target.
    void patch(const std::vector<int>& holes, int target) {
        for (int hole : holes) {
            auto& instruction = _program[static_cast<size_t>(hole / 2)];
            (hole % 2 ? instruction.y : instruction.x) = target;
        }
    }

    // Emits a node; the holes that lead on are returned. `entry` are the
    // holes that lead into it (patched to its first instruction).
    std::vector<int> emit(const std::vector<Node>& nodes, int index, std::vector<int> entry) {
        // Once an error is set, every call returns at once, so the recursion unwinds without
        // adding more.
        if (!_error.empty()) return {};
        // Checking on entry stops bounded repeats such as "(a{1000}){1000}" from emitting far past
        // kMaxProgram before the final check.
        if (_program.size() > kMaxProgram) {
            _error = "the pattern is too large";
            return {};
        }
        const Node& node = nodes[static_cast<size_t>(index)];
        using Op = NamePattern::Op;
        switch (node.kind) {
            // Nothing is emitted, so the incoming holes lead straight on to whatever follows.
            case Kind::Empty:
                return entry;
            case Kind::Char:
            case Kind::LineStart:
            case Kind::LineEnd: {
                NamePattern::Instruction instruction{node.kind == Kind::Char        ? Op::Char
                                                     : node.kind == Kind::LineStart ? Op::LineStart
                                                                                    : Op::LineEnd};
                instruction.set = node.set;
                const int at = add(instruction);
                patch(entry, at);
                // The instruction continues through its x field, which stays a hole until the next
                // fragment or the Match is placed.
                return {holeOf(at, false)};
            }
            case Kind::Concat: {
                std::vector<int> holes = std::move(entry);
                // Each part's outgoing holes become the next part's entry, chaining the parts in
                // order.
                for (int part : node.parts) holes = emit(nodes, part, std::move(holes));
                return holes;
            }
            case Kind::Alternation: {
                // A chain of splits: each tries one alternative or the next split.
                std::vector<int> out;
                std::vector<int> holes = std::move(entry);
                // For "a|b|c", split s0 tries a by x and s1 by y, and s1 tries b by x and c by y.
                // The exits of a, b and c are all returned.
                for (size_t i = 0; i < node.parts.size(); ++i) {
                    if (i + 1 == node.parts.size()) {
                        std::vector<int> last = emit(nodes, node.parts[i], std::move(holes));
                        out.insert(out.end(), last.begin(), last.end());
                        break;
                    }
                    const int split = add(NamePattern::Instruction{Op::Split});
                    patch(holes, split);
                    std::vector<int> branch = emit(nodes, node.parts[i], {holeOf(split, false)});
                    out.insert(out.end(), branch.begin(), branch.end());
                    holes = {holeOf(split, true)};
                }
                return out;
            }
            case Kind::Repeat: {
                std::vector<int> holes = std::move(entry);
                const int part = node.parts[0];
                // Mandatory copies are emitted one after another, so "a{3,}" lays out the part's
                // instructions three times before the loop.
                for (uint32_t i = 0; i < node.min && _error.empty(); ++i) holes = emit(nodes, part, std::move(holes));
                if (node.max == kNoLimit) {
                    // A split that loops through the part or leaves.
                    const int split = add(NamePattern::Instruction{Op::Split});
                    patch(holes, split);
                    std::vector<int> back = emit(nodes, part, {holeOf(split, false)});
                    // The part's exits point back to the split. A part that can match nothing
                    // loops straight back, and matches stops this by entering each state once per
                    // position.
                    patch(back, split);
                    return {holeOf(split, true)};
                }
                // Each optional copy sits behind its own split, whose y exits. "a{1,3}" becomes a,
                // split, a, split, a, and returns both splits' y holes plus the last a's exit.
                std::vector<int> out;
                for (uint32_t i = node.min; i < node.max && _error.empty(); ++i) {
                    const int split = add(NamePattern::Instruction{Op::Split});
                    patch(holes, split);
                    out.push_back(holeOf(split, true));
                    holes = emit(nodes, part, {holeOf(split, false)});
                }
                out.insert(out.end(), holes.begin(), holes.end());
                return out;
            }
        }
        return {};
    }

    const std::vector<uint32_t>& _text;
    std::vector<Set>& _sets;
    std::vector<NamePattern::Instruction>& _program;
    // The first error wins; once it is set, parsing and emitting stop and compile returns it.
    std::string _error;
};

}  // namespace

// A linear scan of the ranges whose result flips when negated, so an empty negated set contains
// every code point.
bool NamePattern::Set::contains(uint32_t c) const {
    bool inside = false;
    for (const Range& range : ranges) {
        if (c >= range.low && c <= range.high) {
            inside = true;
            break;
        }
    }
    return inside != negated;
}

// The limit applies to bytes, before decoding. On any error the program and sets are cleared, so
// matches returns false.
NamePattern::NamePattern(const std::string& pattern) {
    if (pattern.size() > kMaxPattern) {
        _error = "the pattern is too long";
        return;
    }
    const std::vector<uint32_t> text = codepointsOf(pattern);
    Compiler compiler(text, _sets, _program);
    _error = compiler.compile();
    if (!_error.empty()) {
        _program.clear();
        _sets.clear();
    }
}

// Each live state is a Char or Match instruction waiting at position i; follow passes through
// Split, Jump and anchors at once. Pattern "ab" (0 Char a, 1 Char b, 2 Match) on name "ab":
// current is {0}, then {1}, then {2}, and at i = 2 the Match sets matched.
bool NamePattern::matches(const std::string& name) const {
    if (!isValid() || _program.empty()) return false;
    const std::vector<uint32_t> text = codepointsOf(name);
    const size_t size = _program.size();
    // The states alive before each character; `mark` keeps a state from
    // being entered twice for one position (and empty loops from looping).
    std::vector<int> current, next, stack;
    // Holds the last position at which each instruction was entered; SIZE_MAX equals no position.
    std::vector<size_t> mark(size, SIZE_MAX);
    bool matched = false;
    auto follow = [&](std::vector<int>& list, int first, size_t position) {
        stack.assign(1, first);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            // Out-of-range targets are dropped, and an instruction already entered at this
            // position is skipped, so the work per character is bounded by the program size.
            if (at < 0 || static_cast<size_t>(at) >= size || mark[static_cast<size_t>(at)] == position) continue;
            mark[static_cast<size_t>(at)] = position;
            const Instruction& instruction = _program[static_cast<size_t>(at)];
            switch (instruction.op) {
                case Op::Split:
                    // y is pushed first so that x is popped first; only whether some state reaches
                    // Match matters.
                    stack.push_back(instruction.y);
                    stack.push_back(instruction.x);
                    break;
                case Op::Jump:
                    stack.push_back(instruction.x);
                    break;
                case Op::LineStart:
                    // LineStart passes only at position 0 and LineEnd only at the end of the name,
                    // so both anchor the whole name rather than lines.
                    if (position == 0) stack.push_back(instruction.x);
                    break;
                case Op::LineEnd:
                    if (position == text.size()) stack.push_back(instruction.x);
                    break;
                case Op::Char:
                case Op::Match:
                    list.push_back(at);
                    break;
            }
        }
    };
    // The states before the first character are found from instruction 0.
    follow(current, 0, 0);
    // The loop runs one step past the last character, so Match states reached at the end are seen.
    for (size_t i = 0; i <= text.size(); ++i) {
        next.clear();
        for (int at : current) {
            const Instruction& instruction = _program[static_cast<size_t>(at)];
            if (instruction.op == Op::Match) {
                // A Match reached before the end is ignored, because the pattern must cover the
                // whole name.
                if (i == text.size()) matched = true;
                continue;
            }
            if (i < text.size() && _sets[static_cast<size_t>(instruction.set)].contains(text[i]))
                follow(next, instruction.x, i + 1);
        }
        // With no live state left, no longer match is possible, so the scan ends early.
        if (matched || next.empty()) break;
        current.swap(next);
    }
    return matched;
}

// The whole path is parsed into steps first, so a bad step is reported before any node is visited.
// error must point to a string, since every failure writes to it.
std::vector<Node*> findNodesByPath(const Node* start, const std::string& path, std::string* error) {
    struct Step {
        bool up = false;         // ".."
        bool anyDepth = false;   // reached through "//"
        // NamePattern has no default constructor, so a step starts with the pattern for the empty
        // string.
        NamePattern pattern{""};
    };
    std::vector<Step> steps;
    size_t at = 0;
    bool anyDepth = false;
    // A leading "//" lets the first step reach any depth below start.
    if (path.compare(0, 2, "//") == 0) {
        anyDepth = true;
        at = 2;
    }
    while (true) {
        const size_t slash = path.find('/', at);
        const std::string part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        // An empty path, or three slashes in a row as in "a///b", leaves an empty part.
        if (part.empty()) {
            *error = "an empty step in \"" + path + "\"";
            return {};
        }
        Step step;
        if (part == "..") {
            // ".." after "//" would mean parents at any depth, which is refused.
            if (anyDepth) {
                *error = "\"//..\" in \"" + path + "\"";
                return {};
            }
            step.up = true;
        } else {
            step.anyDepth = anyDepth;
            step.pattern = NamePattern(part);
            if (!step.pattern.isValid()) {
                *error = "\"" + part + "\": " + step.pattern.error();
                return {};
            }
        }
        steps.push_back(std::move(step));
        if (slash == std::string::npos) break;
        at = slash + 1;
        // A slash right after the separator makes the next step a "//" step.
        anyDepth = path.compare(at, 1, "/") == 0;
        if (anyDepth) ++at;
        // "a/" and "a//" end here rather than yielding an empty last step.
        if (at >= path.size()) {
            *error = "\"" + path + "\" ends with '/'";
            return {};
        }
    }

    // reached starts as start alone, and each step replaces it with what it finds. "//" steps look
    // only below a node, never at the node itself.
    std::vector<const Node*> reached{start};
    for (const Step& step : steps) {
        std::vector<const Node*> found;
        // seen deduplicates within a step, so a node found from several reached nodes, as with
        // "//a//b", appears once, at its first place.
        std::unordered_set<const Node*> seen;
        auto take = [&](const Node* node) {
            if (seen.insert(node).second) found.push_back(node);
        };
        for (const Node* node : reached) {
            if (step.up) {
                // The root has no parent and adds nothing.
                if (node->getParent()) take(node->getParent());
                continue;
            }
            // Depth first, children in their order; the walk keeps its own stack.
            std::vector<std::pair<const Node*, ssize_t>> walk{{node, 0}};
            while (!walk.empty()) {
                auto& top = walk.back();
                const auto& children = top.first->getChildren();
                // Each frame holds a parent and the index of its next child; a frame whose
                // children are used up is popped.
                if (top.second >= children.size()) {
                    walk.pop_back();
                    continue;
                }
                const Node* child = children.at(top.second++);
                if (step.pattern.matches(child->getName())) take(child);
                // Only "//" steps descend; a plain step tests the direct children and stops.
                if (step.anyDepth) walk.emplace_back(child, 0);
            }
        }
        reached.swap(found);
        // Once nothing is reached, later steps cannot add anything, so the empty result is
        // returned.
        if (reached.empty()) break;
    }
    std::vector<Node*> result;
    result.reserve(reached.size());
    // The search reads the tree through const pointers but gives callers mutable ones.
    for (const Node* node : reached) result.push_back(const_cast<Node*>(node));
    return result;
}

}  // namespace engine
