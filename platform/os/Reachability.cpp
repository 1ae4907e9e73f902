#include "Reachability.h"

#include "NotificationCenter.h"

#include <QNetworkInformation>

Reachability& Reachability::instance()
{
    static Reachability* r = new Reachability;
    return *r;
}

Reachability::Reachability()
{
    if (QNetworkInformation::loadDefaultBackend()) {
        if (auto* info = QNetworkInformation::instance()) {
            connect(info, &QNetworkInformation::reachabilityChanged, this, [this] {
                if (!testing_)
                    update(readSystemStatus());
            });
            connect(info, &QNetworkInformation::transportMediumChanged, this, [this] {
                if (!testing_)
                    update(readSystemStatus());
            });
        }
    }
    status_ = readSystemStatus();
}

int Reachability::readSystemStatus() const
{
    auto* info = QNetworkInformation::instance();
    if (!info)
        return ReachableViaWiFi; // no backend: assume a working link
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return NotReachable;
    case QNetworkInformation::Reachability::Unknown:
        return ReachableViaWiFi;
    default:
        return info->transportMedium() == QNetworkInformation::TransportMedium::Cellular ? ReachableViaWWAN
                                                                                         : ReachableViaWiFi;
    }
}

void Reachability::setStatusForTesting(int status)
{
    testing_ = true;
    update(status);
}

void Reachability::update(int status)
{
    if (status == status_)
        return;
    status_ = status;
    emit statusChanged(status);
    NotificationCenter::defaultCenter().post(kChangedNotification, this, { { QStringLiteral("status"), status } });
}
