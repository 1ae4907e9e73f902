#pragma once
// The full-page variant of a red packet's details, pushed on a navigation
// stack: the sender, the greeting, the total, what the user claimed, the
// packet's state and the claims (RedPacketClaimModel in the page's sizes).
// It reads the status, then the records, once, and reports no status back.
// Its rules differ from the sheet's in redpacketdetail's page functions.
//
// Object names: "redPacketPage.avatar" (the sender's, 60 points round),
// "redPacketPage.sender", ".message", ".total", ".mineTitle",
// ".mine", ".status", ".summary", ".records". Main thread.
#include "redpacket/RedPacketDetailRules.h"
#include "ui/ViewController.h"

class QLabel;
class QListView;
class RedPacketClaimModel;

class RedPacketDetailViewController : public ViewController {
    Q_OBJECT
public:
    static RedPacketDetailViewController* viewControllerWithPacketId(const QString& packetId);

    RedPacketClaimModel* model() const { return model_; }
    // Which picture the sender's avatar shows: the default image's name, the
    // friend's avatar file once loaded, empty before the status is in.
    QString senderAvatarShown() const { return avatarShown_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    explicit RedPacketDetailViewController(const QString& packetId);
    void loadRedPacketDetail();
    void handleStatusResponse(const QString& reply);
    void handleRecordsResponse(const QString& reply);
    void loadSenderAvatar(const QString& senderUid);

    static constexpr int kAvatarSize = 60;

    QString packetId_;
    redpacketdetail::Header header_;
    RedPacketClaimModel* model_;
    QLabel* avatar_ = nullptr;
    QString avatarShown_;
    QLabel* sender_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* mineTitle_ = nullptr;
    QLabel* mine_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* summary_ = nullptr;
    QListView* list_ = nullptr;
};
