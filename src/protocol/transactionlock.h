#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

// The lock that serialises whole transactions between the GUI thread and the scope sampling
// thread. Recursive, like the operations that nest their transactions, and able to let go of
// every level at once: no event loop may run while it is held, since a handler run there may
// wait for the sampling thread, which would wait for this lock for ever.
class TTransactionLock {
public:
    void lock();
    void unlock();
    bool try_lock();

    // Releases every level the calling thread holds; returns how many to take back with
    // Reacquire (0 when it held none).
    int ReleaseAll();
    void Reacquire(int Levels);

private:
    std::recursive_mutex FMutex;
    std::atomic<std::thread::id> FOwner{};
    int FDepth = 0; // levels the owner holds; the owner's alone
};
