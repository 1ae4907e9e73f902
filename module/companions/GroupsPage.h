#pragma once
// The groups the user belongs to: a tap opens the group's chat, or in the
// selection mode picks the group; "+" and the empty state's button ask for
// group creation. Channel "com.oru.chat/groups"; widgets "groups.<widget>".
#include "CompanionPage.h"

namespace companions {

class CompanionListView;

struct GroupItem {
    QString id, name, avatarUrl, memberCount, createTime;
    bool isOwner = false, isMuted = false;
    static GroupItem fromMap(const QVariantMap& map);
};

class GroupsPage : public CompanionPage {
public:
    explicit GroupsPage(QWidget* parent = nullptr);
    bool isLoading() const { return loading_; }
    bool isSelectionMode() const { return context_.selectionMode; }

protected:
    void onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply) override;
    void retranslate() override;

private:
    QCoro::Task<void> loadGroups();
    void refresh();

    CompanionListView* list_ = nullptr;
    QPushButton* add_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel *emptyTitle_ = nullptr, *emptyText_ = nullptr;
    QPushButton* emptyCreate_ = nullptr;
    QList<GroupItem> groups_;
    bool loading_ = true;
    bool hintRow_ = false;
};

} // namespace companions
