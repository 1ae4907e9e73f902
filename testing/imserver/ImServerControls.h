#pragma once
// What a test may do to the IM server program of a local world from outside,
// over loopback HTTP (the address the program prints as "controls at"):
//   POST /control/break-link {"to", "from", "where"}: the link of "to" breaks
//        on the way of the next packet from "from", "before-arrival" (the
//        packet never reaches "to") or "before-ack" (its ACK never comes back)
//   POST /control/drop {"uid"}: the user's connections close
// Each answers {"online": whether the user has a connection now}, or 400.
//   POST /control/hold {"to"}: what the server delivers to "to" waits (a
//        friend's acceptance, a relayed message); answers {"held": how many wait}
//   POST /control/release {"to"}: it goes on, in its order; answers {"released": how many}
//   POST /control/acks {"mode", "delayMs"}: how the server acknowledges what
//        the clients send from now on: "immediate", "delayed" (after delayMs)
//        or "never"; answers {"mode"}
#include "FakeImServer.h"
#include "httpfake/HttpServer.h"

class ImServerControls {
public:
    explicit ImServerControls(FakeImServer& server);

    bool listen() { return http_.listen(); }
    QString baseUrl() const { return http_.baseUrl(); }

private:
    fakehttp::Response breakLink(const fakehttp::Request& request);
    fakehttp::Response drop(const fakehttp::Request& request);
    fakehttp::Response hold(const fakehttp::Request& request, bool held);
    fakehttp::Response acks(const fakehttp::Request& request);

    FakeImServer& server_;
    fakehttp::HttpServer http_;
};
