#pragma once
// The screen on which the local user writes a short greeting (at most 100
// characters) and sends a friend request to one user, and the rule for
// sending one, shared by every place that sends one: never to oneself, never
// to a friend, within the friend limit (0 or less: no limit), then the
// request goes out as an IM command. A refusal is shown as an alert and
// reported to refused with its text; so is a request that did not reach the
// server (the IM core could not take it, or gave up on it after its resends).
// complete runs once the server acknowledged the request, which may be many
// seconds later; the send button is busy until then. The answer of the user
// asked arrives later as IM commands. Main thread.
//
// Widgets: "friendReqSend.avatar", "friendReqSend.nickname", "friendReqSend.uid",
// "friendReqSend.greeting" (LimitedTextView), "friendReqSend.send".
#include "ui/ViewController.h"

#include <QString>
#include <functional>
#include <memory>

class LimitedTextView;
class QLabel;
class QPushButton;
class QWidget;
class UserEntity;

class FriendReqSendViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr int kGreetingLimit = 100;

    explicit FriendReqSendViewController(std::shared_ptr<UserEntity> friendInfo, QObject* parent = nullptr);

    // Routes the router's "FriendReqSendViewController" entry to this screen.
    static void install();

    static void sendAddFriendRequest(const QString& uid, const QString& nickname, int maxFriend, const QString& say,
        QWidget* view, std::function<void()> complete, std::function<void(const QString& reason)> refused = {});

    void doSendRequest();
    void fingerTappedUserAvatar();

protected:
    void viewDidLoad() override;

private:
    void initGUI();
    void loadAvatar();

    std::shared_ptr<UserEntity> friendInfoForInit_;
    QLabel* imgAvadar_ = nullptr;
    LimitedTextView* editContent_ = nullptr;
    QPushButton* btnSend_ = nullptr;
};
