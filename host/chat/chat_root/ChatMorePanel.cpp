#include "chat/chat_root/ChatMorePanel.h"

#include "app/LanguageManager.h"
#include "chat/ChatIcons.h"
#include "chat/ChatRootViewController.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/more/ChatMoreTargets.h"
#include "ui/HostPalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

QList<kmMoreMenuItem> ChatMorePanel::commonItems()
{
    struct Item {
        const char* icon;
        const char* titleKey;
        int id;
    };
    const Item items[] = {
        { "chatting_more_func_img", "chat_more_album", ChatMoreTargets::Album },
        { "chatting_more_func_camra", "chat_more_camera", ChatMoreTargets::Camera },
        { "chatting_more_func_file", "chat_more_big_file", ChatMoreTargets::BigFile },
        { "chatting_more_func_shortvideo", "chat_more_short_video", ChatMoreTargets::ShortVideo },
        { "chatting_more_func_location", "chat_more_location", ChatMoreTargets::Location },
        { "chatting_more_func_user", "chat_more_user_card", ChatMoreTargets::UserCard },
        { "chatting_more_func_group", "chat_more_group_card", ChatMoreTargets::GroupCard },
    };
    QList<kmMoreMenuItem> menu;
    for (const Item& item : items) {
        const QIcon icon = ChatIcons::icon(QString::fromLatin1(item.icon), QSize(60, 60));
        menu.append(kmMoreMenuItem { icon, icon,
            LanguageManager::sharedManager().localizedString(QString::fromLatin1(item.titleKey)), item.id });
    }
    return menu;
}

kmMoreMenuItem ChatMorePanel::redPacketItem()
{
    const QIcon redPacket(QPixmap::fromImage(createRedPacketIcon()));
    return kmMoreMenuItem { redPacket, redPacket,
        LanguageManager::sharedManager().localizedString(QStringLiteral("chat_red_packet")),
        ChatMoreTargets::RedPacket };
}

kmMoreMenuItem ChatMorePanel::mentionItem()
{
    const QIcon icon = ChatIcons::icon(QStringLiteral("chatting_more_func_at"), QSize(60, 60));
    return kmMoreMenuItem { icon, icon,
        LanguageManager::sharedManager().localizedString(QStringLiteral("chat_mention_someone")), kMention };
}

QImage ChatMorePanel::createRedPacketIcon()
{
    const qreal scale = 2;
    QImage image(QSize(60, 60) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(hostpalette::chat::moreRed);
    p.drawRoundedRect(QRectF(0, 0, 60, 60), 12, 12);
    p.setBrush(hostpalette::chat::moreYellow);
    p.drawEllipse(QRectF(16, 14, 28, 28));
    QFont font;
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(hostpalette::chat::moreRedDeep);
    const QString yen = QStringLiteral("¥");
    const QFontMetricsF metrics(font);
    const QSizeF text(metrics.horizontalAdvance(yen), metrics.height());
    p.drawText(QRectF((60 - text.width()) / 2, (60 - text.height()) / 2 - 2, text.width(), text.height()),
        Qt::AlignCenter, yen);
    return image;
}

std::unique_ptr<ChatMoreTargets> ChatMorePanel::install(
    ChatRootViewController* screen, const QList<kmMoreMenuItem>& items, std::function<void(int actionId)> onSelect)
{
    if (!screen->textInput())
        return nullptr;
    auto targets = std::make_unique<ChatMoreTargets>(screen, screen->textInput());
    QPointer<ChatRootViewController> weak(screen);
    targets->sendImage = [weak](const QImage& image, const QString& tag) {
        if (weak)
            weak->processImagePickerComplete(image, tag);
    };
    targets->sendImages = [weak](const QList<QImage>& images, const QString& tag) {
        if (weak)
            weak->processImagePickerCompleteArray(images, tag);
    };
    targets->sendVideo = [weak](const QString& path, int duration, const QString& tag) {
        if (weak)
            weak->processVideoPickerComplete(path, duration, tag);
    };
    kmMoreMenuView* panel = screen->inputArea()->moreMenu();
    panel->setShareMenuItems(items);
    panel->didSelecteMoreMenuItem = [weak, onSelect = std::move(onSelect)](const kmMoreMenuItem& item, int) {
        if (weak)
            onSelect(item.actionId);
    };
    return targets;
}

bool ChatMorePanel::openScreenItem(ChatRootViewController* screen, int actionId)
{
    if (actionId != ChatMoreTargets::BigFile && actionId != ChatMoreTargets::ShortVideo
        && actionId != ChatMoreTargets::Location)
        return false;
    screen->inputArea()->hideBottomBox();
    if (actionId == ChatMoreTargets::BigFile)
        screen->openFilePicker();
    else if (actionId == ChatMoreTargets::Location)
        screen->openLocationChoose();
    else
        screen->openShortVideoRecorder();
    return true;
}
