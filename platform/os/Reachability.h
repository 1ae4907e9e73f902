#pragma once
// Network reachability: 0 none, 1 Wi-Fi (or any non-cellular link), 2 cellular.
// A change is posted on the NotificationCenter as kChangedNotification with
// {"status": int} on the main thread. Backed by Qt's network information,
// through the network backend (os/NetworkBackend.h); without it a working
// link is assumed. Tests drive changes with setStatusForTesting().
#include <QObject>
#include <QString>
#include <memory>

namespace net {
class LinkEngine;
}

class Reachability : public QObject {
    Q_OBJECT
public:
    enum Status { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };
    static inline const QString kChangedNotification = QStringLiteral("kNetworkReachabilityChangedNotification");

    // Main thread: made on first use.
    static Reachability& instance();

    int currentStatus() const { return status_; }
    // Sets the status as if the system had reported it (posts when it changed).
    void setStatusForTesting(int status);

signals:
    void statusChanged(int status);

private:
    Reachability();
    ~Reachability() override;
    void update(int status);
    int readSystemStatus() const;

    std::unique_ptr<net::LinkEngine> link_;
    int status_ = ReachableViaWiFi;
    bool testing_ = false;
};
