#pragma once
// Edits what the local user notes about a friend (remark name, phone number,
// description) and saves all three at once; warns before unsaved changes are
// thrown away. Pushed by the friend information page on its navigator; its
// texts are Chinese in every language. Widgets "friendRemark.<widget>", the
// leave sheet "friendRemark.leave.*".
#include "CompanionPage.h"

class QLineEdit;
class QPlainTextEdit;

namespace companions {

class FriendRemarkEditPage : public CompanionPage {
public:
    FriendRemarkEditPage(QString friendId, QString nickname, QWidget* parent = nullptr);
    bool isDirty() const { return dirty_; }
    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    QStringList messages() const { return messages_; }
    // A back from the host or the cancel button: leaves when nothing changed or the user agrees.
    QCoro::Task<void> leave();

protected:
    void retranslate() override;
    void handleBack() override;

private:
    QCoro::Task<void> loadRemark();
    QCoro::Task<void> save();
    QCoro::Task<bool> onWillPop();
    void refresh();

    QString friendId_, nickname_;
    QLineEdit *remark_ = nullptr, *phone_ = nullptr;
    QPlainTextEdit* desc_ = nullptr;
    QWidget *form_ = nullptr, *spinner_ = nullptr;
    QPushButton *cancel_ = nullptr, *save_ = nullptr, *clearAll_ = nullptr;
    bool loading_ = true, saving_ = false, dirty_ = false, filling_ = false;
    bool failed_ = false; // the stored values could not be read
    QStringList messages_;
};

} // namespace companions
