#include "Reachability.h"

#include "NetworkBackend.h"
#include "NotificationCenter.h"

Reachability& Reachability::instance()
{
    static Reachability* r = new Reachability;
    return *r;
}

Reachability::Reachability()
{
    if (net::NetworkBackend* backend = net::networkBackend()) {
        link_ = backend->link([this] {
            if (!testing_)
                update(readSystemStatus());
        });
    }
    status_ = readSystemStatus();
}

Reachability::~Reachability() = default;

int Reachability::readSystemStatus() const
{
    return link_ ? link_->status() : ReachableViaWiFi; // no backend: assume a working link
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
