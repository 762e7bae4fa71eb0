#include "readbudget.h"

#include <algorithm>

namespace {

// A busy machine may stall a process for a while; a module that answers must not fail for it.
constexpr int StallMs = 500;

} // namespace

TReadBudget::TReadBudget(int MaxChars, std::chrono::milliseconds Time)
    : FLeft(MaxChars), FDeadline(Clock::now() + Time)
{
}

std::chrono::milliseconds TReadBudget::WireTime(int Chars, int Rate, int CharTimeoutMs)
{
    const long long wireMs = 2LL * Chars * 10 * 1000 / std::max(Rate, 1);
    return std::chrono::milliseconds(std::max(CharTimeoutMs, 0) + wireMs + StallMs);
}

bool TReadBudget::Take()
{
    if (Spent())
        return false;
    --FLeft;
    return true;
}

bool TReadBudget::Spent() const
{
    return FLeft <= 0 || Clock::now() >= FDeadline;
}
