#include "friendship/FriendRemarkRules.h"

#include "im/base/BasicTool.h"
#include "ui/TextLimit.h"

QString FriendRemarkRules::cut(const QString& text, int max)
{
    return TextLimit::cut(text, max);
}

QString FriendRemarkRules::counter(const QString& text, int max)
{
    return QStringLiteral("%1/%2").arg(TextLimit::length(text)).arg(max);
}

bool FriendRemarkRules::differs(const QString& stored, const QString& input)
{
    const QString trimmed = BasicTool::trim(input);
    if (stored.isNull())
        return !trimmed.isEmpty();
    return stored != trimmed;
}
