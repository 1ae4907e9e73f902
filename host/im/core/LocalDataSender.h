#pragma once
// The one way out of the IM core. Returns SendCode values. Login, logout and
// keep-alive run on the main thread; the common-data sends may come from any
// thread (a write from another thread is handed to the main thread's socket).
#include "PLoginInfo.h"
#include "Protocal.h"

#include <QMutex>
#include <optional>

class LocalDataSender {
public:
    static LocalDataSender& sharedInstance();

    int checkBeforeSend() const;
    int sendImpl_(const QByteArray& bytes);
    void putToQoS(const Protocal& p);

    int sendLogin(const PLoginInfo& info);
    int sendLoginImpl(const PLoginInfo& info);
    int sendLoginout();
    int sendKeepAlive();

    int sendCommonDataWithStr(const QString& content, const QString& toUserId);
    int sendCommonDataWithStr(const QString& content, const QString& toUserId, int typeu);
    int sendCommonDataWithStr(
        const QString& content, const QString& toUserId, bool qos, const std::optional<QString>& fp, int typeu);
    // 4 without a packet. Registers a QoS packet for resending, then writes it, under
    // one lock; a packet whose write failed leaves the QoS queue again.
    int sendCommonData(const std::optional<Protocal>& p);

private:
    LocalDataSender() = default;
    QMutex lock_;
};
