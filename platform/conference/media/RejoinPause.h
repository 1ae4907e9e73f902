#pragma once
// When a media session that failed joins again: after a pause that doubles
// from 250 ms up to 8 s, and is back at 250 ms once a join holds, so that a
// media server that went away is asked again soon but not hammered. Main
// thread only.
#include <QObject>
#include <QString>
#include <functional>

namespace conference::media {

class RejoinPause {
public:
    static constexpr int kFirstPauseMs = 250;
    static constexpr int kLongestPauseMs = 8000;

    // Runs `join` after the next pause, unless this is gone by then; `what`
    // ("voice", "pictures") names it in the log.
    void schedule(const QString& what, std::function<void()> join);
    // A join held: the next failure waits the first pause again.
    void reset() { pauseMs_ = kFirstPauseMs; }

private:
    QObject context_;
    int pauseMs_ = kFirstPauseMs;
};

} // namespace conference::media
