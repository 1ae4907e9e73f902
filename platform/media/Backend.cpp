#include "media/Backend.h"

#include "media/MediaDevices.h"
#include "os/BundleBackend.h"
#include "os/Log.h"

namespace media {

Backend* backend()
{
    static Backend* const opened = []() -> Backend* {
        // Debian's FFmpeg libraries are installed with the app; the GStreamer
        // backend needs plug-ins that are not, and crashes without them. A
        // choice made by the program or the user is kept.
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("ffmpeg"));
        QString why;
        Backend* found
            = openBundleBackend<Backend>(QStringLiteral("libtolvana_media_backend.so"), "tolvana_media_backend", &why);
        if (!found)
            Log::error(QStringLiteral("[Media] no media backend, sound, voice and video are off: ") + why);
        return found;
    }();
    return opened;
}

bool hasAudioOutput()
{
    Backend* media = backend();
    return media && media->hasAudioOutput();
}

bool hasVideoInput()
{
    Backend* media = backend();
    return media && media->hasVideoInput();
}

} // namespace media
