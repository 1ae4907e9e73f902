#include "screens/MoreViewController.h"

#include "app/AppDelegate.h"
#include "app/IMClientBridge.h"
#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/base/IMClientHooks.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/base/UserEntity.h"
#include "im/files/FileDownloadHelper.h"
#include "os/Config.h"
#include "os/Log.h"
#include "screens/photobrowser/PhotoBrowserViewController.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("【MoreViewController】");

struct Hooks {
    std::function<void(ViewController*)> profile;
    std::function<void(ViewController*)> about;
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}

} // namespace

void MoreViewController::setNavigationHooks(
    std::function<void(ViewController*)> gotoMyProfile, std::function<void(ViewController*)> gotoAbout)
{
    hooks() = { std::move(gotoMyProfile), std::move(gotoAbout) };
}

MoreViewController::MoreViewController(QObject* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("more"));
}

void MoreViewController::exitAndGotoLogin(bool forgetLoginName)
{
    Log::info(kTag + QStringLiteral("退出登录 (清除登录名=%1)").arg(int(forgetLoginName)));
    UserDefaultsToolKits::setAutoLogin(false);
    if (forgetLoginName)
        UserDefaultsToolKits::removeDefaultLoginName();
    AppDelegate* app = AppDelegate::sharedInstance();
    if (!app) {
        Log::warn(kTag + QStringLiteral("AppDelegate 不存在"));
        return;
    }
    app->logout(false);
    app->switchToLoginViewController();
}

void MoreViewController::showLocalUserAvatarBigImage(ViewController* parent)
{
    const auto user = IMClientHooks::localUser();
    showUserAvatarBigImage(user ? user->user_uid() : QString(), user ? user->userAvatarFileName() : QString(), parent);
}

void MoreViewController::showUserAvatarBigImage(
    const QString& uid, const QString& avatarFileName, ViewController* parent)
{
    if (BasicTool::isStringEmpty(uid)) {
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("more_avatar_invalid")), parent);
        return;
    }
    if (BasicTool::isStringEmpty(avatarFileName)) {
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("more_avatar_none")), parent);
        return;
    }
    const QString url = FileDownloadHelper::getUserAvatarDownloadURLExt(true, avatarFileName, uid);
    if (!parent)
        return;
    // A cached avatar shows at once; otherwise the browser loads the address.
    const QImage cached = FileDownloadHelper::getUserAvatarFromSDImageCache(url, false);
    parent->presentViewController(cached.isNull() ? PhotoBrowserViewController::withURL(QUrl(url))
                                                  : PhotoBrowserViewController::withImage(cached),
        true);
}

void MoreViewController::viewDidLoad()
{
    initGUI();
}

void MoreViewController::viewWillAppear(bool)
{
    refreshDatas();
}

void MoreViewController::initGUI()
{
    auto* layout = new QVBoxLayout(view());
    imgUserAvater_ = new QLabel(view());
    imgUserAvater_->setObjectName(QStringLiteral("more.avatar"));
    imgUserAvater_->setFixedSize(60, 60);
    imgUserAvater_->setStyleSheet(
        hostpalette::sheet(QStringLiteral("border-radius: 30px; background-color: @coolGrey91;")));
    imgUserAvater_->setScaledContents(true);
    imgUserAvater_->installEventFilter(this);
    viewUserName_ = new QLabel(view());
    viewUserName_->setObjectName(QStringLiteral("more.userName"));
    viewUserId_ = new QLabel(view());
    viewUserId_->setObjectName(QStringLiteral("more.userId"));
    viewCurrentVersion_ = new QLabel(view());
    viewCurrentVersion_->setObjectName(QStringLiteral("more.version"));
    // The nickname and ids come from the server: shown as they are, never as markup.
    for (QLabel* label : { viewUserName_, viewUserId_, viewCurrentVersion_ })
        label->setTextFormat(Qt::PlainText);
    imgMsgToneSwitcher_ = new QPushButton(view());
    imgMsgToneSwitcher_->setObjectName(QStringLiteral("more.toneSwitch"));
    auto* profile
        = new QPushButton(LanguageManager::sharedManager().localizedString(QStringLiteral("more_profile")), view());
    profile->setObjectName(QStringLiteral("more.profile"));
    auto* about
        = new QPushButton(LanguageManager::sharedManager().localizedString(QStringLiteral("more_about")), view());
    about->setObjectName(QStringLiteral("more.about"));
    auto* help = new QPushButton(LanguageManager::sharedManager().localizedString(QStringLiteral("more_help")), view());
    help->setObjectName(QStringLiteral("more.help"));
    btnExit_ = new QPushButton(LanguageManager::sharedManager().localizedString(QStringLiteral("logout")), view());
    btnExit_->setObjectName(QStringLiteral("more.exit"));
    btnExit_->setStyleSheet(
        hostpalette::sheet(QStringLiteral("border: 1px solid @coolGrey96D; border-radius: 20px; padding: 8px;")));
    for (QWidget* w : std::initializer_list<QWidget*> { imgUserAvater_, viewUserName_, viewUserId_, viewCurrentVersion_,
             imgMsgToneSwitcher_, profile, about, help, btnExit_ })
        layout->addWidget(w);
    layout->addStretch();

    connect(imgMsgToneSwitcher_, &QPushButton::clicked, this, [this] { switchMsgTone(); });
    connect(btnExit_, &QPushButton::clicked, this, [this] { gotoExit(); });
    connect(profile, &QPushButton::clicked, this, [this] {
        if (hooks().profile)
            hooks().profile(this);
    });
    connect(about, &QPushButton::clicked, this, [this] {
        if (hooks().about)
            hooks().about(this);
    });
    connect(help, &QPushButton::clicked, this, [] {
        if (AppDelegate* app = AppDelegate::sharedInstance())
            app->showGuideView();
    });
}

