/*
 * Seeds and regenerates MT19937 state in whole blocks: seed fills the 624 words by the standard
 * initialisation and marks the output spent, so the first draw calls refill, which twists every
 * state word and tempers all of them into _output.
 */
#include "src/multi-window/equity/MersenneTwister.h"

namespace equity {
namespace {

constexpr int kShift = 397;  // the middle word of the recurrence
constexpr std::uint32_t kMatrix = 0x9908B0DFu;
constexpr std::uint32_t kUpper = 0x80000000u;
constexpr std::uint32_t kLower = 0x7FFFFFFFu;

// Joins the top bit of one word with the low 31 of the next; multiplying the low bit by kMatrix
// XORs it in only when that bit is 1, without a branch.
inline std::uint32_t twist(std::uint32_t word, std::uint32_t nextWord, std::uint32_t shifted) {
    const std::uint32_t y = (word & kUpper) | (nextWord & kLower);
    return shifted ^ (y >> 1) ^ ((y & 1u) * kMatrix);
}

}  // namespace

void MersenneTwister::seed(std::uint32_t seed) {
    _state[0] = seed;
    for (int i = 1; i < kStateSize; ++i)
        _state[i] = 1812433253u * (_state[i - 1] ^ (_state[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    _next = kStateSize;
}

void MersenneTwister::refill() {
    std::uint32_t* s = _state;
    // Split where the indices wrap, so that each loop is straight.
    for (int i = 0; i < kStateSize - kShift; ++i) s[i] = twist(s[i], s[i + 1], s[i + kShift]);
    for (int i = kStateSize - kShift; i < kStateSize - 1; ++i)
        s[i] = twist(s[i], s[i + 1], s[i + kShift - kStateSize]);
    // The last word pairs with s[0], already twisted by the first loop.
    s[kStateSize - 1] = twist(s[kStateSize - 1], s[0], s[kShift - 1]);
    for (int i = 0; i < kStateSize; ++i) {
        std::uint32_t y = s[i];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        _output[i] = y;
    }
    _next = 0;
}

}  // namespace equity
