#pragma once
// Packets whose sender waits to hear what became of them, by fingerprint: the
// outcome goes once to the waiting callback, delivered when the IM core reports
// the packet's ACK, not delivered when the core gives up on it after its
// resends. Chat messages and revokes keep their own waiting lists; this one is
// for commands to the server whose sender tells the user (a friend request).
// A packet is expected before it is handed over, since its ACK may come back
// before the hand-over returns. Main thread.
#include "im/core/Protocal.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class PacketOutcomes {
public:
    using Outcome = std::function<void(bool delivered)>;

    static PacketOutcomes& sharedInstance();

    void expect(const QString& fp, Outcome outcome);
    // A packet that was not handed over: nobody is told here, the sender knows.
    void forget(const QString& fp) { waiting_.remove(fp); }
    // True when someone waited for the fingerprint (and was told delivered).
    bool received(const QString& fp);
    // Tells the waiting senders of the packets in the list, and takes those
    // packets out of it.
    void lost(QList<Protocal>& packets);
    // The session ended: the core dropped the packets it held, and the
    // screens that waited for them belong to the session that is over.
    void clear() { waiting_.clear(); }
    int pendingCount() const { return int(waiting_.size()); }

private:
    QHash<QString, Outcome> waiting_;
};
