#pragma once
// The conversation of a group, the world channel ("-1") included: binds the
// group's message list, titles itself with the member count, shows members'
// avatars and (unless switched off in group info) their nicknames, lets the
// owner revoke any message, mentions a member on a long press on the avatar,
// offers mentions and group red packets in the more panel, and follows
// renames, leaving and dismissal. The world channel has a do-not-disturb bell
// and a hint instead of the info button, no mentions and no red packets.
// Widgets: the title bar's, "chat.groupInfo" or "chat.bell", "chat.hintStrip".
// Installed in the router as "GroupChattingViewController".
#include "app/LanguageManager.h"
#include "chat/ChatRootViewController.h"
#include "chat/chat_root/ChatAvatarCache.h"

#include <QPointer>

class ChatMoreTargets;
class QLabel;
class QPushButton;

class GroupChattingViewController : public ChatRootViewController {
    Q_OBJECT
public:
    static inline const QString kGroupShowNickChanged = QStringLiteral("kGroupShowNickChanged");
    static QString kNotInGroup()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_not_in_group"));
    }

    GroupChattingViewController(const QString& gid, const QString& gname, QObject* parent = nullptr);
    ~GroupChattingViewController() override;

    static void install();

    // The hint strip above a chat's list: the info icon, the text and view1
    // (when given) right of it. The stranger chat uses it too.
    static void attachTopExtraView(ChatRootViewController* screen, const QString& hintText, QWidget* view1);

    bool isWorldChat() const;
    bool isShowNickEnabled() const;
    QLabel* titleLabel() const { return titleLabel_; }
    QPushButton* btnSilentSetup() const { return btnSilentSetup_; }
    // The name, then the member count in parentheses when it is known.
    void updateTitle(const QString& name);
    void gotoDoSetupSilentForBBS();
    void customNavBackTapped();
    // The hosted group info (with a local user); gotoGroupInfo also wants
    // a navigation controller.
    void customNavGroupInfoTapped();
    void gotoGroupInfo();
    // The group was left or dismissed: the screen closes at once.
    void quitOrDismissGroupComplete();
    // A rename's {"gid", "newGroupName"}; alerts when it carries nothing.
    void groupNameChanged(const QVariant& object);
    // Opens the red packets' send sheet for this group; the paid packet is
    // sent to the group, also when this screen has been closed meanwhile.
    // Refused before paying when the user is no longer a member.
    void openGroupRedPacketSend();
    static void sendGroupRedPacket(
        const QString& groupId, const QString& packetJson, QPointer<GroupChattingViewController> chat);
    void didSelecteMoreMenuItem(int actionId);
    // Asks the server for the group's record, then shows its name and count.
    void refreshGroupFromServer();

    bool messageCanBeRevoke(const CVXMessage::Ptr& message) const override;
    // With the member count, as updateTitle gives it.
    void refreshNavTitle() override { updateTitle(toName_); }
    // Members come and go: the title's count follows the server's record.
    void systemNoticeArrived() override { refreshGroupFromServer(); }
    bool handleAvatarLongPressForMessage(const CVXMessage::Ptr& message) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void deallocImpl() override;
    void didTapAvatar(int row) override;
    QImage avatarImageFor(const CVXMessage& message) const override;

private:
    void setupCustomNavBar();
    void initToGroup();
    void deInitToGroup();
    void initAvatarImage();
    void initMoreContentView();
    void refreshMsgToneImage();
    void onShowNickChanged();
    void removeObservers();

    QLabel* titleLabel_ = nullptr;
    QPushButton* btnSilentSetup_ = nullptr;
    mutable ChatAvatarCache avatars_;
    std::unique_ptr<ChatMoreTargets> moreTargets_;
};
