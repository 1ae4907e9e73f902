#include "app/NavigationStackRule.h"

#include <QObject>
#include <QSet>
#include <QVariant>

namespace {

const QString kMessagesRoot = QStringLiteral("AlarmsViewController");

const QSet<QString>& screensWithoutBar()
{
    static const QSet<QString> names {
        QStringLiteral("AlarmsViewController"),
        QStringLiteral("GroupChattingViewController"),
        QStringLiteral("ChatViewController"),
        QStringLiteral("ContactViewController"),
        QStringLiteral("TempChatViewController"),
        QStringLiteral("QQLBXScanViewController"),
        QStringLiteral("ShortVideoPlayViewController"),
    };
    return names;
}

} // namespace

QString NavigationStackRule::screenClassName(const QObject* screen)
{
    if (!screen)
        return {};
    const QVariant standIn = screen->property("screenClassName");
    if (standIn.isValid() && !standIn.toString().isEmpty())
        return standIn.toString();
    const QString name = QString::fromLatin1(screen->metaObject()->className());
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

bool NavigationStackRule::isMessagesStack(const QString& rootClassName)
{
    return rootClassName == kMessagesRoot;
}

std::optional<bool> NavigationStackRule::navigationBarHidden(
    const QString& rootClassName, const QString& screenClassName, bool isEmbeddedScreenHost)
{
    // A main tab's container draws its whole page, header included; whatever a
    // screen pushed over it (the scanner, say) did to the bar, it goes again.
    if (screenClassName == QLatin1String("VeneerContainerViewController"))
        return true;
    if (!isMessagesStack(rootClassName))
        return std::nullopt;
    return isEmbeddedScreenHost || screensWithoutBar().contains(screenClassName);
}

StatusBarStyle NavigationStackRule::statusBarStyle(
    const QString& rootClassName, std::optional<StatusBarStyle> screenPreferred)
{
    if (isMessagesStack(rootClassName) || !screenPreferred)
        return StatusBarStyle::DarkContent;
    return *screenPreferred;
}
