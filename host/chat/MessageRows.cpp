#include "chat/MessageRows.h"

#include "app/LanguageManager.h"
#include "chat/ChatListRules.h"
#include "chat/chat_root/ChatMediaItems.h"
#include "chat/chat_root/sendfile/BigFileViewerController.h"
#include "im/base/TimeTool.h"
#include "im/files/FileDownloadHelper.h"
#include "im/files/ReceivedShortVideoHelper.h"
#include "im/files/SendImageHelper.h"
#include "im/store/ContactMeta.h"
#include "im/store/FileMeta.h"
#include "im/store/RedPacketMediaItem.h"
#include "ui/HostPalette.h"

namespace {
constexpr int kText = 0;

bool isClaimNotice(const QString& text)
{
    // text-check: allow (matches the server's red-packet notice body)
    return text.contains(QStringLiteral("领取了")) && text.contains(QStringLiteral("红包")) && text.contains(u'|');
}

bool quoteHasIcon(const CVXMessage& m)
{
    switch (m.quote_type) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
        return m.quote_status != 1;
    default:
        return false;
    }
}
} // namespace

bool MessageRowContext::takesPart(const QString& uid) const
{
    if (isParticipant)
        return isParticipant(uid);
    return uid == senderId || (chatType != 2 && uid == toId);
}

QString MessageRows::unsupportedText(int msgType)
{
    return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_unsupported_type")).arg(msgType);
}

void MessageRows::prepare(CVXMessage& message)
{
    if (message.msgType == 3 || message.msgType == 4 || message.msgType == 9)
        message.text = unsupportedText(message.msgType);
    // A stored red packet comes back from the database without its bubble.
    if (message.msgType == 10 && !message.media)
        message.media = RedPacketMediaItem::itemWithJson(message.text, message.isOutgoing());
    ChatMediaItems::attach(message);
}

QString MessageRows::timeText(const CVXMessage& message)
{
    if (!message.showTopTime)
        return {};
    return TimeTool::getTimeStringAutoShort2(message.date, true, true);
}

double MessageRows::timeLabelHeight(const CVXMessage& message)
{
    return message.showTopTime ? kTimeLabelHeight : 0;
}

QString MessageRows::nicknameText(const CVXMessage& message, const MessageRowContext& chat)
{
    if (chat.chatType != 2 || !chat.showNicknames || message.isControl() || message.senderId == chat.senderId)
        return {};
    return message.senderDisplayName;
}

double MessageRows::nicknameHeight(const CVXMessage& message, const MessageRowContext& chat)
{
    return nicknameText(message, chat).isEmpty() ? 0 : kNicknameHeight;
}

MessageStatusLabel MessageRows::statusLabel(const CVXMessage& message, const MessageRowContext& chat)
{
    if (message.isControl() || message.senderId != chat.senderId)
        return {};
    const QColor orange = hostpalette::red63;
    const QColor red = hostpalette::red50;
    if (message.isMediaMessage()) {
        switch (message.sendStatusSecondary) {
        case 1:
            return { LanguageManager::sharedManager().localizedString(QStringLiteral("chat_file_processing")), orange };
        case 2:
            return { LanguageManager::sharedManager().localizedString(QStringLiteral("chat_file_uploading")), orange };
        case 4:
            return { LanguageManager::sharedManager().localizedString(QStringLiteral("chat_file_upload_failed")), red };
        default:
            break;
        }
    }
    if (message.sendStatus == 2)
        return { LanguageManager::sharedManager().localizedString(QStringLiteral("chat_send_failed")), red };
    return {};
}

double MessageRows::statusHeight(const CVXMessage& message, const MessageRowContext& chat)
{
    return statusLabel(message, chat).isEmpty() ? 0 : kStatusHeight;
}

