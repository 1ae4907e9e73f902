#pragma once
// The one way into the IM core: parses each frame body, acknowledges QoS packets,
// drops duplicates and turns each packet type into state changes and listener
// calls. A QoS data packet is acknowledged only once the listener has kept
// what it carried (see ChatMessageEvent). Main thread only, one frame at a time.
#include "Protocal.h"

#include <QByteArray>
#include <QSet>

class LocalDataReciever {
public:
    static LocalDataReciever& sharedInstance();

    // A body that is not a packet is logged and dropped.
    void handleProtocal(const QByteArray& body);

    void fireConnectedToServer();
    void fireDisconnectedToServer();

private:
    LocalDataReciever() = default;
    void onRecievedCommonData(const Protocal& p);
    // Hands the packet to the listener and acknowledges it once it was kept.
    void onRecievedCommonDataToKeep(const Protocal& p);
    void onServerResponseKeepAlive();
    void onMessageRecievedACK(const Protocal& p);
    void onServerResponseLogined(const Protocal& p, int code, qint64 firstLoginTime);
    void onServerResponseError(const Protocal& p);
    void onKickout(const Protocal& p);
    void sendRecievedBack(const Protocal& p);

    // Fingerprints of data packets handed on and not yet kept: a copy the
    // server sends meanwhile is neither handled nor acknowledged again.
    QSet<QString> awaitingKeep_;
};
