#pragma once
// The media server of the conference tests' suites: Janus on loopback in the
// test program's own network, which gets the interface ICE needs. Started
// once per suite; a suite whose machine cannot run it skips, saying why.
#include "JanusServer.h"
#include "OwnNetwork.h"
#include "os/Config.h"

#include <QString>

namespace mediaserversuite {

struct Suite {
    janusserver::JanusServer* janus = nullptr;
    QString skip; // why the suite's tests skip; empty when Janus runs

    void start(bool inOwnNetwork, const QString& networkProblem)
    {
        if (!inOwnNetwork) {
            skip = QStringLiteral("no network of our own: ") + networkProblem;
            return;
        }
        QString why;
        if (!ownnetwork::addIceInterface(&why) || !janusserver::JanusServer::isAvailable(&why)) {
            skip = why;
            return;
        }
        janus = new janusserver::JanusServer;
        if (!janus->start(&why))
            skip = QStringLiteral("Janus did not start: ") + why;
    }
    // For each test (each starts on the configuration's defaults): the
    // participants in this program gather where the server does.
    static void limitIceToTheServersAddress()
    {
        Config::instance().set(
            QStringLiteral("media.iceAddresses"), QStringList { QLatin1String(ownnetwork::kIceAddress) });
    }
    void stop()
    {
        delete janus;
        janus = nullptr;
    }
};

} // namespace mediaserversuite