void MoreViewController::refreshDatas()
{
    const auto user = IMClientHooks::localUser();
    viewUserName_->setText(user ? user->nickname() : QString());
    viewUserId_->setText(QStringLiteral("Chat ID: %1").arg(user ? user->user_uid() : QString()));
    viewCurrentVersion_->setText(QStringLiteral("v%1(%2)").arg(Config::instance().string(QStringLiteral("app.version")),
        Config::instance().string(QStringLiteral("app.build"))));
    refreshMsgToneImage();
    if (!user || BasicTool::isStringEmpty(user->userAvatarFileName()))
        return;
    QPointer<QLabel> avatar = imgUserAvater_;
    FileDownloadHelper::loadUserAvatarWithFileName(user->userAvatarFileName(), user->user_uid(),
        QStringLiteral("MoreViewController-MyAvatar"), [avatar](bool ok, const QImage& image) {
            // A failed load keeps what the view showed.
            if (ok && !image.isNull() && avatar)
                avatar->setPixmap(QPixmap::fromImage(image));
        });
}

void MoreViewController::fingerTappedUserAvatar()
{
    showLocalUserAvatarBigImage(this);
}

bool MoreViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgUserAvater_ && event->type() == QEvent::MouseButtonRelease) {
        fingerTappedUserAvatar();
        return true;
    }
    return ViewController::eventFilter(watched, event);
}

QString MoreViewController::msgToneImageName() const
{
    return UserDefaultsToolKits::isAPPMsgToneOpen() ? QStringLiteral("main_more_switch_msgtone_checkbtn_checked")
                                                    : QStringLiteral("main_more_switch_msgtone_checkbtn_unchecked");
}

void MoreViewController::refreshMsgToneImage()
{
    if (!imgMsgToneSwitcher_)
        return;
    const bool on = UserDefaultsToolKits::isAPPMsgToneOpen();
    imgMsgToneSwitcher_->setProperty("imageName", msgToneImageName());
    imgMsgToneSwitcher_->setText(on
            ? LanguageManager::sharedManager().localizedString(QStringLiteral("more_tone_on"))
            : LanguageManager::sharedManager().localizedString(QStringLiteral("more_tone_off")));
}

void MoreViewController::switchMsgTone()
{
    const bool nowOn = !UserDefaultsToolKits::isAPPMsgToneOpen();
    UserDefaultsToolKits::setAPPMsgToneOpen(nowOn);
    BasicTool::showAlertInfo(nowOn
            ? LanguageManager::sharedManager().localizedString(QStringLiteral("more_tone_on_hint"))
            : LanguageManager::sharedManager().localizedString(QStringLiteral("more_tone_off_hint")),
        this);
    refreshMsgToneImage();
}

void MoreViewController::gotoExit()
{
    auto* sheet
        = new AlertController(LanguageManager::sharedManager().localizedString(QStringLiteral("more_logout_warning")),
            QString(), AlertController::Style::ActionSheet);
    sheet->setObjectName(QStringLiteral("more.exitSheet"));
    sheet->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel")),
        AlertAction::Style::Cancel, {} });
    sheet->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("more_logout_confirm")),
        AlertAction::Style::Destructive, [] { exitAndGotoLogin(false); } });
    presentViewController(sheet, true);
}
