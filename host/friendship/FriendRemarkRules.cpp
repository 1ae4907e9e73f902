#include "friendship/FriendRemarkRules.h"

#include "im/base/BasicTool.h"

#include <QTextBoundaryFinder>

QString FriendRemarkRules::cut(const QString& text, int max)
{
    if (text.size() <= max)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(max);
    const qsizetype end = graphemes.isAtBoundary() ? max : graphemes.toPreviousBoundary();
    return text.left(end < 0 ? 0 : end);
}

QString FriendRemarkRules::counter(const QString& text, int max)
{
    return QStringLiteral("%1/%2").arg(text.size()).arg(max);
}

bool FriendRemarkRules::differs(const QString& stored, const QString& input)
{
    const QString trimmed = BasicTool::trim(input);
    if (stored.isNull())
        return !trimmed.isEmpty();
    return stored != trimmed;
}
