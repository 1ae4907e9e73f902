#pragma once
// A group member picks friends to invite into the group: friends already in
// it are marked and cannot be picked; the picked ones go to the host in the
// order they were picked. Channel "com.oru.chat/memberselect"; widgets
// "memberSelect.<widget>", the picked strip's avatars "memberSelect.picked<i>".
#include "CompanionPage.h"
#include "OrderedSelection.h"

class QLineEdit;
class QHBoxLayout;

namespace companions {

class CompanionListView;

struct InviteFriend {
    QString userId, nickname, remark, avatarUrl;
    bool isInGroup = false;
    static InviteFriend fromJson(const QVariantMap& map);
    // Not in the group first, then by nickname in code-unit order.
    static void sort(QList<InviteFriend>& friends);
    // Trimmed and lower-cased text over the nickname (lower-cased) and the user id (as it is).
    static QList<InviteFriend> search(const QList<InviteFriend>& friends, const QString& text);
};

class MemberSelectPage : public CompanionPage {
public:
    explicit MemberSelectPage(QWidget* parent = nullptr);
    const OrderedSelection& selection() const { return selection_; }
    bool isSending() const { return sending_; }
    QStringList messages() const { return messages_; }

protected:
    void retranslate() override;
    void onShownAgain() override;

private:
    QCoro::Task<void> loadFriendList();
    QCoro::Task<void> confirmInvite();
    void toggle(const InviteFriend& f);
    void refresh();

    QLineEdit* search_ = nullptr;
    CompanionListView* list_ = nullptr;
    QPushButton *topConfirm_ = nullptr, *invite_ = nullptr;
    QWidget* bottom_ = nullptr;
    QWidget* strip_ = nullptr;
    QHBoxLayout* stripRow_ = nullptr;
    QList<InviteFriend> friends_, shown_;
    OrderedSelection selection_;
    QString title_text_;
    bool loading_ = true;
    bool failed_ = false; // the last list could not be read
    bool sending_ = false;
    QStringList messages_;
};

} // namespace companions
