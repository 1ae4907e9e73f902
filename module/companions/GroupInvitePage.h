#pragma once
// One group as an invitation: the headline card, the group's name and
// picture, and the QR code the host renders from the group's join link; the
// poster (those three cards) saved to the album, the share and forward
// menu, and joining or entering the group. The customer service group
// ("0000000386") reads its own texts. Everything shown comes from the host's
// "getGroupQRInfo" on "com.oru.chat/groupqr". Widgets "groupQr.<widget>",
// the menu "groupQr.menu.*".
#include "CompanionPage.h"

#include <QByteArray>
#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace companions {

struct GroupInviteCard {
    QString groupId, groupName, groupNotice, avatarUrl, sharedByName;
    int memberCount = 0;
    bool joined = false;
    QByteArray qrImage; // PNG; empty when the host sent none

    // The host's reply; none when its QR text is not valid Base64.
    static std::optional<GroupInviteCard> fromReply(const QVariant& reply);
};

class GroupInvitePage : public CompanionPage {
public:
    static inline const QString kServiceGroupId = QStringLiteral("0000000386");

    explicit GroupInvitePage(QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    bool isJoining() const { return joining_; }
    bool isSaving() const { return saving_; }
    std::optional<QString> loadError() const { return loadError_; }
    const GroupInviteCard& card() const { return card_; }
    bool isServiceGroup() const { return card_.groupId == kServiceGroupId; }
    const QStringList& toasts() const { return toasts_; }
    // The part of the screen saved as the poster.
    QWidget* posterBoundary() const { return poster_; }
    QCoro::Task<void> showMoreMenu();

    // Saves what the boundary shows, at three pixels a point, to the album.
    static bool savePoster(QWidget* boundary);

protected:
    void onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply) override;
    void retranslate() override;
    void paintEvent(QPaintEvent* event) override;
    void handleBack() override;

private:
    QString t(const char* key) const;
    QCoro::Task<void> loadInfo();
    QCoro::Task<void> handleJoinOrOpen();
    void savePosterNow();
    void showToast(const QString& text, bool success);
    void refresh();

    GroupInviteCard card_;
    bool loading_ = true, joining_ = false, saving_ = false;
    std::optional<QString> loadError_;
    QStringList toasts_;

    QStackedLayout* stack_ = nullptr;
    QWidget *spinner_ = nullptr, *error_ = nullptr, *content_ = nullptr, *poster_ = nullptr;
    QPushButton *more_ = nullptr, *retry_ = nullptr, *save_ = nullptr, *join_ = nullptr;
    QWidget* joinSpinner_ = nullptr; // in the join button while joining
    QLabel *pageTitle_ = nullptr, *status_ = nullptr, *headline_ = nullptr, *notice_ = nullptr, *idLine_ = nullptr,
           *name_ = nullptr, *inviter_ = nullptr, *qr_ = nullptr, *caption_ = nullptr, *errorTitle_ = nullptr,
           *errorHint_ = nullptr;
    QWidget* avatarHolder_ = nullptr;
};

} // namespace companions
