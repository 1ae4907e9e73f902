#pragma once
// Receives the place the user chose to send. A receiver that does not
// override the method receives nothing.
#include "im/store/LocationMeta.h"

class LocationChooseCompleteDelegate {
public:
    virtual ~LocationChooseCompleteDelegate() = default;
    virtual void processLocationChooseComplete(const LocationMeta& location) { Q_UNUSED(location); }
};
