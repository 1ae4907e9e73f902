#include "QoS4ReciveDaemon.h"

#include "ClientCoreSDK.h"
#include "ToolKits.h"
#include "os/Log.h"

#include <QMutexLocker>

QoS4ReciveDaemon& QoS4ReciveDaemon::sharedInstance()
{
    static QoS4ReciveDaemon* daemon = new QoS4ReciveDaemon;
    return *daemon;
}

QoS4ReciveDaemon::QoS4ReciveDaemon()
    : loop_(CHECK_INTERVAL_MS, [this] { check(); })
{
    Log::info(QStringLiteral("QoS4ReciveDaemon已经init了！"));
}

void QoS4ReciveDaemon::startup(bool immediately)
{
    loop_.startup(immediately, [this] {
        // What was held across a link loss counts from the new login.
        QMutexLocker lock(&mutex_);
        const qint64 now = ToolKits::getTimeStampWithMillisecond_l();
        std::deque<std::pair<QString, qint64>> kept;
        for (const auto& [fp, at] : arrivals_) {
            const qint64* current = recievedMessages_.find(fp);
            if (current && *current == at)
                kept.emplace_back(fp, now);
        }
        recievedMessages_.forEach([now](const QString&, qint64& at) { at = now; });
        arrivals_.swap(kept);
    });
}

void QoS4ReciveDaemon::addRecieved(const Protocal& p)
{
    if (p.isQoS())
        addRecievedWithFingerPrint(p.getFp());
}

void QoS4ReciveDaemon::addRecievedWithFingerPrint(const std::optional<QString>& fingerPrint)
{
    if (!fingerPrint) {
        Log::warn(QStringLiteral("【IMCORE-TCP】无效的 fingerPrintOfProtocal==null!"));
        return;
    }
    if (hasRecieved(*fingerPrint))
        Log::info(QStringLiteral(
            "【IMCORE-TCP】【QoS接收方】指纹为 %1 的消息已经存在于接收列表中，该消息重复了（原理可能是对方因未收到"
            "应答包而错误重传导致），更新收到时间戳哦.")
                .arg(*fingerPrint));
    putImpl(*fingerPrint);
}

void QoS4ReciveDaemon::putImpl(const QString& fingerPrint)
{
    QMutexLocker lock(&mutex_);
    const qint64 now = ToolKits::getTimeStampWithMillisecond_l();
    recievedMessages_.insert(fingerPrint, now);
    arrivals_.emplace_back(fingerPrint, now);
    dropOldestLocked([this](qint64) { return recievedMessages_.size() > MAX_RECIEVED_FINGERPRINTS; });
}

void QoS4ReciveDaemon::dropOldestLocked(const std::function<bool(qint64)>& drop)
{
    while (!arrivals_.empty()) {
        const auto& [fp, at] = arrivals_.front();
        const qint64* held = recievedMessages_.find(fp);
        const bool current = held && *held == at;
        if (current && !drop(at))
            break;
        if (current)
            recievedMessages_.remove(fp);
        arrivals_.pop_front();
    }
}

void QoS4ReciveDaemon::forget(const QString& fingerPrint)
{
    QMutexLocker lock(&mutex_);
    recievedMessages_.remove(fingerPrint);
}

bool QoS4ReciveDaemon::hasRecieved(const QString& fingerPrint) const
{
    QMutexLocker lock(&mutex_);
    return recievedMessages_.contains(fingerPrint);
}

void QoS4ReciveDaemon::clear()
{
    QMutexLocker lock(&mutex_);
    recievedMessages_.clear();
    arrivals_ = {};
}

qsizetype QoS4ReciveDaemon::capacity() const
{
    QMutexLocker lock(&mutex_);
    return recievedMessages_.capacity();
}

int QoS4ReciveDaemon::size() const
{
    QMutexLocker lock(&mutex_);
    return int(recievedMessages_.size());
}

void QoS4ReciveDaemon::check()
{
    const bool debug = ClientCoreSDK::isENABLED_DEBUG();
    {
        QMutexLocker lock(&mutex_);
        if (debug)
            Log::debug(QStringLiteral("【IMCORE-TCP】【QoS接收方】+++++ START 暂存处理线程正在运行中，当前长度 %1")
                    .arg(recievedMessages_.size()));
        // Oldest first: the purge stops at the first one still young.
        const qint64 now = ToolKits::getTimeStampWithMillisecond_l();
        dropOldestLocked([&](qint64 at) {
            const qint64 age = now - at;
            if (age < MESSAGES_VALID_TIME_MS)
                return false;
            if (debug)
                Log::debug(QStringLiteral(
                    "【IMCORE-TCP】【QoS接收方】指纹为%1的包已生存%2 毫秒(最大允许%3毫秒), 马上将删除之.")
                        .arg(arrivals_.front().first)
                        .arg(age)
                        .arg(MESSAGES_VALID_TIME_MS));
            return true;
        });
        if (debug)
            Log::debug(QStringLiteral("【IMCORE-TCP】【QoS接收方】+++++ END 暂存处理线程正在运行中，当前长度 %1")
                    .arg(recievedMessages_.size()));
    }
}
