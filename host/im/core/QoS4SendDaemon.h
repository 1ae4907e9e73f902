#pragma once
// Keeps every written QoS packet until its ACK arrives, resends those without an
// ACK after 3000 ms (checked every 5 s, at most twice) and reports the rest as lost.
// The timer and the check run on the main thread; put/exist/remove are safe
// from any thread (the sender registers packets from whichever thread sends).
#include "Protocal.h"
#include "QoSDaemonLoop.h"
#include "os/SteadyHash.h"

#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <atomic>
#include <functional>

class QoS4SendDaemon {
public:
    static constexpr qint64 CHECK_INTERVAL_MS = 5000;
    static constexpr qint64 MESSAGES_JUST_NOW_TIME_MS = 3000;
    static constexpr int QOS_TRY_COUNT = 2;

    static QoS4SendDaemon& sharedInstance();

    void startup(bool immediately);
    void stop() { loop_.stop(); }
    bool isRunning() const { return loop_.isRunning(); }
    bool exist(const QString& fingerPrint) const;
    void put(const std::optional<Protocal>& p);
    void remove(const QString& fingerPrint);
    // Whether an ACK of fingerPrint is the first to come for it, in flight or
    // reported lost: the copies of a packet resent are each answered, and
    // only the first answer is news. Remembers the last kRecentAcks answered.
    bool firstAck(const QString& fingerPrint);
    static constexpr int kRecentAcks = 1000;
    // Drops a packet whose first write failed: it was never sent, so there is
    // nothing to resend and nothing to report.
    void discard(const QString& fingerPrint);
    void clear();
    int size() const;
    // Buckets held by its tables (they shrink again once few packets wait).
    qsizetype capacity() const;
    void notifyMessageLost(const QList<Protocal>& lost);
    // Copies resent so far, for want of an ACK in time (the process's life).
    int resentCount() const { return resent_.load(); }
    // Told 0 on stop, 1 on start and 2 after each check.
    void setDebugObserver(std::function<void(int)> observer) { loop_.setDebugObserver(std::move(observer)); }

    void run() { loop_.run(); }

private:
    QoS4SendDaemon();
    // One pass of the loop.
    void check();
    // Under mutex_.
    void forgetLocked(const QString& fingerPrint);

    mutable QMutex mutex_;
    // A burst puts tens of thousands in flight: tables that grow a step at a time.
    tables::SteadyHash<QString, Protocal> sentMessages_;
    tables::SteadyHash<QString, qint64> sendMessagesTimestamp_;
    // The fingerprints answered last, oldest first.
    QSet<QString> acked_;
    QList<QString> ackedOrder_;
    std::atomic<int> resent_ { 0 };
    QoSDaemonLoop loop_;
};
