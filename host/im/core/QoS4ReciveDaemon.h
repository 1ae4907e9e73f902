#pragma once
// Remembers the fingerprints of received QoS packets so that a packet resent by
// the peer (its ACK got lost) is acknowledged again but delivered once. A
// fingerprint is forgotten once last received 600000 ms ago (purged every 300 s).
// Main thread; the store itself is also safe from other threads.
#include "Protocal.h"
#include "QoSDaemonLoop.h"
#include "os/SteadyHash.h"

#include <QHash>
#include <QMutex>
#include <deque>
#include <functional>

class QoS4ReciveDaemon {
public:
    static constexpr qint64 CHECK_INTERVAL_MS = 300 * 1000;
    static constexpr qint64 MESSAGES_VALID_TIME_MS = 600000;
    static constexpr int MAX_RECIEVED_FINGERPRINTS = 10000;

    static QoS4ReciveDaemon& sharedInstance();

    void startup(bool immediately);
    void stop() { loop_.stop(); }
    bool isRunning() const { return loop_.isRunning(); }
    void addRecieved(const Protocal& p);
    void addRecievedWithFingerPrint(const std::optional<QString>& fingerPrint);
    void putImpl(const QString& fingerPrint);
    bool hasRecieved(const QString& fingerPrint) const;
    // A packet that was not kept: when the server sends it again it is new.
    void forget(const QString& fingerPrint);
    void clear();
    int size() const;
    // Buckets held by its table (it shrinks again once few are kept).
    qsizetype capacity() const;
    void setDebugObserver(std::function<void(int)> observer) { loop_.setDebugObserver(std::move(observer)); }

    void run() { loop_.run(); }

private:
    QoS4ReciveDaemon();
    // One pass of the loop.
    void check();

    // Under mutex_: drops the oldest entries while they are stale (received
    // again later, or forgotten) or match drop(fingerPrint, receivedAt).
    void dropOldestLocked(const std::function<bool(qint64 receivedAt)>& drop);

    mutable QMutex mutex_;
    tables::SteadyHash<QString, qint64> recievedMessages_;
    // Every put in order, oldest first; an entry is stale when the table
    // holds another time (or nothing) for its fingerprint.
    std::deque<std::pair<QString, qint64>> arrivals_;
    QoSDaemonLoop loop_;
};
