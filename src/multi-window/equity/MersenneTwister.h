#pragma once
// The 32-bit Mersenne Twister (MT19937): the same numbers as std::mt19937
// from the same seed, made 624 at a time in plain 32-bit loops that the
// compiler turns into vector code, where the standard library's steps one
// 64-bit word at a time. The dealer draws several numbers per trial, and
// drawing was the larger part of a trial's time.
#include <cstdint>

namespace equity {

class MersenneTwister {
public:
    static constexpr int kStateSize = 624;
    static constexpr std::uint32_t kDefaultSeed = 5489u;

    explicit MersenneTwister(std::uint32_t seed = kDefaultSeed) { this->seed(seed); }
    void seed(std::uint32_t seed);

    std::uint32_t operator()() {
        if (_next == kStateSize) refill();
        return _output[_next++];
    }

private:
    /// Twists the state to its next generation and tempers all of it.
    void refill();

    std::uint32_t _state[kStateSize];
    std::uint32_t _output[kStateSize];
    int _next = kStateSize;
};

}  // namespace equity
