#pragma once
// The chat's file reads, hashes and copies run on the background pool, and
// their result comes back through the main queue: a hash of a 50 MB video
// must not hold up the screen. The result reaches `done` on the main thread
// even when its requester is gone, so `done` checks its own guard (a QPointer
// or weak pointer it captured) before touching anything.
#include "os/DispatchQueue.h"

#include <functional>
#include <utility>

class FileWork {
public:
    template <typename Work, typename Done> static void run(Work work, Done done)
    {
        post([work = std::move(work), done = std::move(done)]() mutable {
            auto result = work();
            DispatchQueue::main().async(
                [result = std::move(result), done = std::move(done)]() mutable { done(std::move(result)); });
        });
    }

    // Tests: called on the worker before each piece of work, so that a test can
    // hold the work and see the main thread go on meanwhile. Empty to clear.
    static void setWorkerProbe(std::function<void()> probe);

private:
    static void post(std::function<void()> work);
};
