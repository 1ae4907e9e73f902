#include "LocalNotifications.h"

#include "Clock.h"
#include "DispatchQueue.h"
#include "Log.h"

#include <QMutexLocker>

LocalNotifications& LocalNotifications::instance()
{
    static LocalNotifications n;
    return n;
}

void LocalNotifications::requestAuthorization(int, std::function<void(bool, QString)> completion)
{
    bool granted;
    QString error;
    {
        QMutexLocker lock(&mutex_);
        granted = granted_;
        error = error_;
    }
    DispatchQueue::main().async([completion = std::move(completion), granted, error] {
        if (completion)
            completion(granted, error);
    });
}

void LocalNotifications::add(const LocalNotificationRequest& request)
{
    LocalNotificationRequest r = request;
    r.shownAt = Clock::current().now();
    QMutexLocker lock(&mutex_);
    if (!granted_) {
        Log::info(QStringLiteral("[LocalNotifications] not authorised; %1 not shown").arg(r.identifier));
        return;
    }
    for (int i = 0; i < delivered_.size(); ++i) {
        if (!r.identifier.isEmpty() && delivered_[i].identifier == r.identifier) {
            delivered_.removeAt(i);
            break;
        }
    }
    delivered_.append(r);
}

void LocalNotifications::removeAllDelivered()
{
    QMutexLocker lock(&mutex_);
    delivered_.clear();
}

void LocalNotifications::removeAllPending()
{
    // Every request is shown at once, so nothing is ever pending.
}

QList<LocalNotificationRequest> LocalNotifications::delivered() const
{
    QMutexLocker lock(&mutex_);
    return delivered_;
}

void LocalNotifications::setBadgeNumber(int n)
{
    QMutexLocker lock(&mutex_);
    badge_ = qMax(0, n);
}

int LocalNotifications::badgeNumber() const
{
    QMutexLocker lock(&mutex_);
    return badge_;
}

void LocalNotifications::setAuthorizationAnswerForTesting(bool granted, const QString& error)
{
    QMutexLocker lock(&mutex_);
    granted_ = granted;
    error_ = error;
}

void LocalNotifications::reset()
{
    QMutexLocker lock(&mutex_);
    delivered_.clear();
    badge_ = 0;
    granted_ = true;
    error_.clear();
}
