#pragma once
// Who joins a conference, as the other participants see them. Empty fields are
// left out of the join.
#include <QString>
#include <QUrl>

namespace conference {

struct ConferaMeetUserInfo {
    QString displayName;
    QString email;
    QUrl avatar;
};

} // namespace conference
