#include "media/Backend.h"

#include "media/MediaDevices.h"
#include "os/Log.h"
#include "os/Paths.h"

#include <QLibrary>

namespace media {

Backend* backend()
{
    static Backend* const opened = []() -> Backend* {
        // Debian's FFmpeg libraries are installed with the app; the GStreamer
        // backend needs plug-ins that are not, and crashes without them. A
        // choice made by the program or the user is kept.
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("ffmpeg"));
        using Entry = Backend* (*)();
        static QLibrary library(Paths::bundle() + QStringLiteral("/libtolvana_media_backend.so"));
        const auto entry = reinterpret_cast<Entry>(library.resolve("tolvana_media_backend"));
        if (!entry) {
            Log::error(
                QStringLiteral("[Media] no media backend, sound, voice and video are off: ") + library.errorString());
            return nullptr;
        }
        Backend* found = entry();
        if (!found || found->version() != Backend::kVersion) {
            Log::error(
                QStringLiteral("[Media] the media backend is of another version, sound, voice and video are off"));
            return nullptr;
        }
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
