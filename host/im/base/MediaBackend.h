#pragma once
// Picks the media framework backend before the first media object is made.
// Debian's FFmpeg libraries are installed with the app; the GStreamer backend
// needs plug-ins that are not, and crashes without them. A QT_MEDIA_BACKEND
// set by the program or the user is kept. Main thread.
class MediaBackend {
public:
    static void ensure();
};
