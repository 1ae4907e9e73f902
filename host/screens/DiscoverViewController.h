#pragma once
// The older layout's "discover" tab root: a video-meeting row on top and
// entries to moments, nearby people, invitations, the AI robot, the project
// website and the QR scanner. Widgets: "discover.meeting", "discover.moment",
// "discover.nearby", "discover.invite", "discover.ai", "discover.website",
// "discover.scan". Main thread only.
#include "screens/RootViewController.h"

class DiscoverViewController : public RootViewController {
    Q_OBJECT
public:
    explicit DiscoverViewController(QObject* parent = nullptr);

    void initGUI() override;
    void gotoMoment();
    void gotoScan();
    void gotoNearby();
    void gotoInvite();
    void gotoAI();
    void gotoWebsite();
    void gotoMeeting();

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addMeetingEntry();
    QWidget* meetingEntryView_ = nullptr;
};
