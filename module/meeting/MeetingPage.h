#pragma once
// The meetings home: quick meeting, schedule and join by id; the all/mine
// filter; the ongoing, upcoming and ended meetings of the meeting server in a
// list whose texts move once a second. A tap opens a meeting's detail page, the
// join button of an ongoing card joins it, and a long press lets its host view
// or delete it. Joins and creations follow MeetingJoin and MeetingCreate; the
// host is reached on "com.oru.chat/meeting" and tells the page through the
// router when a meeting was deleted. Widgets are named "meeting.*".
#include "meeting/MeetingPageModel.h"
#include "meeting/api/MeetingApiService.h"
#include "os/Timer.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QListView;
class QPushButton;
class PullToRefresh;

namespace meeting {

class MeetingPage : public QWidget {
public:
    explicit MeetingPage(bool initialMyMeetings = false, QWidget* parent = nullptr);
    ~MeetingPage() override;

    bool isLoading() const { return loading_; }
    bool isRefreshing() const { return refreshing_; }
    bool myMeetings() const { return myMeetings_; }
    const MeetingSections& sections() const { return sections_; }
    const QString& userId() const { return userId_; }
    QListView* list() const { return list_; }
    const MeetingListModel* model() const { return model_; }
    // The join button of a card row, in the list's viewport.
    QRect joinButtonRect(int row) const;
    // What a long press on a row does, and where the last press on the list
    // landed (the list's viewport forwards both).
    void longPress(int row);
    void notePress(QPoint at) { pressAt_ = at; }

    // Quietly: without the refresh button's busy mark (the periodic reload).

    QCoro::Task<void> loadMeetings(bool quietly = false);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildAppBar();
    QWidget* buildActionCards();
    QWidget* buildFilter();
    void retranslate();
    void rebuild();
    void showSnackBar(const QString& text);
    void onRowClicked(const QModelIndex& index);
    void back();

    QCoro::Task<void> loadUserInfo();
    QCoro::Task<void> startQuickMeeting();
    QCoro::Task<void> scheduleMeeting();
    QCoro::Task<void> joinBySheet();
    QCoro::Task<void> joinMeetingById(QString typed);
    QCoro::Task<bool> ensureNoFloatingVoiceRoom();
    QCoro::Task<void> showPreJoinDialog(MeetingInfo meeting, bool isHost);
    QCoro::Task<void> launchConferaMeeting(
        MeetingInfo meeting, bool camera, bool microphone, bool isHost, std::optional<QString> password);
    QCoro::Task<void> openVoiceRoom(MeetingInfo meeting);
    QCoro::Task<void> openMeetingDetail(MeetingInfo meeting);
    QCoro::Task<void> showMeetingActions(MeetingInfo meeting);
    QCoro::Task<void> confirmDeleteMeeting(MeetingInfo meeting);
    QString reportedName() const;

    shell::EngineRef engine_;
    std::shared_ptr<voiceroom::MeetingApiService> api_;
    bool myMeetings_;
    bool loading_ = true;
    bool refreshing_ = false;
    // A list came at least once; until then a failed load shows failedView_.
    bool listed_ = false;
    bool loadFailed_ = false;
    bool endedExpanded_ = false;
    QString userId_;
    QString nickname_;
    QString avatar_;
    MeetingSections sections_;
    Timer ticker_;
    // Reloads the list while it is shown: who is in a meeting changes as
    // people come and go.
    Timer reloadTimer_;
    MeetingListModel* model_;
    QListView* list_;
    PullToRefresh* pull_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QWidget* failedView_ = nullptr;
    QPushButton* quick_ = nullptr;
    static constexpr qint64 kReloadMs = 10000;
    QWidget* filter_ = nullptr;
    QPushButton* allTab_ = nullptr;
    QPushButton* myTab_ = nullptr;
    QList<QPair<QLabel*, QLabel*>> actionTexts_;
    QPoint pressAt_;
};

} // namespace meeting
