#include "meeting/conference/ConferenceBridge.h"

#include "os/BundleBackend.h"

ConferenceBridge* conferenceBridge(QString* why)
{
    // Not logged here: the callers say what could not be done.
    return openBundleBackendOnce<ConferenceBridge>(
        QStringLiteral("libhost_conference_bridge.so"), "tolvana_conference_bridge", QString(), why);
}
