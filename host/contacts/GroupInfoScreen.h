#pragma once
// What the two native group information screens share: the group record, the
// owner test, and the actions whose rules are the same on both (edit screens,
// QR code, profiles, the three settings, history, invite, transfer, dismiss
// and quit). Each screen draws itself and answers where it differs. Main
// thread only; completions hold the screen weakly.
#include "app/LanguageManager.h"
#include "contacts/GroupInfoRules.h"
#include "contacts/ViewControllerResultBackDelegate.h"
#include "ui/HostPalette.h"
#include "ui/ViewController.h"

#include <QPointer>
#include <functional>
#include <memory>

class GroupEntity;
class QHBoxLayout;
class QLabel;

class GroupInfoScreen : public ViewController, public ViewControllerResultBackDelegate {
    Q_OBJECT
public:
    explicit GroupInfoScreen(std::shared_ptr<GroupEntity> group, QObject* parent = nullptr);

    std::shared_ptr<GroupEntity> groupInfoForInit() const { return groupInfoForInit_; }
    // Evaluated at each use: the owner may change while the screen shows.
    bool localUserIsGroupOwner() const;

    virtual void refreshDatas() = 0;
    // Request codes 1 and 2 (members changed, data: the new count as text or
    // nothing), 3 (data: a new group record) and 4 (the notice was announced:
    // close) with result code kResultOk; other results are ignored.
    void onViewControllerResultBack(int requestCode, int resultCode, const QVariant& data) override;
    void doBack(bool animated);

    void clickGroupName();
    void clickQr();
    void clickNickNameInGroup();
    void clickNotice();
    void clickOwnerName();
    void switchMsgTone();
    void switchAlwysTop();
    // The shown control already holds the new value when this runs.
    void switchNoAddFriend();
    void clickInvite();
    void clickSearhHistory();
    void clickClearHistory();
    void clickTransferGroup();
    void clickDismissGroup();
    void clickExitGroup();

protected:
    virtual GroupInfoRules::Version version() const = 0;
    virtual QString clearHistoryCancelTitle() const;
    // After a result that may have changed the member count.
    virtual void memberCountChanged() { refreshDatas(); }
    virtual void refreshMsgToneImage() = 0;
    virtual void refreshAlwaysTopImage() = 0;
    // Shows v on the no-add-friend control (after a refused change).
    virtual void showNoAddFriend(bool v) = 0;

    // An action sheet with a title, a cancel button and one destructive
    // button; onConfirm runs only for the destructive one.
    void confirm(const QString& title, const QString& destructive, std::function<void()> onConfirm,
        const QString& cancel = LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel")));
    static void showToast(const QString& text);

    static inline const QString kRowTitleStyle = hostpalette::sheet(QStringLiteral("font-size: 16px; color: @grey11;"));
    static QWidget* createDivider(QWidget* parent);
    // Gives row its height and a line layout holding the title (in the given
    // style) and a stretch; the caller adds the right-hand side.
    static QHBoxLayout* titledRow(QWidget* row, const QString& title, int height, int margin, const QString& style);
    // A white rounded card with an empty column layout.
    static QWidget* createCard(QWidget* parent);
    // The notice card: the title "群公告" over the grey notice label (made
    // into *value, at most maxLines lines high; 0: no limit); a tap anywhere
    // on it runs clickNotice.
    QWidget* createNoticeCard(QWidget* parent, const QString& name, QLabel** value, int maxLines);
    // Title on the left, an optional grey value label (made when targetView
    // is given, named name + ".value") and an arrow on the right.
    static QWidget* createArrowRow(
        QWidget* parent, const QString& title, QLabel** targetView, const QString& name, std::function<void()> onTap);

    std::shared_ptr<GroupEntity> groupInfoForInit_;

private:
    static void afterLeaving(
        const QPointer<GroupInfoScreen>& screen, const QString& gid, const GroupInfoRules::Answer& answer);
};
