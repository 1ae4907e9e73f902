#pragma once
// Picks the group member to mention: a tap reports the member with
// "selectMember" and then asks the host to close; backing out sends
// "cancel". The host sends "reload" each time it shows the page. Channel
// "com.oru.chat/mentionselect"; widgets "mentionSelect.<widget>".
#include "CompanionPage.h"
#include "GroupMember.h"

class QLineEdit;

namespace companions {

class CompanionListView;

class MentionSelectPage : public CompanionPage {
public:
    explicit MentionSelectPage(QWidget* parent = nullptr);
    bool isLoading() const { return loading_; }

protected:
    void onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply) override;
    void handleBack() override;
    void retranslate() override;

private:
    QCoro::Task<void> loadMembers();
    QCoro::Task<void> selectMember(GroupMember member);
    void refresh();

    QLineEdit* search_ = nullptr;
    CompanionListView* list_ = nullptr;
    QList<GroupMember> members_, shown_;
    bool loading_ = true;
    bool failed_ = false; // the last member list could not be read
};

} // namespace companions
