#pragma once
// A loopback JSON-RPC front for a local node that picks its own port: it
// listens where it is told and hands every POST to the node as it is, so that
// the node's address stays the same from one run of the world to the next
// (the wallet keeps the addresses of its chains). Requests are passed on one
// at a time, each waiting for the node's answer.
#include "httpfake/HttpServer.h"

#include <QString>

namespace world {

class NodeFront {
public:
    explicit NodeFront(QString nodeUrl);

    bool listen(quint16 port);
    QString url() const { return server_.baseUrl(); }

private:
    fakehttp::Response forward(const fakehttp::Request& request) const;

    QString nodeUrl_;
    fakehttp::HttpServer server_;
};

} // namespace world
