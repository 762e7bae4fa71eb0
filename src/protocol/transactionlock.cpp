/*
 * Keeps the owner and depth beside a recursive mutex, so ReleaseAll can drop every level at once
 * and Reacquire can take them back.
 */
#include "transactionlock.h"

void TTransactionLock::lock()
{
    FMutex.lock();
    FOwner = std::this_thread::get_id();
    ++FDepth;
}

void TTransactionLock::unlock()
{
    // The owner is cleared while the mutex is still held, so another thread never sees itself as
    // owner.
    if (--FDepth == 0)
        FOwner = std::thread::id();
    FMutex.unlock();
}

bool TTransactionLock::try_lock()
{
    if (!FMutex.try_lock())
        return false;
    FOwner = std::this_thread::get_id();
    ++FDepth;
    return true;
}

int TTransactionLock::ReleaseAll()
{
    // Any thread other than the owner gets 0 and unlocks nothing.
    if (FOwner != std::this_thread::get_id())
        return 0;
    const int levels = FDepth;
    for (int i = 0; i < levels; ++i)
        unlock();
    return levels;
}

void TTransactionLock::Reacquire(int Levels)
{
    for (int i = 0; i < Levels; ++i)
        lock();
}
