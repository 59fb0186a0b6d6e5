#pragma once
// The search behind Node::enumerateChildren.
//
// A search text is a path of steps separated by "/"; each step is a name
// pattern matched against the whole name of a node:
//   "seat1"          the children named seat1
//   "seat[0-9]+"     the children whose name the pattern matches
//   "panel/seat1"    the children named seat1 of the children named panel
//   "//seat1"        every descendant named seat1, at any depth
//   "panel//chip.*"  the descendants of panel whose name begins with "chip"
//   "seat1/.."       ".." goes up to the parent (of each seat1: this node)
// A node reached along several ways is reported once, in the order first
// reached (depth first, children in their order).
//
// Patterns are the regular expressions scripts write for names: literals,
// ".", bracket sets with ranges, negation and the classes [:alnum:],
// [:alpha:], [:digit:], [:lower:], [:upper:], [:space:], [:punct:],
// [:xdigit:], [:blank:], [:cntrl:], [:print:], [:graph:], the escapes \d
// \w \s (and \D \W \S), groups, "|", the repeats * + ? {n} {n,} {n,m}, and
// ^ $. They run as a set of states over the name (no backtracking), so a
// pattern takes time in proportion to the name's length whatever its shape.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class NamePattern {
public:
    /// Compiles `pattern`; on a pattern it cannot read, isValid() is false
    /// and error() tells why.
    explicit NamePattern(const std::string& pattern);
    bool isValid() const { return _error.empty(); }
    const std::string& error() const { return _error; }
    /// Whether the pattern matches the whole of `name`.
    bool matches(const std::string& name) const;

    struct Range {
        uint32_t low, high;
    };
    struct Set {
        std::vector<Range> ranges;
        bool negated = false;
        bool contains(uint32_t c) const;
    };
    enum class Op : uint8_t { Char, Split, Jump, LineStart, LineEnd, Match };
    struct Instruction {
        Op op;
        int x = 0, y = 0;  // the next instructions (Split: both; Jump, Char: x)
        int set = -1;      // Char: its set
    };

private:
    std::vector<Set> _sets;
    std::vector<Instruction> _program;
    std::string _error;
};

class Node;

/// The nodes that `path` reaches from `start`, in order (see above). An
/// empty vector for a path it cannot read; `error` then says why.
std::vector<Node*> findNodesByPath(const Node* start, const std::string& path, std::string* error);

}  // namespace engine
