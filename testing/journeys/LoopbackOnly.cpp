#include "LoopbackOnly.h"

#include "OwnNetwork.h"

namespace journeys {

namespace {

QString problem;
bool entered = false;

} // namespace

bool enterLoopbackOnlyNetwork(QString* why)
{
    return ownnetwork::enterLoopbackOnlyNetwork(why);
}

bool inLoopbackOnlyNetwork()
{
    return entered;
}

QString loopbackOnlyNetworkProblem()
{
    return problem;
}

// Before main, while the test program has its one thread.
// With an interface of its own beside loopback, for the media's ICE.
[[maybe_unused]] const bool kEnteredAtStart = [] {
    entered = enterLoopbackOnlyNetwork(&problem);
    if (entered)
        ownnetwork::addIceInterface(&problem);
    return entered;
}();

} // namespace journeys
