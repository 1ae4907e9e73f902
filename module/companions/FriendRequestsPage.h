#pragma once
// "New Friends": the friend requests other users sent, each accepted or
// declined through the host, which keeps them. Channel
// "com.oru.chat/friendrequests"; widgets "friendRequests.<widget>".
#include "CompanionPage.h"

#include <QSet>

namespace companions {

class CompanionListView;

struct RequestItem {
    QString userId, nickname, avatarUrl, message, time;
    bool isUnread = false;
    static RequestItem fromMap(const QVariantMap& map);
};

class FriendRequestsPage : public CompanionPage {
public:
    explicit FriendRequestsPage(QWidget* parent = nullptr);
    const QList<RequestItem>& requests() const { return requests_; }
    bool isLoading() const { return loading_; }
    QStringList messages() const { return messages_; }

protected:
    void onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply) override;
    void retranslate() override;

private:
    QCoro::Task<void> loadRequests();
    QCoro::Task<void> answer(QString userId, bool accept);
    void refresh();

    CompanionListView* list_ = nullptr;
    QList<RequestItem> requests_;
    bool loading_ = true;
    // The last load failed (shown in place of the list when there are no rows).
    bool failed_ = false;
    QSet<QString> answering_; // requests whose answer the host has not confirmed yet
    QStringList messages_;
};

} // namespace companions
