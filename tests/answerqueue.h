#pragma once

#include <deque>

// The next of the answers a test queued for a dialog, or fallback when none is left.
template <typename T>
T PopAnswer(std::deque<T> &queue, T fallback)
{
    if (queue.empty())
        return fallback;
    T value = queue.front();
    queue.pop_front();
    return value;
}
