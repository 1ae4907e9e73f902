#include "conference/ConferenceMedia.h"

#include "os/BundleBackend.h"

namespace conference {

ConferenceMedia* conferenceMedia(QString* why)
{
    return openBundleBackendOnce<ConferenceMedia>(QStringLiteral("libtolvana_conference_media.so"),
        "tolvana_conference_media", QStringLiteral("[ConferaMeet] no conference media: "), why);
}

} // namespace conference
