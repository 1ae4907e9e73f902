#include "meeting/conference/ConferenceBridge.h"

#include "os/BundleBackend.h"

ConferenceBridge* conferenceBridge(QString* why)
{
    static QString failure;
    static ConferenceBridge* const opened = openBundleBackend<ConferenceBridge>(
        QStringLiteral("libhost_conference_bridge.so"), "tolvana_conference_bridge", &failure);
    if (why)
        *why = failure;
    return opened;
}
