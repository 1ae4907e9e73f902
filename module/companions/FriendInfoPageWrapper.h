#pragma once
// The home of the friend information engine: asks the host for the user and
// the remark, shows a spinner meanwhile, then the friend information page
// (a fresh one per load), and holds the actions that go to the host. Channel
// "com.oru.chat/friendinfo"; widgets "friendInfoWrapper.<widget>".
#include "CompanionPage.h"

class QStackedLayout;

namespace companions {

class FriendInfoPage;

struct FriendBasics {
    QString friendId, nickname, remark, avatarUrl, whatsUp;
};

class FriendInfoPageWrapper : public CompanionPage {
public:
    explicit FriendInfoPageWrapper(QWidget* parent = nullptr);
    bool isLoading() const { return loading_; }
    FriendInfoPage* page() const { return page_; }

protected:
    void onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply) override;
    void retranslate() override { }
    void handleBack() override;

private:
    QCoro::Task<void> loadFriendInfo();
    void action(const QString& method, const QString& failurePrefix);
    void showPage();

    QStackedLayout* stack_ = nullptr;
    QWidget* spinner_ = nullptr;
    FriendInfoPage* page_ = nullptr;
    FriendBasics basics_;
    bool loading_ = true;
};

} // namespace companions
