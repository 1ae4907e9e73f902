#pragma once
// The native meeting list: the meeting server's meetings in two tables,
// ongoing and upcoming, under three quick actions (a quick meeting, a
// scheduled meeting, joining by id). A row joins its meeting or opens its
// details; only the meeting's host is offered its deletion. Conference joins
// and the create and join dialogs belong to MeetingHelper; the records and the
// server to MeetingAPIManager, whose changes rebuild the lists.
//
// Widgets: "meeting.scrollView", "meeting.refreshControl",
// "meeting.quickActionsCard", "meeting.quickMeeting", "meeting.scheduleMeeting",
// "meeting.joinMeeting", "meeting.ongoingSection", "meeting.ongoingTable",
// "meeting.upcomingSection", "meeting.upcomingTable", "meeting.emptyView",
// "meeting.emptyTitle", "meeting.emptyHint"; the date picker's
// "meeting.datePicker.calendar" and "meeting.datePicker.time". Main thread only.
#include "meeting/meeting/MeetingChangeListener.h"
#include "meeting/meeting/MeetingInfo.h"
#include "meeting/meeting/MeetingListLogic.h"
#include "screens/CommonViewController.h"

#include <QList>
#include <QPointer>
#include <memory>

class MeetingListModel;
class MeetingRowDelegate;
class QLabel;
class QListView;
class QProgressBar;
class QScrollArea;

class MeetingViewController : public CommonViewController, public MeetingChangeListener {
    Q_OBJECT
public:
    explicit MeetingViewController(QObject* parent = nullptr);
    ~MeetingViewController() override;

    void onMeetingListChanged() override;

    const QList<std::shared_ptr<MeetingInfo>>& ongoingMeetings() const { return ongoingMeetings_; }
    const QList<std::shared_ptr<MeetingInfo>>& upcomingMeetings() const { return upcomingMeetings_; }
    MeetingEmptyState emptyState() const { return emptyState_; }
    QListView* ongoingTableView() const { return ongoingTableView_; }
    QListView* upcomingTableView() const { return upcomingTableView_; }

    void loadMeetings();
    void refreshMeetings();
    void backButtonTapped();
    void addMeetingTapped();
    void quickMeetingTapped();
    void scheduleMeetingTapped();
    void joinMeetingTapped();
    void joinMeetingButtonTapped(const QString& roomId);
    void showScheduleMeetingDialog();
    void showDatePickerForMeetingName(const QString& name, const QString& description, int duration);
    void createScheduledMeetingWithName(const QString& name, const QString& description, int duration, bool startNow);
    void createScheduledMeetingWithName(
        const QString& name, const QString& description, int duration, qint64 startTime);
    void showMeetingDetailAlert(const std::shared_ptr<MeetingInfo>& meeting);
    void deleteMeeting(const std::shared_ptr<MeetingInfo>& meeting);

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUI();
    void applyNavigationBarAppearance();
    QWidget* makeQuickActionsCard(QWidget* parent);
    QWidget* makeSection(QWidget* parent, bool ongoing);
    QWidget* makeEmptyView(QWidget* parent);
    void rebuild();
    void updateMeetingViews();
    void setEmptyState(MeetingEmptyState state);
    void endRefreshing();
    void showMessageAlert(const QString& title, const QString& message);
    QString localUserId() const;

    QList<std::shared_ptr<MeetingInfo>> ongoingMeetings_;
    QList<std::shared_ptr<MeetingInfo>> upcomingMeetings_;
    MeetingEmptyState emptyState_ = MeetingEmptyState::Loading;

    QScrollArea* scrollView_ = nullptr;
    QProgressBar* refreshControl_ = nullptr;
    QWidget* quickActionsCard_ = nullptr;
    QWidget* ongoingSection_ = nullptr;
    QWidget* upcomingSection_ = nullptr;
    QListView* ongoingTableView_ = nullptr;
    QListView* upcomingTableView_ = nullptr;
    MeetingListModel* ongoingModel_ = nullptr;
    MeetingListModel* upcomingModel_ = nullptr;
    MeetingRowDelegate* rowDelegate_ = nullptr;
    QWidget* emptyView_ = nullptr;
    QLabel* emptyTitleLabel_ = nullptr;
    QLabel* emptyHintLabel_ = nullptr;
    // Pull to refresh: where a drag started while the page was at its top.
    std::optional<int> pullStartY_;
    // Where the last tap on a table ended, in its viewport.
    QPoint lastTapPosition_;
};
