#include "RunQueueWatch.h"

#include "TestSupport.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

struct RunQueueWatch::Counts {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    double sum = 0;
    int samples = 0;
    std::thread sampler;
};

RunQueueWatch::RunQueueWatch()
    : counts_(std::make_unique<Counts>())
{
    Counts* c = counts_.get();
    c->sampler = std::thread([c] {
        std::unique_lock lock(c->mutex);
        while (!c->stop) {
            lock.unlock();
            // "0.52 0.58 0.59 3/296 12345": the fourth field's first number
            // is how many threads are ready to run now, this one among them.
            QFile load(QStringLiteral("/proc/loadavg"));
            int ready = -1;
            if (load.open(QIODevice::ReadOnly))
                ready = load.readAll().split(' ').value(3).split('/').value(0).toInt() - 1;
            lock.lock();
            if (ready >= 0) {
                c->sum += ready;
                ++c->samples;
            }
            c->wake.wait_for(lock, std::chrono::milliseconds(200), [c] { return c->stop; });
        }
    });
}

RunQueueWatch::~RunQueueWatch()
{
    {
        std::lock_guard lock(counts_->mutex);
        counts_->stop = true;
    }
    counts_->wake.notify_all();
    counts_->sampler.join();
}

double RunQueueWatch::perProcessor() const
{
    std::lock_guard lock(counts_->mutex);
    if (counts_->samples == 0)
        return loadPerProcessor();
    return counts_->sum / counts_->samples / std::max(1, QThread::idealThreadCount());
}

} // namespace testsupport
