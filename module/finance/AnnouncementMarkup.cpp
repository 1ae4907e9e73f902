#include "AnnouncementMarkup.h"

#include <QRegularExpression>

namespace finance {
namespace {

QString reduce(QString text, const QString& lineBreak)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("<br>"), lineBreak);
    text.remove(tag);
    return text;
}

} // namespace

QString AnnouncementMarkup::cardText(const QString& content)
{
    return reduce(content, QString()).trimmed();
}

QString AnnouncementMarkup::detailText(const QString& content)
{
    return reduce(content, QStringLiteral("\n"));
}

} // namespace finance
