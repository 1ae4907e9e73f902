#pragma once
// What the user notes about one friend: a remark shown instead of the
// nickname, a mobile number and a longer description. Saved at the IM server
// first; only its confirmation changes the roster entry, the friend's
// recent-chat title and the screens that listen for remark changes. The save
// button is enabled exactly while an input differs from what is stored.
// Main thread. Widgets: "remarkEdit.remark", "remarkEdit.remarkCount",
// "remarkEdit.mobile", "remarkEdit.mobileCount", "remarkEdit.desc",
// "remarkEdit.descCount"; the save button is the bar's right button.
#include "screens/CommonViewController.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class UserEntity;

class FriendRemarkEditViewController : public CommonViewController {
    Q_OBJECT
public:
    explicit FriendRemarkEditViewController(const QString& friendUidForInit, QObject* parent = nullptr);

    static void install();

    bool contentHasChanged() const;
    bool isSaveEnabled() const { return saveEnabled_; }
    void doSave();

protected:
    void viewDidLoad() override;

private:
    void initGUI();
    void initData();
    void refreshToView(const std::shared_ptr<UserEntity>& entry);
    void textFieldDidChange(QLineEdit* field);
    void textViewDidChange();
    void setOkButtonForChanged();
    void setOkButtonEnable(bool enabled);

    QString friendUidForInit_;
    std::shared_ptr<UserEntity> friendInfo_;
    bool saveEnabled_ = false;
    QLineEdit* editRemark_ = nullptr;
    QLabel* viewRemarkLengthCount_ = nullptr;
    QLineEdit* editMobileNum_ = nullptr;
    QLabel* viewMobileNumLengthCount_ = nullptr;
    QPlainTextEdit* editMoreDesc_ = nullptr;
    QLabel* viewMoreDescLengthCount_ = nullptr;
};
