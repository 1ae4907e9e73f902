#pragma once
// Local notifications: authorisation, requests shown at once (a request with an
// identifier already shown replaces it), removal, the application badge, and
// the response to a click on a shown request. What was shown is kept in a list
// (tests read it); the platform's presenter, when one is installed, shows it
// to the person (on this desktop: ui/DesktopNotifications.h). Safe from any
// thread; the presenter and the response handler run on the main queue.
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

struct LocalNotificationRequest {
    QString identifier;
    QString title;
    QString body;
    bool sound = true;
    // What the request is about, for whoever answers a click on it.
    QVariantMap userInfo;
    QDateTime shownAt;
};

// Shows requests and the badge where the person sees them. Main thread.
class LocalNotificationPresenter {
public:
    virtual ~LocalNotificationPresenter() = default;
    virtual void show(const LocalNotificationRequest& request) = 0;
    virtual void removeAll() = 0;
    virtual void setBadgeNumber(int n) = 0;
};

class LocalNotifications {
public:
    enum Option { Badge = 1, Sound = 2, Alert = 4 };
    static LocalNotifications& instance();

    // completion(granted, error text) runs on the main queue.
    void requestAuthorization(int options, std::function<void(bool, QString)> completion);
    void add(const LocalNotificationRequest& request);
    void removeAllDelivered();
    void removeAllPending();
    QList<LocalNotificationRequest> delivered() const;

    void setBadgeNumber(int n);
    int badgeNumber() const;

    // The platform's presenter (none by default: the list only). Main thread.
    void setPresenter(std::shared_ptr<LocalNotificationPresenter> presenter);
    // Who answers a click on a shown request: handler(the request) on the main queue.
    void setResponseHandler(std::function<void(const LocalNotificationRequest&)> handler);
    // The person clicked the shown request of that identifier (the presenter
    // calls this); nothing when none is shown under it.
    void respond(const QString& identifier);

    // What the next authorisation request answers (granted, no error by default).
    void setAuthorizationAnswerForTesting(bool granted, const QString& error = {});
    void reset();

private:
    void present(std::function<void(LocalNotificationPresenter&)> call);

    mutable QMutex mutex_;
    QList<LocalNotificationRequest> delivered_;
    int badge_ = 0;
    bool granted_ = true;
    QString error_;
    std::shared_ptr<LocalNotificationPresenter> presenter_;
    std::function<void(const LocalNotificationRequest&)> responseHandler_;
};