MessageQuoteRow MessageRows::quoteRow(const CVXMessage& m, const MessageRowContext& chat)
{
    // A quote is the peer's claim about a message of this chat; one that names
    // a sender outside the chat is dropped rather than shown as if it were real.
    if (m.msgType != kText || m.quote_content.isEmpty() || !chat.takesPart(m.quote_sender_uid))
        return {};
    MessageQuoteRow row;
    row.shown = true;
    if (m.quote_status == 1) {
        row.text = LanguageManager::sharedManager().localizedString(QStringLiteral("chat_quote_revoked"));
        return row;
    }
    QString preview = CVXMessage::parseMessageContentPreview(m.quote_content, m.quote_type);
    if (preview.isEmpty())
        preview = LanguageManager::sharedManager().localizedString(QStringLiteral("chat_unknown_content"));
    const QString nick = chat.quoteNick ? chat.quoteNick(m.quote_sender_uid, m.quote_sender_nick) : m.quote_sender_nick;
    const QString prefix = nick.isEmpty() ? QString() : nick + QStringLiteral(": ");
    const QString line = prefix + preview;
    switch (m.quote_type) {
    case 1:
        row.icon = QStringLiteral("chatting_msg_item_quote_default");
        // The name comes from a peer: only a plain file name is asked for.
        if (ChatImagesBrowser::isPlainFileName(m.quote_content))
            row.imageUrl = SendImageHelper::getImageDownloadURL(QStringLiteral("th_") + m.quote_content, false);
        row.text = prefix;
        break;
    case 2:
        row.icon = QStringLiteral("chatting_msg_item_quote_voice");
        row.text = line;
        break;
    case 5: {
        const auto file = FileMeta::fromJSON(m.quote_content);
        row.icon = BigFileViewerController::getFileIconByExtention(file ? file->fileName : QString(), false);
        row.text = line;
        break;
    }
    case 6: {
        row.icon = QStringLiteral("chatting_msg_item_quote_default");
        if (const auto video = FileMeta::fromJSON(m.quote_content); video && !video->fileName.isEmpty())
            row.imageUrl = ReceivedShortVideoHelper::getShortVideoThumbDownloadURL(
                ReceivedShortVideoHelper::constructShortVideoThumbName_localSaved(video->fileName), video->fileMd5);
        row.showsPlay = true;
        row.text = prefix;
        break;
    }
    case 7: {
        row.icon = QStringLiteral("chatting_msg_item_quote_default");
        const auto card = ContactMeta::fromJSON(m.quote_content);
        if (card && !card->uid.isEmpty()) {
            row.icon = card->type != 0 ? QStringLiteral("groupchat_groups_icon_default")
                                       : QStringLiteral("chat_avatar_default");
            row.imageUrl = card->type != 0
                ? FileDownloadHelper::getGroupAvatarDownloadURL(card->uid)
                : FileDownloadHelper::getUserAvatarDownloadURLExt(false, QString(), card->uid);
        }
        row.text = card && !card->nickName.isEmpty()
            ? QStringLiteral("%1 %2").arg(line, card->nickName)
            : LanguageManager::sharedManager().localizedString(QStringLiteral("chat_unknown_user")).arg(line);
        break;
    }
    case 8:
        row.icon = QStringLiteral("chatting_msg_item_quote_location");
        row.text = line;
        break;
    case 9:
        row.text = LanguageManager::sharedManager().localizedString(QStringLiteral("chat_quote_unsupported"));
        break;
    case 3:
    case 4:
        row.text = line;
        break;
    default:
        row.text = line;
        row.showsFaces = true;
        break;
    }
    return row;
}

double MessageRows::quoteTopGap(const CVXMessage& m, const MessageRowContext& chat)
{
    return quoteRow(m, chat).shown ? kQuoteGap : 0;
}

double MessageRows::quoteHeight(const CVXMessage& m, const MessageRowContext& chat)
{
    if (!quoteRow(m, chat).shown)
        return 0;
    return quoteHasIcon(m) ? kQuoteHeightWithIcon : kQuoteHeight;
}

double MessageRows::quoteIconWidth(const CVXMessage& m, const MessageRowContext& chat)
{
    return quoteRow(m, chat).shown && quoteHasIcon(m) ? kQuoteIconWidth : 0;
}

QString MessageRows::bubbleText(const CVXMessage& message)
{
    if (isClaimNotice(message.text))
        return message.text.section(u'|', 0, 0);
    return message.text;
}

bool MessageRows::isPeerNotice(const CVXMessage& message)
{
    return message.msgType == 90 && !message.senderId.isEmpty() && message.senderId != QStringLiteral("0")
        && !message.isOutgoing() && !message.fingerPrintOfProtocal.isEmpty();
}

QString MessageRows::peerNoticeText(const CVXMessage& message, const QString& shownText)
{
    QString name = message.senderDisplayName;
    if (name.isEmpty() || name == message.senderId) {
        const QString& uid = message.senderId;
        name = LanguageManager::sharedManager()
                   .localizedString(QStringLiteral("chat_notice_sender_uid"))
                   .arg(uid.size() < 9 ? uid : uid.right(4));
    }
    if (shownText.startsWith(name))
        return shownText;
    return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_name_text")).arg(name, shownText);
}
