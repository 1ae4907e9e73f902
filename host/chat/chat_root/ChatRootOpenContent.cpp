// What a tap on a message opens: the dispatcher of the chat screens. A tap on
// a bubble opens the message's content, a tap on a text's quote row the
// quoted content; the screens it opens belong to their own parts, reached
// through the router or the hooks of ContentOpeners.
#include "app/LanguageManager.h"
#include "chat/ChatRootViewController.h"
#include "chat/face/EmojiUtil.h"
#include "chat/face/FaceData.h"
#include "im/base/BasicTool.h"
#include "im/base/TimeTool.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "im/files/ReceivedFileHelper.h"
#include "im/files/ReceivedShortVideoHelper.h"
#include "im/files/SafeFileName.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/store/ContactMeta.h"
#include "im/store/FileMeta.h"
#include "im/store/LocationMeta.h"
#include "screens/QRCodeScheme.h"
#include "screens/ViewControllerFactory.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
enum ContentType : int {
    Text = 0,
    Image = 1,
    Voice = 2,
    File = 5,
    ShortVideo = 6,
    Card = 7,
    Location = 8,
    RedPacket = 10,
};
// A quoted text for the alert: the peer's words as plain text, its face
// codes as their pictures, in 13-point type.
StyledString quotedTextHtml(const QString& content)
{
    QString html = QStringLiteral("<span style=\"font-size:13px\">");
    qsizetype from = 0;
    QRegularExpressionMatchIterator faces = EmojiUtil::codePattern().globalMatch(content);
    while (faces.hasNext()) {
        const QRegularExpressionMatch match = faces.next();
        const FaceMeta* face = FaceDataProvider::shared().getFaceWithDesc(match.captured());
        if (!face)
            continue;
        html += content.mid(from, match.capturedStart() - from).toHtmlEscaped();
        html += QStringLiteral("<img src=\":/FacePackage/emoji/%1\" width=\"18\" height=\"18\">")
                    .arg(face->imageName.toHtmlEscaped());
        from = match.capturedEnd();
    }
    html += content.mid(from).toHtmlEscaped();
    html.replace(u'\n', QStringLiteral("<br>"));
    return { html + QStringLiteral("</span>") };
}
} // namespace

void ChatRootViewController::didTapMessageBubble(int row)
{
    // In multi-select mode a bubble tap ticks its row instead (a bubble lies
    // right of the check-box column).
    if (rowTapIntercepted(row, QPointF(rowInsetLeft(), 0)))
        return;
    didTapMessageBubble(messageAtRow(row), false);
}

void ChatRootViewController::didTapQuote(int row)
{
    didTapMessageBubble(messageAtRow(row), true);
}

CVXMessage::Ptr ChatRootViewController::quotedMessageOf(const CVXMessage& message) const
{
    if (message.quote_fp.isEmpty())
        return nullptr;
    // Only a message of this chat: the quote names it by fingerprint (a group
    // message by the fingerprint of the message it was sent as).
    if (chat_.chatType == 2) {
        if (const auto groups = std::dynamic_pointer_cast<GroupsMessagesProvider>(provider_))
            return groups->findMessageByParentFingerPrint(chat_.toId, message.quote_fp);
        return nullptr;
    }
    if (chat_.chatType == 0 || chat_.chatType == 1)
        return provider_ ? provider_->findMessageByFingerPrint(chat_.toId, message.quote_fp) : nullptr;
    return nullptr;
}

void ChatRootViewController::didTapMessageBubble(const CVXMessage::Ptr& message, bool clickedTheQuote)
{
    if (!message) {
        BasicTool::showAlertWarn(
            LanguageManager::sharedManager().localizedString(QStringLiteral("chat_invalid_message")), this);
        return;
    }
    if (clickedTheQuote && message->quote_status == 1) {
        BasicTool::showAlertWarn(
            LanguageManager::sharedManager().localizedString(QStringLiteral("chat_quote_original_revoked")), this);
        return;
    }
    const int type = clickedTheQuote ? message->quote_type : message->msgType;
    const QString content = clickedTheQuote ? message->quote_content : message->text;
    switch (type) {
    case Text:
        if (clickedTheQuote && !content.isEmpty())
            BasicTool::showAlert(
                LanguageManager::sharedManager().localizedString(QStringLiteral("chat_quoted_content")),
                quotedTextHtml(content),
                LanguageManager::sharedManager().localizedString(QStringLiteral("general_confirm_btn")), this);
        return;
    case Image:
        showChatImagesBrowser(message, clickedTheQuote);
        return;
    case Voice: {
        if (!clickedTheQuote) {
            if (openers_.playVoice)
                openers_.playVoice(message);
            return;
        }
        const CVXMessage::Ptr quoted = quotedMessageOf(*message);
        if (!quoted || quoted->msgType != Voice) {
            BasicTool::showAlertWarn(
                LanguageManager::sharedManager().localizedString(QStringLiteral("chat_quote_voice_missing")), this);
            return;
        }
        if (openers_.playVoice)
            openers_.playVoice(quoted);
        return;
    }
    case File: {
        const auto file = FileMeta::fromJSON(content);
        // A peer's name is used only as a plain name inside the files folder.
        if (!file || SafeFileName::baseName(file->fileName) != file->fileName)
            return;
        automaticallyScrollsToMostRecentMessage_ignoreOnce = true;
        ViewControllerFactory::goBigFileViewerController(navigationController(), file->fileName,
            ReceivedFileHelper::getReceivedFileSavedDir(), file->fileMd5, file->fileLength, true);
        return;
    }
    case ShortVideo: {
        const auto video = FileMeta::fromJSON(content);
        if (!video)
            return;
        const int duration = TimeTool::getDurationFromVoiceFileName(video->fileName);
        if (duration < 1) {
            BasicTool::showAlertWarn(
                LanguageManager::sharedManager().localizedString(QStringLiteral("chat_short_video_bad_meta")), this);
            return;
        }
        const int rows = messagesModel()->rowCount();
        automaticallyScrollsToMostRecentMessage_ignoreOnce = !(rows > 0 && isCellVisible(rows - 1));
        const QString path = SafeFileName::pathIn(ReceivedShortVideoHelper::getReceivedFileSavedDir(), video->fileName);
        if (!path.isEmpty() && QFileInfo::exists(path))
            ViewControllerFactory::goShortVideoPlayerViewController_fromFile(navigationController(), duration, path);
        else
            ViewControllerFactory::goShortVideoPlayerViewController_fromUrl(navigationController(), duration,
                ReceivedShortVideoHelper::getShortVideoDownloadURL(video->fileName, video->fileMd5));
        return;
    }
    case Card: {
        const auto card = ContactMeta::fromJSON(content);
        if (!card || card->uid.isEmpty())
            return;
        automaticallyScrollsToMostRecentMessage_ignoreOnce = true;
        if (card->type != 0)
            ViewControllerFactory::goJoinGroupViewController(
                navigationController(), QRCodeScheme::constructJoinGroupCodeSubStr(card->uid, message->senderId), 1);
        else
            QueryFriendInfoAsync::gotoWatchUserInfo(card->uid, nullptr, navigationController(), view(), this);
        return;
    }
    case Location: {
        const auto place = LocationMeta::fromJSON(content);
        if (!place)
            return;
        automaticallyScrollsToMostRecentMessage_ignoreOnce = true;
        ViewControllerFactory::goViewLocationViewController(navigationController(), *place);
        return;
    }
    case RedPacket:
        if (openers_.openRedPacket)
            openers_.openRedPacket(message);
        return;
    default:
        return;
    }
}
