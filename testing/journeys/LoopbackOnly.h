#pragma once
// The journeys run in a network of their own that has only loopback and an
// interface with an address of its own for the media's ICE: every outside
// host is unreachable, for the test program and all it starts.
#include <QString>

namespace journeys {

// Moves this process into a new network namespace with only its loopback
// interface up; false with why when the system does not let it (not root, no
// namespaces), in which case the machine's network stays. Call while the
// process has one thread: the threads started before keep the old network.
bool enterLoopbackOnlyNetwork(QString* why);

// Whether the call above succeeded in this process, and its reason when not.
bool inLoopbackOnlyNetwork();
QString loopbackOnlyNetworkProblem();

} // namespace journeys
