#pragma once
// The home of the group information engine: asks the host for the group,
// shows a spinner meanwhile, then the group information page with the values
// held (the defaults when the host failed), a fresh page for each load. Its
// handler answers the host until the page installs its own. Channel
// "com.oru.chat/groupinfo"; widgets "groupInfoWrapper.<widget>".
#include "CompanionPage.h"
#include "GroupInfoState.h"

class QStackedLayout;

namespace companions {

class GroupInfoPage;

class GroupInfoPageWrapper : public CompanionPage {
public:
    explicit GroupInfoPageWrapper(QWidget* parent = nullptr);
    bool isLoading() const { return loading_; }
    GroupInfoPage* page() const { return page_; }
    const GroupInfoValues& values() const { return values_; }

protected:
    void onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply) override;
    void retranslate() override { }
    void handleBack() override;

private:
    QCoro::Task<void> loadGroupInfo();
    void showPage();

    QStackedLayout* stack_ = nullptr;
    QWidget* spinner_ = nullptr;
    GroupInfoPage* page_ = nullptr;
    GroupInfoValues values_;
    bool loading_ = true;
};

} // namespace companions
