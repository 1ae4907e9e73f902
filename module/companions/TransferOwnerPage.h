#pragma once
// The owner of a group picks the member who becomes the new owner, confirms
// it in a dialog, and the host transfers the ownership. Channel
// "com.oru.chat/transferowner"; widgets "transferOwner.<widget>", the dialog
// "transferOwner.dialog.<widget>".
#include "CompanionPage.h"
#include "GroupMember.h"

class QLineEdit;

namespace companions {

class CompanionListView;

class TransferOwnerPage : public CompanionPage {
public:
    explicit TransferOwnerPage(QWidget* parent = nullptr);
    const std::optional<QString>& chosen() const { return chosen_; }
    bool isSubmitting() const { return submitting_; }
    QStringList messages() const { return messages_; }

protected:
    void retranslate() override;
    void onShownAgain() override;

private:
    QCoro::Task<void> loadMembers();
    QCoro::Task<void> confirm();
    void refresh();

    QLineEdit* search_ = nullptr;
    CompanionListView* list_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QList<GroupMember> members_, shown_;
    std::optional<QString> chosen_;
    bool loading_ = true;
    bool failed_ = false; // the last member list could not be read
    bool submitting_ = false;
    QStringList messages_;
};

} // namespace companions
