#include "QoS4SendDaemon.h"

#include "ClientCoreSDK.h"
#include "LocalDataSender.h"
#include "ToolKits.h"
#include "os/Log.h"

#include <QMutexLocker>

QoS4SendDaemon& QoS4SendDaemon::sharedInstance()
{
    static QoS4SendDaemon* daemon = new QoS4SendDaemon;
    return *daemon;
}

QoS4SendDaemon::QoS4SendDaemon()
    : loop_(CHECK_INTERVAL_MS, [this] { check(); })
{
    Log::info(QStringLiteral("QoS4SendDaemon已经init了！"));
}

void QoS4SendDaemon::startup(bool immediately)
{
    loop_.startup(immediately);
}

bool QoS4SendDaemon::exist(const QString& fingerPrint) const
{
    QMutexLocker lock(&mutex_);
    return sentMessages_.contains(fingerPrint);
}

void QoS4SendDaemon::put(const std::optional<Protocal>& p)
{
    if (!p) {
        Log::warn(QStringLiteral("Invalid arg p==null."));
        return;
    }
    if (!p->getFp()) {
        Log::warn(QStringLiteral("Invalid arg p.getFp() == null."));
        return;
    }
    if (!p->isQoS()) {
        Log::warn(QStringLiteral("This protocal is not QoS pkg, ignore it!"));
        return;
    }
    const QString fp = *p->getFp();
    QMutexLocker lock(&mutex_);
    if (sentMessages_.contains(fp))
        Log::warn(QStringLiteral("【IMCORE-TCP】【QoS】指纹为 %1 的消息已经放入了发送质量保证队列，该消息为何会重复？"
                                 "（生成的指纹码重复？还是重复put？）")
                .arg(fp));
    sentMessages_.insert(fp, *p);
    sendMessagesTimestamp_.insert(fp, ToolKits::getTimeStampWithMillisecond_l());
}

void QoS4SendDaemon::remove(const QString& fingerPrint)
{
    QMutexLocker lock(&mutex_);
    if (!Log::isDebugEnabled()) {
        forgetLocked(fingerPrint);
        return;
    }
    const Protocal* p = sentMessages_.find(fingerPrint);
    const QString count
        // text-check: allow (logged value)
        = !p ? QStringLiteral("none呵呵.") : QString::number(p->getRetryCount());
    forgetLocked(fingerPrint);
    Log::debug(QStringLiteral(
        "【IMCORE-TCP】【QoS】指纹为%1的消息已成功从发送质量保证队列中移除(可能是收到接收方的应答也可能是"
        "达到了重传的次数上限)，重试次数=%2")
            .arg(fingerPrint, count));
}

bool QoS4SendDaemon::firstAck(const QString& fingerPrint)
{
    QMutexLocker lock(&mutex_);
    if (acked_.contains(fingerPrint))
        return false;
    acked_.insert(fingerPrint);
    ackedOrder_.append(fingerPrint);
    if (ackedOrder_.size() > kRecentAcks)
        acked_.remove(ackedOrder_.takeFirst());
    return true;
}

void QoS4SendDaemon::discard(const QString& fingerPrint)
{
    QMutexLocker lock(&mutex_);
    forgetLocked(fingerPrint);
}

void QoS4SendDaemon::forgetLocked(const QString& fingerPrint)
{
    sentMessages_.remove(fingerPrint);
    sendMessagesTimestamp_.remove(fingerPrint);
}

qsizetype QoS4SendDaemon::capacity() const
{
    QMutexLocker lock(&mutex_);
    return sentMessages_.capacity() + sendMessagesTimestamp_.capacity();
}

void QoS4SendDaemon::clear()
{
    QMutexLocker lock(&mutex_);
    sentMessages_.clear();
    sendMessagesTimestamp_.clear();
    acked_.clear();
    ackedOrder_.clear();
}

int QoS4SendDaemon::size() const
{
    QMutexLocker lock(&mutex_);
    return int(sentMessages_.size());
}

void QoS4SendDaemon::notifyMessageLost(const QList<Protocal>& lost)
{
    if (auto listener = ClientCoreSDK::sharedInstance().getMessageQoSEvent())
        listener->messagesLost(lost);
}

void QoS4SendDaemon::check()
{
    const bool debug = ClientCoreSDK::isENABLED_DEBUG();
    QList<Protocal> lost;
    QList<Protocal> due;
    {
        // One pass under the lock: of a burst in flight only the packets due
        // for a resend or out of tries are copied, the rest cost a look-up.
        QMutexLocker lock(&mutex_);
        if (debug && !sentMessages_.isEmpty())
            Log::debug(QStringLiteral(
                "【IMCORE-TCP】【QoS】====== 消息发送质量保证线程运行中, 当前需要处理的列表长度为 %1 ...")
                    .arg(sentMessages_.size()));
        const qint64 now = ToolKits::getTimeStampWithMillisecond_l();
        QStringList dropped;
        std::as_const(sentMessages_).forEach([&](const QString& fp, const Protocal& p) {
            if (!p.isQoS()) {
                dropped << fp;
                return;
            }
            if (p.getRetryCount() < QOS_TRY_COUNT) {
                const qint64 sentAt = sendMessagesTimestamp_.value(fp, 0);
                const qint64 age = sentAt == 0 ? 0 : now - sentAt;
                if (age > MESSAGES_JUST_NOW_TIME_MS)
                    due << p;
                else if (debug)
                    Log::debug(QStringLiteral("【IMCORE-TCP】【QoS】指纹为%1的包距\"刚刚\"发出才%2ms(<=%"
                                              "3ms将被认定是\"刚刚\"), 本次不需要重传哦.")
                            .arg(fp)
                            .arg(age)
                            .arg(MESSAGES_JUST_NOW_TIME_MS));
                return;
            }
            if (debug)
                Log::debug(QStringLiteral(
                    "【IMCORE-TCP】【QoS】指纹为 %1 的消息包重传次数已达 %2 (最多 %3 次)上限，将判定为丢包！")
                        .arg(fp)
                        .arg(p.getRetryCount())
                        .arg(QOS_TRY_COUNT));
            lost.append(p.clone());
            dropped << fp;
        });
        for (const QString& fp : std::as_const(dropped))
            forgetLocked(fp);
    }
    for (const Protocal& p : std::as_const(due)) {
        // The lock is not held across a resend: the sender takes its own lock and then ours.
        const QString fp = p.getFp().value_or(QString());
        {
            // Acknowledged since the pass: nothing to resend.
            QMutexLocker lock(&mutex_);
            if (!sentMessages_.contains(fp))
                continue;
        }
        const int code = LocalDataSender::sharedInstance().sendCommonData(p);
        resent_.fetch_add(1);
        {
            QMutexLocker lock(&mutex_);
            if (Protocal* sent = sentMessages_.find(fp))
                sent->increaseRetryCount();
        }
        if (code != SendCode::OK)
            Log::warn(
                QStringLiteral("【IMCORE-TCP】【QoS】指纹为%1的消息包重传失败，它的重传次数之前已累计为%2(最多%3次).")
                    .arg(fp)
                    .arg(p.getRetryCount())
                    .arg(QOS_TRY_COUNT));
        else if (debug)
            Log::debug(
                QStringLiteral("【IMCORE-TCP】【QoS】指纹为%1的消息包已成功进行重传，此次之后重传次数已达%2(最多%3次).")
                    .arg(fp)
                    .arg(p.getRetryCount() + 1)
                    .arg(QOS_TRY_COUNT));
    }
    if (!lost.isEmpty())
        notifyMessageLost(lost);
}
