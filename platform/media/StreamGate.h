#pragma once
// A network stream's way in for a player on a thread of its own: a relay on
// loopback between the media framework and the stream's server, for one
// source. The framework reads from the gate's address; shutting the gate ends
// every read in flight and refuses the next. The framework's reads cannot be
// called off from outside: one may wait on a stream that sends nothing, and
// a live playlist that no longer grows is asked for again and again for as
// long as the framework holds it. Behind a shut gate such a read fails at
// once, the framework lets go of the stream, and the stream's server hears
// nothing more from this player. A live playlist read through the gate shows
// its newest segments only, so that a live stream starts near its live edge,
// not three segments behind it.
//
// Made and shut on any thread, without waiting: the relaying runs on a thread
// of its own, which ends once the gate is shut.
#include <QUrl>

namespace media {

// Made by the media backend (Backend::streamGate), which holds the network
// side, so that the program starts without Qt's network library.
class StreamGate {
public:
    virtual ~StreamGate() = default;

    // The source as the framework reads it: the same path and query on the gate.
    virtual QUrl address() const = 0;
};

} // namespace media
