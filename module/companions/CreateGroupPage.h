#pragma once
// Picks friends for a new group and asks the host to create it. One friend
// may come chosen in advance. Channel "com.oru.chat/creategroup"; widgets
// "createGroup.<widget>", the chosen strip's avatars "createGroup.chosen<i>".
#include "CompanionPage.h"
#include "OrderedSelection.h"

class QLineEdit;
class QHBoxLayout;

namespace companions {

class CompanionListView;

struct GroupFriend {
    QString userId, nickname, avatarUrl;
    static GroupFriend fromMap(const QVariantMap& map);
};

class CreateGroupPage : public CompanionPage {
public:
    explicit CreateGroupPage(QWidget* parent = nullptr);
    const OrderedSelection& selection() const { return selection_; }
    bool isCreating() const { return creating_; }
    bool isLoading() const { return loading_; }
    QStringList messages() const { return messages_; }
    // The friends the search shows, in the host's order.
    QList<GroupFriend> filtered() const;

protected:
    void onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply) override;
    void retranslate() override;
    void onShownAgain() override;

private:
    QCoro::Task<void> loadFriends();
    QCoro::Task<void> reloadFromNative();
    QCoro::Task<void> createGroup();
    void toggle(const QString& userId);
    void refresh();

    QLineEdit* search_ = nullptr;
    QLabel* count_ = nullptr;
    QWidget* strip_ = nullptr;
    QHBoxLayout* stripRow_ = nullptr;
    CompanionListView* list_ = nullptr;
    QPushButton* create_ = nullptr;
    QList<GroupFriend> friends_;
    QList<GroupFriend> shown_;
    OrderedSelection selection_;
    bool loading_ = true;
    bool creating_ = false;
    QStringList messages_;
};

} // namespace companions
