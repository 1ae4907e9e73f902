#pragma once
// The user picks the chats something is forwarded to (three tabs: recent
// chats, friends, groups; a search over the open tab), then the page names
// each chosen chat to the host in turn under a progress dialog. It never
// learns what is forwarded. The cached engine keeps the page, its lists and
// its choice between openings; "reloadForwardTargets" starts it afresh.
// Channel "com.oru.chat/forwardtarget"; widgets "forwardTarget.<widget>"
// (tabs "tab0".."tab2", the bottom bar's avatars "mini0".."mini4"), the
// dialog's "forwardProgress.<widget>".
#include "CompanionPage.h"
#include "ForwardTargets.h"

#include <functional>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace companions {

class CompanionListView;

// The progress of one forward: each target in turn, one call at a time, then
// the summary and the results. Stops when it is taken down.
class ForwardProgressDialog : public QWidget {
public:
    using Send = std::function<QCoro::Task<veneer::MethodResponse>(ForwardContact target)>;
    ForwardProgressDialog(QList<ForwardContact> targets, Send send, QWidget* parent = nullptr);

    bool isDone() const { return done_; }
    int currentIndex() const { return current_; }
    // Target and success, in the order sent.
    const QList<std::pair<ForwardContact, bool>>& results() const { return results_; }

private:
    QCoro::Task<void> startForwarding();
    void refresh();

    QList<ForwardContact> targets_;
    Send send_;
    int current_ = 0;
    bool done_ = false;
    QList<std::pair<ForwardContact, bool>> results_;
    QLabel *title_ = nullptr, *counter_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QWidget* results_box_ = nullptr;
    QVBoxLayout* results_column_ = nullptr;
    QWidget* results_view_ = nullptr;
    QPushButton* done_button_ = nullptr;
};

class ForwardTargetPage : public CompanionPage {
public:
    explicit ForwardTargetPage(QWidget* parent = nullptr);
    const OrderedSelection& selection() const { return selection_; }
    const ForwardTargets& targets() const { return targets_; }
    bool isLoading() const { return loading_; }
    int currentTab() const { return tab_; }
    // The entries the open tab shows now.
    QList<ForwardContact> shown() const;

protected:
    void onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply) override;
    void retranslate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> loadData();
    QCoro::Task<void> reloadFromNative();
    QCoro::Task<void> confirmForward();
    // One "forwardTo" for the dialog; static, as the dialog may outlive its wait.
    static QCoro::Task<veneer::MethodResponse> forwardTo(QPointer<ForwardTargetPage> self, ForwardContact target);
    void setTab(int tab);
    void refresh();

    QLineEdit* search_ = nullptr;
    QList<QPushButton*> tabs_;
    CompanionListView* list_ = nullptr;
    QWidget* bottom_ = nullptr;
    QHBoxLayout* minis_ = nullptr;
    QPushButton* forward_ = nullptr;
    ForwardTargets targets_;
    OrderedSelection selection_;
    QString searchText_;
    int tab_ = 0;
    bool loading_ = true;
    bool failed_ = false; // the last load failed
    bool forwarding_ = false;
    QPointF swipeFrom_;
    bool swiped_ = false;
};

} // namespace companions
