#pragma once
// What a short-video recording (or a video picked from the album) hands to the
// chat: the file, its length in whole seconds, and whether it ran to the
// recorder's limit. Travels as the object of "__NC_For_RecordCompleteShortVideo__".
#include <QMetaType>
#include <QString>

struct ShortVideoRecordedDTO {
    QString savedPath;
    qint32 duration = 0;
    bool reachedMaxRecordTime = false;
};
Q_DECLARE_METATYPE(ShortVideoRecordedDTO)
