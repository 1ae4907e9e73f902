#pragma once
// The media session of a kind (a voice, pictures) that a session which comes
// back by itself has now: made again after a pause (RejoinPause) each time it
// fails, until it ends for good, which its listener then hears. A join that
// holds starts the pauses over. Main thread only.
#include "RejoinPause.h"

#include <QString>
#include <functional>
#include <memory>

namespace conference::media {

template <class Session> class Rejoiner {
public:
    using Listener = typename Session::Listener;
    // Makes a session that tells `listener`; called again for each join.
    using Make = std::function<std::unique_ptr<Session>(Listener listener)>;
    // Whether a failed session ended for good.
    using Broken = std::function<bool(const Session&)>;

    // `what` names the media in the log.
    Rejoiner(QString what, Listener listener, Make make, Broken broken)
        : what_(std::move(what))
        , listener_(std::move(listener))
        , make_(std::move(make))
        , broken_(std::move(broken))
    {
        join();
    }

    Session* current() const { return current_.get(); }

private:
    void join()
    {
        Listener inner = listener_;
        inner.joined = [this] {
            pause_.reset();
            if (listener_.joined)
                listener_.joined();
        };
        inner.failed = [this](const QString& why) { onFailed(why); };
        current_ = make_(std::move(inner));
    }
    void onFailed(const QString& why)
    {
        if (broken_(*current_)) {
            if (listener_.failed)
                listener_.failed(why);
            return;
        }
        // The failed session is told from its own event: it goes when the next one comes.
        pause_.schedule(what_, [this] { join(); });
    }

    QString what_;
    Listener listener_;
    Make make_;
    Broken broken_;
    std::unique_ptr<Session> current_;
    RejoinPause pause_; // goes first: no join runs while the rest goes
};

} // namespace conference::media
