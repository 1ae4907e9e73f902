#pragma once
// The world channel's fixed entry for a Messages tab layout that shows one:
// fills the entry's views, shows its mute state and opens the channel's chat.
// The Messages tab here has no such entry, so it holds no wrapper; the group
// chat screen uses the navigation-button maker. Main thread only.
#include "im/base/AlarmDto.h"

#include <QObject>
#include <QPointer>
#include <memory>

class NavigationController;
class QLabel;
class QPushButton;
class SWBadgeView;

class BBSAlarmUIWrapper {
public:
    // The entry's views in the holding tab's layout.
    struct Views {
        QPointer<QLabel> headIcon;
        QPointer<QLabel> date;
        QPointer<SWBadgeView> flagNum;
        QPointer<QLabel> title;
        QPointer<QLabel> message;
        QPointer<QLabel> silence;
        std::function<NavigationController*()> navigation;
    };

    explicit BBSAlarmUIWrapper(Views views)
        : views_(std::move(views))
    {
    }

    void gotoBBSChatting();
    void refreshSilenceUI();
    void onParentViewWillAppear() { refreshSilenceUI(); }
    // Nothing for no entry.
    void refreshData(const std::shared_ptr<AlarmDto>& entry);
    // The name of the mute picture for the channel's current message tone.
    static QString silenceImageName();

    // A plain 58 × 28 button with the picture as background, whatever the
    // picture's size, that calls action on a tap.
    static QPushButton* createCunstomNavigationBunttonForBBSChatting(
        const QString& backgroundImage, std::function<void()> action, QObject* context, QWidget* parent = nullptr);

private:
    Views views_;
};
