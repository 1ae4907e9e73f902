#include "screens/DiscoverViewController.h"

#include "app/LanguageManager.h"
#include "os/Config.h"
#include "os/Log.h"
#include "screens/QRCodeScheme.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DiscoverViewController::DiscoverViewController(QObject* parent)
    : RootViewController(parent)
{
    setObjectName(QStringLiteral("discover"));
    setTitle(LanguageManager::sharedManager().localizedString(QStringLiteral("discover_title")));
}

void DiscoverViewController::viewDidLoad()
{
    initGUI();
}

void DiscoverViewController::initGUI()
{
    RootViewController::initGUI();
    QWidget* root = view();
    fillBackground(root, hostpalette::pressedFill);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 20, 0, 0);
    layout->setSpacing(0);
    addMeetingEntry();
    layout->addWidget(meetingEntryView_);
    layout->addSpacing(12);
    struct Entry {
        const char* name;
        QString text;
        void (DiscoverViewController::*action)();
    };
    const Entry entries[] = {
        { "discover.moment", LanguageManager::sharedManager().localizedString(QStringLiteral("discover_moment")),
            &DiscoverViewController::gotoMoment },
        { "discover.scan", LanguageManager::sharedManager().localizedString(QStringLiteral("scan")),
            &DiscoverViewController::gotoScan },
        { "discover.nearby", LanguageManager::sharedManager().localizedString(QStringLiteral("discover_nearby")),
            &DiscoverViewController::gotoNearby },
        { "discover.invite", LanguageManager::sharedManager().localizedString(QStringLiteral("discover_invite")),
            &DiscoverViewController::gotoInvite },
        { "discover.ai", LanguageManager::sharedManager().localizedString(QStringLiteral("discover_ai")),
            &DiscoverViewController::gotoAI },
        { "discover.website", LanguageManager::sharedManager().localizedString(QStringLiteral("discover_website")),
            &DiscoverViewController::gotoWebsite },
    };
    for (const Entry& entry : entries) {
        auto* button = new QPushButton(entry.text + QStringLiteral("    ›"), root);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setFixedHeight(52);
        button->setStyleSheet(hostpalette::sheet(
            QStringLiteral("QPushButton { background: @white; border: none; border-bottom: 1px solid "
                           "@coolGrey92; text-align: left; padding-left: 15px; font-size: 16px; "
                           "color: @coolGrey19; }")));
        const auto action = entry.action;
        connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        layout->addWidget(button);
    }
    layout->addStretch();
}

void DiscoverViewController::addMeetingEntry()
{
    // Built once; a tap anywhere on it (icon and labels included) opens the meetings.
    meetingEntryView_ = new QWidget(view());
    meetingEntryView_->setObjectName(QStringLiteral("discover.meeting"));
    meetingEntryView_->setFixedHeight(60);
    fillBackground(meetingEntryView_, hostpalette::white);
    auto* icon = new QLabel(QStringLiteral("▶"), meetingEntryView_);
    icon->setGeometry(15, 12, 36, 36);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @red47; font-size: 22px;")));
    auto* title
        = new QLabel(LanguageManager::sharedManager().localizedString(QStringLiteral("meeting_list_screenTitle")),
            meetingEntryView_);
    title->setGeometry(65, 12, 200, 20);
    title->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @coolGrey19; font-size: 16px;")));
    auto* subtitle
        = new QLabel(LanguageManager::sharedManager().localizedString(QStringLiteral("discover_meeting_subtitle")),
            meetingEntryView_);
    subtitle->setGeometry(65, 32, 250, 16);
    subtitle->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @grey50; font-size: 12px;")));
    auto* arrow = new QLabel(QStringLiteral("›"), meetingEntryView_);
    arrow->setGeometry(ApplicationWindow::kWidth - 30, 22, 16, 16);
    arrow->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @coolGrey79; font-size: 18px;")));
    auto* line = new QWidget(meetingEntryView_);
    line->setGeometry(15, 59, ApplicationWindow::kWidth - 15, 1);
    line->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @coolGrey92;")));
    meetingEntryView_->installEventFilter(this);
    for (QWidget* child : meetingEntryView_->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool DiscoverViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == meetingEntryView_ && event->type() == QEvent::MouseButtonRelease) {
        gotoMeeting();
        return true;
    }
    return RootViewController::eventFilter(watched, event);
}

void DiscoverViewController::gotoMeeting()
{
    ViewControllerFactory::goMeetingViewController(navigationController());
}

void DiscoverViewController::gotoMoment()
{
    ViewControllerFactory::goMomentViewController(navigationController());
}

void DiscoverViewController::gotoNearby()
{
    ViewControllerFactory::goNearbyViewController(navigationController());
}

void DiscoverViewController::gotoAI()
{
    ViewControllerFactory::goAIViewController(navigationController());
}

void DiscoverViewController::gotoInvite()
{
    ViewControllerFactory::goInviteFriendViewController(navigationController(), QString());
}

void DiscoverViewController::gotoWebsite()
{
    ViewControllerFactory::goWebViewController(Config::instance().string(QStringLiteral("app.projectWebsite")),
        LanguageManager::sharedManager().localizedString(QStringLiteral("discover_website")), navigationController());
}

void DiscoverViewController::gotoScan()
{
    // Unlike the tab-root base, the completion keeps this screen.
    QRCodeScheme::gotoQrCodeScan(navigationController(), [this](const QString& text) {
        Log::info(QStringLiteral("2维码扫描的结果是：%1").arg(text));
        QRCodeScheme::processQRCodeScanResult(text, navigationController(), view(), this);
    });
}
