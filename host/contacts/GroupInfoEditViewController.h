#pragma once
// Edits one field of a group and saves it on the IM server: the group name
// (owner), my nickname in the group (every member) or the notice (owner; a
// saved notice may be announced to the group). Only a save the server
// confirmed writes into the group record it was given, which the caller and
// the group store share; nothing goes to the local database here. Main thread
// only; REST completions hold the screen weakly.
//
// Widgets: "groupInfoEdit.name", "groupInfoEdit.nickname" (line edits),
// "groupInfoEdit.notice" (LimitedTextView), "groupInfoEdit.noticeEditor" (the
// who-changed line with ".avatar", ".name", ".time"); the save button is the
// navigation bar's right button.
#include "contacts/GroupInfoEditRules.h"
#include "contacts/SaveInFlight.h"
#include "im/rest/HttpRestHelper.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>

class GroupEntity;
class LimitedTextView;
class QLabel;
class QLineEdit;

class GroupInfoEditViewController : public ViewController {
    Q_OBJECT
public:
    GroupInfoEditViewController(int changeType, std::shared_ptr<GroupEntity> groupInfo, QObject* parent = nullptr);

    // Routes the router's "GroupInfoEditViewController" entry to this screen.
    static void install();

    int changeType() const { return changeType_; }
    bool canSave() const { return canSave_; }
    void doSave();

protected:
    void viewDidLoad() override;

private:
    void initGUI();
    QWidget* buildLineLayout(const QString& name, const QString& text, QLineEdit** field);
    QWidget* buildNoticeLayout();
    void doSaveForGroupName();
    void doSaveForNicknameInGroup();
    void doSaveForNotice();
    // The completion of a save the server confirms with "1": apply, then the
    // success hint and back; anything else: the failure alert.
    HttpRestHelper::TextDone confirmedSave(std::function<void()> apply);
    void askToAnnounce(const QString& notice);
    void showSucessHintAndBack();
    void showSaveFailed(const QString& key);
    void doBack(bool animated);
    void showSaveButton(bool busy);

    int changeType_;
    std::shared_ptr<GroupEntity> groupInfo_;
    bool canSave_ = false;
    QLineEdit* editGname_ = nullptr;
    QLineEdit* editMyNicknameInGroup_ = nullptr;
    LimitedTextView* editNotice_ = nullptr;
    QWidget* layoutOfNoticeEditUserInfo_ = nullptr;
    QLabel* viewNoticeEditAvatar_ = nullptr;
    SaveInFlight saving_ { [this](bool busy) { showSaveButton(busy); } };
};
