#pragma once
// Local notifications: authorisation, requests shown at once (a request with an
// identifier already shown replaces it), removal, and the application badge.
// The stand-in keeps what was shown in a list that tests read. Safe from any thread.
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>
#include <functional>

struct LocalNotificationRequest {
    QString identifier;
    QString title;
    QString body;
    bool sound = true;
    QDateTime shownAt;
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

    // What the next authorisation request answers (granted, no error by default).
    void setAuthorizationAnswerForTesting(bool granted, const QString& error = {});
    void reset();

private:
    mutable QMutex mutex_;
    QList<LocalNotificationRequest> delivered_;
    int badge_ = 0;
    bool granted_ = true;
    QString error_;
};
