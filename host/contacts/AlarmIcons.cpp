#include "contacts/AlarmIcons.h"

#include "ui/SystemSymbol.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {
struct Look {
    QColor tile;
    QString sign;
};

Look lookOf(const QString& name)
{
    static const QHash<QString, Look> looks {
        { QStringLiteral("main_alarms_sns_addfriendrequest_message_icon"),
            { QColor(250, 157, 59), QStringLiteral("+") } },
        { QStringLiteral("main_alarms_sns_addfriendreject2r_message_icon"),
            { QColor(240, 96, 86), QStringLiteral("×") } },
        { QStringLiteral("main_alarms_chat_message_icon"), { QColor(87, 165, 240), QStringLiteral("聊") } },
        { QStringLiteral("main_alarms_tenpchat_message_icon"), { QColor(160, 166, 178), QStringLiteral("陌") } },
        { QStringLiteral("main_alarms_bbschat_message_icon"), { QColor(0, 125, 255), QStringLiteral("世") } },
        { QStringLiteral("groupchat_groups_icon_default"), { QColor(7, 193, 96), QStringLiteral("群") } },
        { QStringLiteral("main_alarms_sns_undefine_icon"), { QColor(120, 134, 230), QStringLiteral("?") } },
        { QStringLiteral("main_alarms_floatmenu_addgroup"), { QColor(7, 193, 96), QStringLiteral("+") } },
        { QStringLiteral("main_alarms_floatmenu_adduser"), { QColor(87, 165, 240), QStringLiteral("+") } },
        { QStringLiteral("main_alarms_floatmenu_scan"), { QColor(250, 157, 59), QStringLiteral("扫") } },
        { QStringLiteral("ic_func_meeting"), { QColor(120, 134, 230), QStringLiteral("会") } },
        { QStringLiteral("main_alarms_system_message_icon"), { QColor(255, 181, 42), QStringLiteral("!") } },
    };
    return looks.value(name, { QColor(200, 200, 204), QString() });
}

bool known(const QString& name)
{
    return !lookOf(name).sign.isEmpty();
}
} // namespace

QImage AlarmIcons::image(const QString& name, const QSize& size)
{
    static QHash<QString, QImage> cache;
    const QString key = name + u'@' + QString::number(size.width()) + u'x' + QString::number(size.height());
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const Look look = lookOf(name);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), look.tile);
    if (!look.sign.isEmpty()) {
        QFont font;
        font.setPixelSize(size.height() * 9 / 20);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(image.rect(), Qt::AlignCenter, look.sign);
    }
    p.end();
    cache.insert(key, image);
    return image;
}

bool AlarmIcons::exists(const QString& name)
{
    return !name.isEmpty() && known(name);
}

QImage AlarmIcons::symbol(const QString& name, int pointSize, const QColor& tint)
{
    return SystemSymbol::image(name, pointSize, tint);
}
