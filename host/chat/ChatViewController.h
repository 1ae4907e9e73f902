#pragma once
// The one-to-one chat with a friend: binds the friend's message list of the
// message provider, draws its own title bar (back, title, info), shows both
// avatars, tells the IM core which chat is on screen and clears the chat's
// unread number when shown. Follows a changed remark and closes when the
// friend is blocked. Widgets: "chat.navBar", "chat.back", "chat.title",
// "chat.info". Installed in the router as "ChatViewController".
#include "chat/ChatRootViewController.h"
#include "chat/chat_root/ChatAvatarCache.h"

#include <QPointer>

class ChatMoreTargets;
class QLabel;

class ChatViewController : public ChatRootViewController {
    Q_OBJECT
public:
    ChatViewController(const QString& uid, const QString& nickname, QObject* parent = nullptr);
    ~ChatViewController() override;

    // Installs the maker of this screen in the router.
    static void install();

    QLabel* titleLabel() const { return titleLabel_; }
    // The more panel's red-packet picture: a red tile, a gold coin, a yen sign.
    static QImage createRedPacketIcon();
    // Opens the red packets' send sheet for this friend.
    void openRedPacketSend();
    // Posts a paid packet's message text into the friend's chat (nothing for
    // an empty text), also when the chat screen has been closed meanwhile.
    static void addRedPacketMessageToList(
        const QString& toId, const QString& toName, const QString& packetJson, QPointer<ChatViewController> chat);
    QImage outgoingAvatarImage() const { return avatars_.outgoing(); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void deallocImpl() override;
    QImage avatarImageFor(const CVXMessage& message) const override;

private:
    void setupCustomNavBar();
    void initToFriend();
    void initAvatarImage();
    void initMoreContentView();
    void didSelecteMoreMenuItem(int actionId);
    void customNavBackTapped(bool animated);
    void customNavFriendInfoTapped();

    QWidget* navBar_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    mutable ChatAvatarCache avatars_;
    std::unique_ptr<ChatMoreTargets> moreTargets_;
};
