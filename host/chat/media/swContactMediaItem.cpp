#include "chat/media/swContactMediaItem.h"

#include "app/LanguageManager.h"
#include "chat/ChatIcons.h"
#include "chat/media/swMediaItemFrame.h"
#include "chat/messages/model/media/CVXMessagesAvatarImageFactory.h"
#include "chat/messages/model/media/MediaViewPainting.h"
#include "ui/HostPalette.h"

#include <QPainter>

namespace {
constexpr double kWidth = 256;
constexpr double kHeight = 105;
constexpr double kAvatar = 48;
} // namespace

swContactMediaItem::swContactMediaItem(const std::optional<ContactMeta>& contactMeta)
    : CVXImageMediaItem()
    , contactMeta_(contactMeta)
{
}

QString swContactMediaItem::uidText() const
{
    if (!contactMeta_)
        return {};
    // A card may carry its own line (even an empty one) in place of the id.
    if (!contactMeta_->desc.isNull())
        return contactMeta_->desc;
    return (isGroupCard() ? LanguageManager::sharedManager().localizedString(QStringLiteral("card_group_id"))
                          : QStringLiteral("UID: %1"))
        .arg(contactMeta_->uid);
}

QString swContactMediaItem::kindText() const
{
    return isGroupCard() ? LanguageManager::sharedManager().localizedString(QStringLiteral("chat_more_group_card"))
                         : LanguageManager::sharedManager().localizedString(QStringLiteral("chat_more_user_card"));
}

QRectF swContactMediaItem::avatarIconFrame() const
{
    return QRectF(nearMargin(), 14, kAvatar, kAvatar);
}

QRectF swContactMediaItem::nickNameFrame() const
{
    const double m = nearMargin();
    return QRectF(m + kAvatar + 10, 20, kWidth - kAvatar - farMargin() - m - 10, 16);
}

QRectF swContactMediaItem::uidFrame() const
{
    const QRectF name = nickNameFrame();
    return QRectF(name.x(), name.bottom() + 10, name.width(), 13);
}

QRectF swContactMediaItem::descFrame() const
{
    return QRectF(nearMargin(), kHeight - 10 - 13, kWidth - farMargin() - nearMargin(), 13);
}

QRectF swContactMediaItem::lineFrame() const
{
    const QRectF kind = descFrame();
    return QRectF(kind.x(), kind.top() - 8, kind.width(), 0.5);
}

QImage swContactMediaItem::drawMediaView() const
{
    QImage view = swmedia::bubbleFrame(mediaViewDisplaySize(), appliesMediaViewMaskAsOutgoing());
    QPainter p(&view);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF avatar = avatarIconFrame();
    const QImage picture = image().isNull()
        ? ChatIcons::image(
              isGroupCard() ? QStringLiteral("groupchat_groups_icon_default") : QStringLiteral("chat_avatar_default"),
              avatar.size().toSize())
        : image();
    p.drawImage(avatar, CVXMessagesAvatarImageFactory::circularAvatarImage(picture, unsigned(kAvatar)));
    mediaview::drawLabel(p, nickNameFrame(), contactMeta_->nickName, hostpalette::grey13, 15);
    mediaview::drawLabel(p, uidFrame(), uidText(), hostpalette::coolGrey61, 13);
    p.fillRect(lineFrame(), hostpalette::coolGrey92);
    mediaview::drawLabel(p, descFrame(), kindText(), hostpalette::captionGrey, 11);
    p.end();
    return view;
}
