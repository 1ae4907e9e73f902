#include "AvatarView.h"

#include "os/Config.h"

#include <QRegion>

AvatarView::AvatarView(const QString& accountAddress, int size, QWidget* parent)
    : WrapperImage(identiconUrl(accountAddress), size, size, Qt::KeepAspectRatioByExpanding, Qt::AlignCenter, parent)
{
    setMask(QRegion(rect(), QRegion::Ellipse));
}

QString AvatarView::identiconUrl(const QString& accountAddress)
{
    QString bare = accountAddress;
    const int at = int(bare.indexOf(QLatin1String("0x")));
    if (at >= 0)
        bare.remove(at, 2);
    const QString base = Config::instance().string(QStringLiteral("wallet.identiconBaseUrl"));
    if (base.isEmpty() || bare.isEmpty())
        return QString();
    return base + QStringLiteral("/avatar/") + bare + QStringLiteral("?d=retro");
}
