#pragma once
// What a chat screen does after "撤回" or "删除" in a message's menu: a revoke
// goes to the revoke manager (which holds the one rule of who may revoke what
// and sends the command) with the revoking progress shown until the command is
// acknowledged; a delete shows the bottom sheet (for me, and for an own message
// for everyone), sends the delete-for-everyone command when asked and removes
// the message locally, keeping the recent-chats row and the time labels right.
// Owned by the chat screen; main thread.
#include "app/LanguageManager.h"
#include "chat/chat_root/revoke/MessageRevokingProgess.h"
#include "im/store/CVXMessage.h"
#include "ui/ProgressHUD.h"

#include <QObject>
#include <QPointer>
#include <memory>

class ChatRootViewController;
class QColor;
class QImage;
class QPushButton;
class QRect;
class QWidget;

class ChatMessageRemoval : public QObject {
    Q_OBJECT
public:
    static QString kNoMessage()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_revoke_no_message"));
    }
    static QString kSheetTitle()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_delete_sheet_title"));
    }
    static QString kDeleteMe()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_delete_for_me"));
    }
    static QString kDeleteAll()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_delete_for_all"));
    }
    static QString kCancel()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel"));
    }
    static constexpr double kOwnCardHeight = 155;
    static constexpr double kOtherCardHeight = 98.5;

    explicit ChatMessageRemoval(ChatRootViewController& screen);
    ~ChatMessageRemoval() override;

    // By the screen's chat type; other types do nothing.
    void doMessageRevokeImpl(const CVXMessage::Ptr& message);
    void doMessageDeleteImpl(const CVXMessage::Ptr& message);

    void processMessageRevoke(int chatType, const CVXMessage::Ptr& message, const QString& toId, const QString& toName);
    void showMessageRevokingProgess(const QString& fp);
    void hideMessageRevokingProgess(const QString& fp);
    MessageRevokingProgess* messageRevokingDialogProgess() const { return progress_.get(); }
    // The revoke manager's notice that a command was acknowledged.
    void revokeCMDRecievedComplete(const QString& fpForRevokeCMD, const QString& fpForRMessage);

    // The sheet on the screen's window (none when the screen is not in one).
    // Widgets: "chat.deleteSheet" (the backdrop; a tap closes), with
    // "chat.deleteSheet.card", "chat.deleteSheet.me", "chat.deleteSheet.all"
    // (own messages only) and "chat.deleteSheet.cancel".
    void processMessageDelete(int chatType, const CVXMessage::Ptr& message, const QString& forId);
    // The sheet slides up from below the bottom edge in 0.3 s (ease-out)
    // while its backdrop darkens, and closes the same way down in 0.25 s
    // (ease-in); it is gone only once closed. The move is a child of the
    // sheet ("chat.deleteSheet.animation").
    QWidget* deleteSheet() const { return sheet_; }
    void dismissDeleteSheet();
    // One sheet button: the title in its colour, 17 points (bold when
    // asked), clear, a faint black while pressed.
    static QPushButton* createDeleteSheetButton(
        const QString& title, const QColor& color, const QRect& frame, bool bold);
    // A 1 by 1 picture of the colour (a button's pressed background).
    static QImage deleteSheetImageWithColor(const QColor& color);
    // The sheet's two delete buttons: what they carry names the message.
    void deleteSheetDeleteMeTapped(QPushButton* button);
    void deleteSheetDeleteAllTapped(QPushButton* button);
    // Sends the command that deletes the message everywhere; sent is told
    // whether it left (a command that was not sent has been reported by the
    // sender). A message without a fingerprint has no command: it counts as sent.
    void doDeleteForAll(
        int chatType, const CVXMessage::Ptr& message, const QString& forId, std::function<void(bool)> sent = {});
    void processMessageDeleteImpl(int chatType, const QString& fp, const QString& forId);

private:
    void animateDeleteSheet(bool show);

    ChatRootViewController& screen_;
    std::unique_ptr<MessageRevokingProgess> progress_;
    QPointer<QWidget> sheet_;
};
