#include "RejoinPause.h"

#include "os/DispatchQueue.h"
#include "os/Log.h"

#include <QPointer>
#include <algorithm>

namespace conference::media {

void RejoinPause::schedule(const QString& what, std::function<void()> join)
{
    const int pause = pauseMs_;
    pauseMs_ = std::min(pauseMs_ * 2, kLongestPauseMs);
    Log::info(QStringLiteral("[ConferaMeet] %1: joining again in %2 ms").arg(what).arg(pause));
    QPointer<QObject> alive(&context_);
    DispatchQueue::main().after(pause, [alive, join = std::move(join)] {
        if (alive)
            join();
    });
}

} // namespace conference::media
