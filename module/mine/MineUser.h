#pragma once
// What the Mine tab's home shows of its user, and the decisions on the
// replies that fill it: the IM identity from the host's "getUserInfo" on the
// mine channel and the account data from the finance API. Each loader fills
// only its own fields, so replies may arrive in any order.
#include <QJsonObject>
#include <QString>
#include <QVariant>

namespace mine {

struct MineUser {
    QString uid;
    QString idText;
    QString nickname;
    QString avatarUrl;
    QString email;
    bool isKycVerified = false;
    // The last load of the finance account failed or was refused: whether the
    // user is verified is not known, and the row says the load failed rather
    // than "not verified".
    bool kycUnknown = false;
    QString versionText;

    // The host's reply: false (nothing changed) for a null reply.
    bool applyHostUserInfo(const QVariant& reply);
    // The finance reply: false (nothing changed) unless "code" is the number
    // 200 and "data" is present. Only the boolean true counts as verified.
    bool applyFinanceUserInfo(const QJsonObject& reply);

    // "---" stands in for what has not come yet.
    QString shownId() const;
    QString shownNickname() const;
    // The id handed to the QR card: the id line without its first "ID:", trimmed.
    static QString qrUserId(const QString& idText);
};

} // namespace mine
