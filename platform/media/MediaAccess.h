#pragma once
// The device's access rights for the camera and the photo library. There is no
// permission prompt on this machine: the answers come from the configuration
// ("media.cameraAccess", "media.photoAccess": "full", "limited", "limitedNow",
// "denied", "deniedNow"), granted unless set otherwise, and tests change them.
namespace media {

enum class PhotoAccess {
    Full,
    Limited, // limited to chosen photos at an earlier request
    LimitedNow, // limited at this very request (the system's first prompt)
    DeniedBefore, // refused at an earlier request
    DeniedNow, // refused at this very request (the system's first prompt)
};

bool cameraAccess();
PhotoAccess photoAccess();

} // namespace media

#include <QImage>
#include <QString>

namespace media {
// The photo album: a folder ("media.albumDir", else the user's pictures folder).
QString albumDir();
// Saves the picture as a new PNG in the album; false without photo access or
// when the file cannot be written.
bool saveToAlbum(const QImage& image);
// Copies the video file into the album as a new asset; false without photo
// access, without the file, or when it cannot be written.
bool saveVideoToAlbum(const QString& videoPath);
} // namespace media
