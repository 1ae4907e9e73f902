#include "LocalNotifications.h"

#include "Clock.h"
#include "DispatchQueue.h"
#include "Log.h"

#include <QMutexLocker>
#include <optional>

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
    present([r](LocalNotificationPresenter& presenter) { presenter.show(r); });
}

void LocalNotifications::removeAllDelivered()
{
    QMutexLocker lock(&mutex_);
    delivered_.clear();
    present([](LocalNotificationPresenter& presenter) { presenter.removeAll(); });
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
    present([n = badge_](LocalNotificationPresenter& presenter) { presenter.setBadgeNumber(n); });
}

int LocalNotifications::badgeNumber() const
{
    QMutexLocker lock(&mutex_);
    return badge_;
}

void LocalNotifications::setPresenter(std::shared_ptr<LocalNotificationPresenter> presenter)
{
    QMutexLocker lock(&mutex_);
    presenter_ = std::move(presenter);
}

void LocalNotifications::setResponseHandler(std::function<void(const LocalNotificationRequest&)> handler)
{
    QMutexLocker lock(&mutex_);
    responseHandler_ = std::move(handler);
}

void LocalNotifications::respond(const QString& identifier)
{
    std::optional<LocalNotificationRequest> clicked;
    std::function<void(const LocalNotificationRequest&)> handler;
    {
        QMutexLocker lock(&mutex_);
        for (const LocalNotificationRequest& r : std::as_const(delivered_)) {
            if (r.identifier == identifier)
                clicked = r;
        }
        handler = responseHandler_;
    }
    if (!clicked || !handler) {
        Log::info(QStringLiteral("[LocalNotifications] %1 clicked, nothing to answer").arg(identifier));
        return;
    }
    DispatchQueue::main().async([handler = std::move(handler), request = *clicked] { handler(request); });
}

// In the order asked, on the main queue; the presenter is taken when the call
// runs, so that one removed meanwhile is not called. The caller holds the lock.
void LocalNotifications::present(std::function<void(LocalNotificationPresenter&)> call)
{
    if (!presenter_)
        return;
    DispatchQueue::main().async([this, call = std::move(call)] {
        std::shared_ptr<LocalNotificationPresenter> presenter;
        {
            QMutexLocker lock(&mutex_);
            presenter = presenter_;
        }
        if (presenter)
            call(*presenter);
    });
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
    responseHandler_ = {};
}
