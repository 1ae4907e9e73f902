#include "friendship/JoinGroupInvitation.h"

#include "im/base/BasicTool.h"

JoinGroupInvitation JoinGroupInvitation::parse(const QString& value)
{
    JoinGroupInvitation invitation;
    const int at = BasicTool::lastIndex(value, QLatin1Char('_'));
    if (at < 0)
        return invitation;
    invitation.gid = value.left(at);
    invitation.sharedByUid = value.mid(at + 1);
    return invitation;
}

bool JoinGroupInvitation::isValid() const
{
    return !BasicTool::isStringEmpty(gid) && !BasicTool::isStringEmpty(sharedByUid)
        && BasicTool::isValidNumericUid(sharedByUid);
}

QString JoinGroupInvitation::srcFrom(int joinBy)
{
    return joinBy == 0 ? QStringLiteral("1") : QStringLiteral("2");
}

QVariantList JoinGroupInvitation::members(const QString& gid, const QString& uid, const QString& nickname)
{
    return { QVariant(QVariantList { gid, uid, nickname }) };
}

bool JoinGroupInvitation::joined(bool success, const QString& returned, bool groupLoaded)
{
    return success && returned == QLatin1String("1") && groupLoaded;
}
