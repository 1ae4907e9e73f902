#pragma once
// Finds one user by id or e-mail address through the host and sends that
// user a friend request with an optional message. Channel
// "com.oru.chat/addfriend"; widgets "addFriend.<widget>", the add dialog
// "addFriend.dialog.<widget>".
#include "CompanionPage.h"

#include <optional>

class QLineEdit;
class QStackedLayout;

namespace companions {

class CachedAvatar;

struct UserResult {
    QString userId, nickname, avatarUrl, whatsUp;
    bool isFriend = false, isSelf = false, isRequested = false;
    // The searcher's own name, which the host adds to its reply for the greeting.
    QString selfNickname;
    static UserResult fromMap(const QVariantMap& map);
    UserResult copyWithRequested() const;
    // Which tip the card shows: "friend", "pending", "self", or "" for the add button.
    QString tip() const;
};

class AddFriendPage : public CompanionPage {
public:
    explicit AddFriendPage(QWidget* parent = nullptr);
    // "hint", "searching", "error" or "result".
    QString state() const;
    const std::optional<UserResult>& result() const { return result_; }
    QStringList messages() const { return messages_; }

protected:
    void onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply) override;
    void retranslate() override;
    void onShownAgain() override;

private:
    QCoro::Task<void> doSearch();
    QCoro::Task<void> showAddDialog();
    QCoro::Task<void> refreshPending();
    void refresh();

    QLineEdit* search_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QWidget *hint_ = nullptr, *error_ = nullptr, *card_ = nullptr, *spinner_ = nullptr;
    QLabel *hintTitle_ = nullptr, *hintText_ = nullptr, *errorText_ = nullptr, *name_ = nullptr, *id_ = nullptr,
           *whatsUp_ = nullptr, *tip_ = nullptr;
    QPushButton *searchButton_ = nullptr, *again_ = nullptr, *add_ = nullptr;
    CachedAvatar* avatar_ = nullptr;
    std::optional<UserResult> result_;
    std::optional<QString> error_text_;
    bool searching_ = false;
    bool pendingLookup_ = false, pendingLookupAgain_ = false;
    QString sendingTo_; // the user whose request the host has not answered yet
    QStringList messages_;
};

} // namespace companions
