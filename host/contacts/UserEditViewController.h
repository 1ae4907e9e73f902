#pragma once
// Changes one field of the local user's profile: password, nickname, sex,
// what's-up text or other caption, chosen by the change type. Each save goes
// to the IM server first; only a confirmed save ("1") changes the local user
// record, and the screen then closes. Passwords are never kept beyond the
// boxes and never logged. Main thread only; completions hold the screen weakly.
//
// Widgets: "userEdit.nickname", "userEdit.sexMan", "userEdit.sexWoman",
// "userEdit.whatsUp", "userEdit.otherCaption" (LimitedTextView),
// "userEdit.oldPassword", "userEdit.newPassword", "userEdit.confirmPassword",
// "userEdit.forgotPassword"; the screen's view "userEdit.page"; the save button
// is the navigation bar's right one.
// A tap on the screen outside its controls ends editing; a downward swipe
// puts away the keyboard of the nickname, what's-up and caption boxes.
#include "contacts/SaveInFlight.h"
#include "contacts/UserEditRules.h"
#include "im/rest/HttpRestHelper.h"
#include "ui/ViewController.h"

#include <QPoint>
#include <QPointer>
#include <functional>
#include <optional>

class LimitedTextView;
class QAbstractButton;
class QLineEdit;
class QPushButton;
class UserEntity;

class UserEditViewController : public ViewController {
    Q_OBJECT
public:
    explicit UserEditViewController(int changeType, QObject* parent = nullptr);

    // Routes the router's "UserEditViewController" entry to this screen.
    static void install();

    int changeType() const { return changeType_; }
    void doSave();
    void clickSexCondition(QPushButton* button);

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initGUI();
    QWidget* buildPasswordLayout();
    QWidget* buildSexLayout(const UserEntity& me);
    QLineEdit* addLine(QWidget* parent, const QString& name, const QString& placeholder);
    LimitedTextView* addTextBox(
        QWidget* parent, const QString& name, const QString& placeholderKey, int limit, const QString& value);
    void doSaveForChangepassword();
    void doSaveForNickname();
    void doSaveForSex();
    void doSaveForText(LimitedTextView* box, const QString& stored,
        const std::function<void(UserEntity&, const QString&)>& apply, bool whatsUp);
    // Sends a nickname and sex pair; on "1" applies it to the local record.
    void submitBaseInfo(const QString& nick, const QString& sex);
    HttpRestHelper::TextDone confirmedSave(std::function<void()> apply);
    void showInfo(const QString& key);
    // The toast of a confirmed save, and the screen closed if it is still there.
    static void savedAndBack(const QPointer<UserEditViewController>& screen);
    void doBack();
    void showSaveButton(bool busy);

    static constexpr int kTapSlop = 10;
    static constexpr int kSwipeDistance = 40;

    int changeType_;
    std::optional<QPoint> pressedAt_;
    QLineEdit* editNickname_ = nullptr;
    QPushButton* btnSexMan_ = nullptr;
    QPushButton* btnSexWoman_ = nullptr;
    QPushButton* currentSex_ = nullptr;
    LimitedTextView* editWhatsup_ = nullptr;
    LimitedTextView* editOtherCaption_ = nullptr;
    QLineEdit* editOldPsw_ = nullptr;
    QLineEdit* editNewPsw_ = nullptr;
    QLineEdit* editConfirmPsw_ = nullptr;
    SaveInFlight saving_ { [this](bool busy) { showSaveButton(busy); } };
};
