#pragma once
// The home of the group information engine: asks the host for the group,
// shows a spinner meanwhile, then the group information page with the values
// held (the defaults when the host failed), a fresh page for each load. Its
// handler answers the host until the page installs its own. Channel
// "com.oru.chat/groupinfo"; widgets "groupInfoWrapper.<widget>".
#include "GroupInfoState.h"
#include "InfoPageHome.h"

namespace companions {

class GroupInfoPage;

class GroupInfoPageWrapper : public InfoPageHome {
public:
    explicit GroupInfoPageWrapper(QWidget* parent = nullptr);
    GroupInfoPage* page() const;
    const GroupInfoValues& values() const { return values_; }

protected:
    void onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply) override;
    void handleBack() override;
    QCoro::Task<void> fetch() override;
    QWidget* makePage() override;

private:
    GroupInfoValues values_;
};

} // namespace companions
