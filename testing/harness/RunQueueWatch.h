#pragma once
// How busy the machine is while a timed check runs.
#include <memory>

namespace testsupport {

// While it lives, counts five times a second the threads the machine has
// ready to run (the kernel's count of the moment): how busy the machine was
// while a timed check ran, not in the minute before it.
class RunQueueWatch {
public:
    RunQueueWatch();
    ~RunQueueWatch();
    RunQueueWatch(const RunQueueWatch&) = delete;
    RunQueueWatch& operator=(const RunQueueWatch&) = delete;
    // The threads ready to run for each processor, on the mean of the counts
    // so far (loadPerProcessor() before the first): at 1 or more, every
    // thread waits its turn for a processor.
    double perProcessor() const;

private:
    struct Counts;
    std::unique_ptr<Counts> counts_;
};

} // namespace testsupport
