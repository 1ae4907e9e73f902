#pragma once
// What the revoke notification carries: the revoke command's fingerprint and
// the fingerprint of the message it revoked.
#include <QMetaType>
#include <QString>

struct RevokeCMDRecievedDTO {
    QString fpForRevokeCMD;
    QString fpForRMessage;
};
Q_DECLARE_METATYPE(RevokeCMDRecievedDTO)
