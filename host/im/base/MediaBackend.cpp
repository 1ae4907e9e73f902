#include "im/base/MediaBackend.h"

#include <QByteArray>
#include <QtGlobal>

void MediaBackend::ensure()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("ffmpeg"));
}
