#pragma once
// The chat with a user who is not a friend (a stranger): binds the guest's
// message list, draws the title bar (info opens the hosted chat info), a hint
// that strangers cannot call or exchange gifts with an add-friend button, the
// more panel without red packets, the guest's avatar from the stranger entry of
// the recent chats, the stranger markers of the IM core, and closes when the
// guest is blocked. Widgets: the title bar's, "chat.hintStrip",
// "chat.addFriend". Installed in the router as "TempChatViewController".
#include "app/LanguageManager.h"
#include "chat/ChatRootViewController.h"
#include "chat/chat_root/ChatAvatarCache.h"

class ChatMoreTargets;
class QLabel;
class QPushButton;

class TempChatViewController : public ChatRootViewController {
    Q_OBJECT
public:
    static QString kHint()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_stranger_hint"));
    }
    static QString kLookupFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_lookup_failed"));
    }
    static QString kNotOpen()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("general_not_open_yet"));
    }

    TempChatViewController(const QString& guestUid, const QString& guestName, int maxFriend, QObject* parent = nullptr);
    ~TempChatViewController() override;

    static void install();

    QLabel* titleLabel() const { return titleLabel_; }
    int tempChatMaxFriendForInit() const { return maxFriend_; }
    // Looks the guest up and opens the friend request with what was found.
    void gotoFriendReqSend();
    void didSelecteMoreMenuItem(int actionId);
    void customNavBackTapped();
    // The hosted chat info of the guest.
    void gotoGuestInfo();
    // The guest was blocked: the screen closes at once.
    void blockUserComplete(const QString& uid);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void deallocImpl() override;
    QImage avatarImageFor(const CVXMessage& message) const override;

private:
    void setupCustomNavBar();
    void initTopExtraView();
    void initToGuest();
    void deInitToGuest();
    void _initMoreContentView();
    void initAvatarImage();

    int maxFriend_ = 0;
    QLabel* titleLabel_ = nullptr;
    mutable ChatAvatarCache avatars_;
    std::unique_ptr<ChatMoreTargets> moreTargets_;
};
