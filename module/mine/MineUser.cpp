#include "mine/MineUser.h"

#include "companions/ProfileLibrary.h"

#include <QVariantMap>

namespace mine {
namespace {

const QString kMissing = QStringLiteral("---");

} // namespace

bool MineUser::applyHostUserInfo(const QVariant& reply)
{
    if (!reply.isValid() || reply.isNull())
        return false;
    const QVariantMap map = reply.toMap();
    uid = map.value(QStringLiteral("uid")).toString();
    idText = QStringLiteral("ID:") + uid;
    const QVariant name = map.value(QStringLiteral("nickname"));
    nickname = name.typeId() == QMetaType::QString ? name.toString() : QString();
    avatarUrl = map.value(QStringLiteral("avatarUrl")).toString();
    return true;
}

bool MineUser::applyFinanceUserInfo(const QJsonObject& reply)
{
    const QJsonValue code = reply.value(QStringLiteral("code"));
    if (!code.isDouble() || code.toDouble() != 200.0)
        return false;
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (data.isUndefined() || data.isNull())
        return false;
    const QJsonObject record = data.toObject();
    const QJsonValue mail = record.value(QStringLiteral("email"));
    email = mail.isString() ? mail.toString() : mail.toVariant().toString();
    const QJsonValue kyc = record.value(QStringLiteral("is_kyc"));
    isKycVerified = kyc.isBool() && kyc.toBool();
    return true;
}

QString MineUser::shownId() const
{
    return idText.isEmpty() ? kMissing : idText;
}

QString MineUser::shownNickname() const
{
    return nickname.isEmpty() ? kMissing : nickname;
}

QString MineUser::qrUserId(const QString& idText)
{
    return companions::ProfileValues::bareUid(idText);
}

} // namespace mine
