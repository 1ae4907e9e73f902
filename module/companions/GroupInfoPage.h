#pragma once
// One group shown to one of its members: the member grid (paged, expandable,
// with the owner's delete mode and the removal dialog), then the group's
// settings (name and QR code, notice, own nickname and the switches), the
// owner, the chat history and the closing actions (transfer and disband for
// the owner, leave for everyone else). The decisions live in GroupInfoState;
// this page draws them and talks to the host on "com.oru.chat/groupinfo".
// Widgets "groupInfo.<widget>"; dialogs "groupInfo.<dialog>.*".
#include "CompanionPage.h"
#include "GroupInfoState.h"
#include "kit/ElidedLabel.h"

#include <functional>

class QAbstractButton;
class QLabel;
class QPushButton;
class QScrollArea;

namespace companions {

class CachedAvatar;
class GroupMemberGrid;

class GroupInfoPage : public CompanionPage {
public:
    GroupInfoPage(GroupInfoValues values, std::function<void()> onBack, QWidget* parent = nullptr);

    const GroupInfoState& state() const { return state_; }
    GroupMemberGrid* grid() const { return grid_; }
    // The toasts shown, oldest first.
    const QStringList& toasts() const { return toasts_; }
    // The notice as the card shows it (at most four lines, then an ellipsis).
    QString shownNotice() const;

protected:
    void onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply) override;
    void retranslate() override;
    void handleBack() override;

private:
    QVariantMap groupArgs(const QString& key = {}, const QVariant& value = {}) const;
    QString t(const char* key) const;
    void showToast(const QString& text);
    // Whether the host did it; a refusal is said with the text of failedKey.
    bool doneOrSay(const veneer::MethodResponse& r, const char* failedKey);

    // Members.
    QCoro::Task<void> loadGroupMembers();
    QCoro::Task<void> loadMoreMembers();
    QCoro::Task<void> reloadGroupInfo();
    void onCellTapped(int row);
    void onCellLongPressed(int row);
    void onExpandTapped();
    void enterDeleteMode();
    void viewMemberInfo(const GroupMember& member);
    QCoro::Task<void> deleteMember(GroupMember member);

    // Settings and actions.
    QCoro::Task<void> editGroupName();
    QCoro::Task<void> editGroupNotice();
    QCoro::Task<void> editMyNickname();
    QCoro::Task<void> toggle(QString method, QString key, bool value, bool GroupInfoValues::* field);
    QCoro::Task<void> clearHistory();
    // Disbanding or leaving: asks, sends, then runs the back action.
    QCoro::Task<void> confirmThenEnd(QString dialog, QString title, QString content, QString confirm, QString method);
    // The saved text, trimmed; none when cancelled or blank.
    QCoro::Task<std::optional<QString>> showEditDialog(QString name, QString title, QString text);
    QCoro::Task<bool> showConfirmDialog(
        QString name, QString title, QString content, QString confirm, bool destructive);

    void refresh();

    GroupInfoState state_;
    bool membersFailed_ = false; // the last member list could not be read
    std::function<void()> onBack_;
    QStringList toasts_;

    QScrollArea* scroll_ = nullptr;
    QPushButton* done_ = nullptr;
    GroupMemberGrid* grid_ = nullptr;
    QWidget* expandLine_ = nullptr;
    QPushButton* expand_ = nullptr;
    QLabel *basicLabel_ = nullptr, *noticeLabel_ = nullptr, *historyLabel_ = nullptr, *ownerActionsLabel_ = nullptr;
    kit::ElidedLabel *nameValue_ = nullptr, *nicknameValue_ = nullptr;
    QLabel *nameTitle_ = nullptr, *qrTitle_ = nullptr, *notice_ = nullptr, *noticeChevron_ = nullptr,
           *nicknameTitle_ = nullptr, *ownerTitle_ = nullptr, *ownerName_ = nullptr, *ownerInitial_ = nullptr,
           *searchTitle_ = nullptr, *clearTitle_ = nullptr, *transferTitle_ = nullptr, *disbandTitle_ = nullptr,
           *leaveTitle_ = nullptr;
    QLabel *showNickTitle_ = nullptr, *muteTitle_ = nullptr, *pinTitle_ = nullptr, *noAddFriendTitle_ = nullptr;
    QAbstractButton *showNick_ = nullptr, *mute_ = nullptr, *pin_ = nullptr, *noAddFriend_ = nullptr;
    QWidget *noAddFriendRow_ = nullptr, *ownerActions_ = nullptr, *leaveCard_ = nullptr;
    CachedAvatar* ownerAvatar_ = nullptr;
};

} // namespace companions
