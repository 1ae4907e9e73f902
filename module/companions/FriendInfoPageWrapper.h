#pragma once
// The home of the friend information engine: asks the host for the user and
// the remark, shows a spinner meanwhile, then the friend information page
// (a fresh one per load), and holds the actions that go to the host. Channel
// "com.oru.chat/friendinfo"; widgets "friendInfoWrapper.<widget>".
#include "InfoPageHome.h"

namespace companions {

class FriendInfoPage;

struct FriendBasics {
    QString friendId, nickname, remark, avatarUrl, whatsUp;
};

class FriendInfoPageWrapper : public InfoPageHome {
public:
    explicit FriendInfoPageWrapper(QWidget* parent = nullptr);
    FriendInfoPage* page() const;

protected:
    void onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply) override;
    void handleBack() override;
    QCoro::Task<void> fetch() override;
    QWidget* makePage() override;

private:
    void action(const QString& method, const QString& failurePrefix);

    FriendBasics basics_;
};

} // namespace companions
