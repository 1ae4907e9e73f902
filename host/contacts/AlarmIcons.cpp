#include "contacts/AlarmIcons.h"

#include "ui/HostPalette.h"
#include "ui/SystemSymbol.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {
struct Look {
    QColor tile;
    QString sign;
    bool round = false; // a disc instead of a square tile
};

Look lookOf(const QString& name)
{
    static const QHash<QString, Look> looks {
        { QStringLiteral("main_alarms_sns_addfriendrequest_message_icon"),
            { hostpalette::orange61, QStringLiteral("+") } },
        { QStringLiteral("main_alarms_sns_addfriendreject2r_message_icon"),
            { hostpalette::red64B, QStringLiteral("×") } },
        // text-check: allow (icon artwork: the glyph is drawn as the image)
        { QStringLiteral("main_alarms_chat_message_icon"), { hostpalette::blue64, QStringLiteral("聊") } },
        // text-check: allow (icon artwork: the glyph is drawn as the image)
        { QStringLiteral("main_alarms_tenpchat_message_icon"), { hostpalette::slate66B, QStringLiteral("陌") } },
        // text-check: allow (icon artwork: the glyph is drawn as the image)
        { QStringLiteral("main_alarms_bbschat_message_icon"), { hostpalette::blue50D, QStringLiteral("世") } },
        // text-check: allow (icon artwork: the glyph is drawn as the image)
        { QStringLiteral("groupchat_groups_icon_default"), { hostpalette::emerald39, QStringLiteral("群") } },
        { QStringLiteral("main_alarms_sns_undefine_icon"), { hostpalette::blue69, QStringLiteral("?") } },
        { QStringLiteral("main_alarms_floatmenu_addgroup"), { hostpalette::emerald39, QStringLiteral("+") } },
        { QStringLiteral("main_alarms_floatmenu_adduser"), { hostpalette::blue64, QStringLiteral("+") } },
        // text-check: allow (icon artwork: the glyph is drawn as the image)
        { QStringLiteral("main_alarms_floatmenu_scan"), { hostpalette::orange61, QStringLiteral("扫") } },
        // text-check: allow (icon artwork: the glyph is drawn as the image)
        { QStringLiteral("ic_func_meeting"), { hostpalette::blue69, QStringLiteral("会") } },
        { QStringLiteral("main_alarms_system_message_icon"), { hostpalette::orange58, QStringLiteral("!") } },
        // The sex marks of the profile screens.
        { QStringLiteral("sns_friend_list_form_item_male_img"), { hostpalette::blue58, QStringLiteral("♂"), true } },
        { QStringLiteral("sns_friend_list_form_item_female_img"), { hostpalette::red47, QStringLiteral("♀"), true } },
    };
    return looks.value(name, { hostpalette::coolGrey79, QString() });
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
    if (look.round) {
        p.setPen(Qt::NoPen);
        p.setBrush(look.tile);
        p.drawEllipse(image.rect());
    } else {
        p.fillRect(image.rect(), look.tile);
    }
    if (!look.sign.isEmpty()) {
        QFont font;
        // A disc's sign fills more of it: the sex marks are small.
        font.setPixelSize(look.round ? size.height() * 4 / 5 : size.height() * 9 / 20);
        font.setBold(true);
        p.setFont(font);
        p.setPen(hostpalette::white);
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
