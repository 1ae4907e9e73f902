#pragma once
// A group invitation as a QR code or a group card carries it: the group id,
// "_", and the uid of the member who shared it. The value is checked before
// anything is loaded or sent: both ids present, and the sharer a numeric uid.
// Plain values in, values out.
#include <QString>
#include <QVariantList>

struct JoinGroupInvitation {
    QString gid;
    QString sharedByUid;

    // Split at the last "_", so that a group id may hold "_" itself; both
    // ids empty when there is none.
    static JoinGroupInvitation parse(const QString& value);
    bool isValid() const;

    // What the join request names as its source: "1" a scanned code, "2" a card.
    static QString srcFrom(int joinBy);
    // The one member of a join: [[gid, uid, nickname]].
    static QVariantList members(const QString& gid, const QString& uid, const QString& nickname);
    // A join counts only when the server said "1" and the group had loaded.
    static bool joined(bool success, const QString& returned, bool groupLoaded);
};
