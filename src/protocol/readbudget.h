#pragma once

#include <chrono>

// The overall bound of one read of the line: at most a number of characters and no later than
// a deadline, whatever the per-character time-out would still allow. A line that never goes
// quiet (a wrong device, a chattering module, noise) ends the read instead of holding it.
class TReadBudget {
public:
    using Clock = std::chrono::steady_clock;

    TReadBudget(int MaxChars, std::chrono::milliseconds Time);

    // The time Chars characters take at Rate bit/s, twice over, plus one per-character
    // wait and room for a stalled scheduler: what a module that answers at all needs.
    static std::chrono::milliseconds WireTime(int Chars, int Rate, int CharTimeoutMs);

    // Counts one character about to be read; false once the characters or the time are spent.
    bool Take();
    bool Spent() const;

private:
    int FLeft;
    Clock::time_point FDeadline;
};
