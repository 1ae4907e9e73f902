#include "screens/UserViewController.h"

#include "app/AppDelegate.h"
#include "app/LanguageManager.h"
#include "im/base/AppHooks.h"
#include "im/base/BasicTool.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/files/AvatarHelper.h"
#include "im/files/FileDownloadHelper.h"
#include "im/rest/HttpRestHelper.h"
#include "os/UserDefaults.h"
#include "screens/MoreViewController.h"
#include "screens/PhotoSourceSheet.h"
#include "screens/ProfileLayout.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/ProgressHUD.h"
#include "ui/TapArea.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The field editing screen's change types.
constexpr int kEditPassword = 1;
constexpr int kEditNickname = 2;
constexpr int kEditSex = 3;
constexpr int kEditWhatsUp = 4;
constexpr int kEditCaption = 5;
const QString kAvatarDefaultsKey = QStringLiteral("im_user_avatar_filename");

QString text(const QString& key)
{
    return LanguageManager::sharedManager().localizedString(key);
}

QLabel* badge(QWidget* parent, const QString& name, const QString& style)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    label->hide();
    return label;
}
} // namespace

UserViewController::UserViewController(QObject* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("UserViewController"));
}

UserViewController::~UserViewController() = default;

void UserViewController::install()
{
    ViewControllerFactory::setMaker(
        QStringLiteral("UserViewController"), [](const ScreenArguments&) { return new UserViewController; });
}

QString UserViewController::whatsUpLine(const QString& whatsUp)
{
    return BasicTool::isStringEmpty(whatsUp) ? text(QStringLiteral("user_whatsup_empty")) : whatsUp;
}

QString UserViewController::captionLine(const QString& userDesc)
{
    return BasicTool::isStringEmpty(userDesc) ? text(QStringLiteral("user_caption_empty")) : userDesc;
}

void UserViewController::viewDidLoad()
{
    setTitle(text(QStringLiteral("user_center_title")));
    initGUI();
}

void UserViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    refreshNewFlag();
    refreshDatas();
}

QWidget* UserViewController::addRow(
    QVBoxLayout* column, const QString& name, const QString& titleKey, std::function<void()> onTap, QLabel** value)
{
    auto* row = new TapArea(nullptr, std::move(onTap));
    row->setObjectName(name);
    row->setFixedHeight(52);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 0, 16, 0);
    auto* title = new QLabel(text(titleKey), row);
    title->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 16px; color: @grey20;")));
    line->addWidget(title);
    line->addStretch();
    if (value) {
        *value = new QLabel(row);
        (*value)->setObjectName(name + QStringLiteral(".value"));
        (*value)->setTextFormat(Qt::PlainText);
        (*value)->setMaximumWidth(200);
        (*value)->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 14px; color: @grey60;")));
        line->addWidget(*value);
    }
    auto* arrow = new QLabel(QStringLiteral("›"), row);
    arrow->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 20px; color: @grey70;")));
    line->addWidget(arrow);
    column->addWidget(row);
    return row;
}

void UserViewController::initGUI()
{
    imagePickerWrapper_ = ScreenHostServices::makeImagePicker(this, this, true);
    QWidget* root = view();
    setViewBackgroundColor(hostpalette::grey97B);
    QVBoxLayout* column = ProfileLayout::scrollingColumn(root, QStringLiteral("user"));
    QWidget* content = column->parentWidget();

    // The head: avatar, id and e-mail, and the change button.
    auto* head = ProfileLayout::card(content, QStringLiteral("user.head"));
    auto* headLine = new QHBoxLayout(head);
    headLine->setContentsMargins(16, 16, 16, 16);
    QWidget* avatarTap = nullptr;
    viewAvatar_ = ProfileLayout::avatar(
        head, QStringLiteral("user"), 60, [this] { MoreViewController::showLocalUserAvatarBigImage(this); },
        &avatarTap);
    headLine->addWidget(avatarTap);
    auto* ids = new QVBoxLayout;
    viewUid_ = new QLabel(head);
    viewUid_->setObjectName(QStringLiteral("user.uid"));
    viewUid_->setTextFormat(Qt::PlainText);
    viewUid_->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 17px; font-weight: 600; color: @grey20;")));
    viewEmail_ = new QLabel(head);
    viewEmail_->setObjectName(QStringLiteral("user.email"));
    viewEmail_->setTextFormat(Qt::PlainText);
    viewEmail_->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 13px; color: @grey60;")));
    ids->addWidget(viewUid_);
    ids->addWidget(viewEmail_);
    headLine->addLayout(ids, 1);
    auto* change = new QPushButton(text(QStringLiteral("user_change_avatar")), head);
    change->setObjectName(QStringLiteral("user.changeAvatar"));
    change->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QPushButton { border: 1px solid @red47; color: @red47; border-radius: 14px; "
                                          "padding: 4px 10px; font-size: 13px; }")));
    connect(change, &QPushButton::clicked, this, [this] { clickAvatar(); });
    headLine->addWidget(change);
    column->addWidget(head);

    // The rows, in one bordered container.
    auto* box = new QWidget(content);
    box->setObjectName(QStringLiteral("user.buttons"));
    box->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "#user\\.buttons { background: @white; border: 1px solid @coolGrey96D; border-radius: 25px; }")));
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 8, 0, 8);
    rows->setSpacing(0);
    const auto edit = [this](int changeType) {
        return
            [this, changeType] { ViewControllerFactory::goUserEditViewController(navigationController(), changeType); };
    };
    addRow(rows, QStringLiteral("user.nickname"), QStringLiteral("user_nickname"), edit(kEditNickname), &viewNickname_);
    addRow(rows, QStringLiteral("user.sex"), QStringLiteral("user_sex"), edit(kEditSex), &viewSex_);
    addRow(rows, QStringLiteral("user.whatsUp"), QStringLiteral("user_edit_whatsup_title"), edit(kEditWhatsUp),
        &viewWhatsup_);
    addRow(rows, QStringLiteral("user.caption"), QStringLiteral("user_edit_caption_title"), edit(kEditCaption),
        &viewOthercaption_);
    const QString countStyle = hostpalette::sheet(QStringLiteral(
        "background: @red47; color: @white; border-radius: 9px; font-size: 11px; min-width: 18px; padding: 0 4px;"));
    const QString newStyle = hostpalette::sheet(
        QStringLiteral("background: @red47; color: @white; border-radius: 6px; font-size: 10px; padding: 1px 4px;"));
    QWidget* photos = addRow(rows, QStringLiteral("user.photos"), QStringLiteral("photos_title_mine"), [this] {
        UserDefaultsToolKits::closeProfilePhotoFuncNew();
        const auto me = IMClientManager::sharedInstance().localUserInfo();
        ViewControllerFactory::goPhotosViewController(navigationController(), me ? me->user_uid() : QString(), true);
    });
    QWidget* voices = addRow(rows, QStringLiteral("user.voices"), QStringLiteral("user_voices"), [this] {
        UserDefaultsToolKits::closeProfilePVoiceFuncNew();
        const auto me = IMClientManager::sharedInstance().localUserInfo();
        ViewControllerFactory::goVoicesViewController(navigationController(), me ? me->user_uid() : QString(), true);
    });
    const auto addMarks = [&](QWidget* row, const QString& name, QLabel** count, QLabel** fresh) {
        auto* line = static_cast<QHBoxLayout*>(row->layout());
        *fresh = badge(row, name + QStringLiteral(".new"), newStyle);
        (*fresh)->setText(QStringLiteral("NEW"));
        (*fresh)->setFixedHeight(14);
        *count = badge(row, name + QStringLiteral(".count"), countStyle);
        (*count)->setFixedHeight(18);
        line->insertWidget(1, *fresh);
        line->insertWidget(line->count() - 1, *count);
    };
    addMarks(photos, QStringLiteral("user.photos"), &viewPhotosCount_, &photosNewFlag_);
    addMarks(voices, QStringLiteral("user.voices"), &viewPVoiceCount_, &voicesNewFlag_);
    addRow(rows, QStringLiteral("user.myQR"), QStringLiteral("user_my_qr"),
        [this] { ViewControllerFactory::goQRCodeGenerateMyViewController(navigationController()); });
    addRow(rows, QStringLiteral("user.password"), QStringLiteral("user_edit_password_title"), edit(kEditPassword));
    addRow(rows, QStringLiteral("user.deleteAccount"), QStringLiteral("user_delete_account"),
        [this] { clickDeleteAccount(); });
    column->addWidget(box);
    column->addStretch();
    loadAvatar();
}

void UserViewController::loadAvatar()
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me || BasicTool::isStringEmpty(me->userAvatarFileName()))
        return;
    QPointer<QLabel> avatar(viewAvatar_);
    FileDownloadHelper::loadUserAvatarWithFileName(me->userAvatarFileName(), me->user_uid(),
        QStringLiteral("MoreViewController-MyAvatar"), [avatar](bool ok, const QImage& image) {
            if (ok && !image.isNull() && avatar)
                avatar->setPixmap(QPixmap::fromImage(BasicTool::imageWithCorner(
                    image.scaled(60, 60, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation), 30)));
        });
}

void UserViewController::refreshDatas()
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me || !viewNickname_)
        return;
    viewNickname_->setText(me->nickname());
    viewUid_->setText(me->user_uid());
    viewEmail_->setText(me->user_mail());
    viewSex_->setText(text(me->isMan() ? QStringLiteral("user_sex_man") : QStringLiteral("user_sex_woman")));
    viewWhatsup_->setText(whatsUpLine(me->whatsUp()));
    viewOthercaption_->setText(captionLine(me->userDesc()));
    loadPhotosAndVoicesCount();
}

void UserViewController::refreshNewFlag()
{
    if (!photosNewFlag_)
        return;
    photosNewFlag_->setVisible(UserDefaultsToolKits::isProfilePhotoFuncNew());
    voicesNewFlag_->setVisible(UserDefaultsToolKits::isProfilePVoiceFuncNew());
}

void UserViewController::loadPhotosAndVoicesCount()
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me)
        return;
    QPointer<UserViewController> weak(this);
    HttpRestHelper::sharedInstance().queryPhotosOrVoicesCountFromServer(
        me->user_uid(),
        [weak](bool success, int photoCount, int voiceCount, RestOutcome outcome) {
            if (!weak)
                return;
            if (!success) {
                // A network failure shows nothing (the call goes without the REST client's alert).
                if (outcome != RestOutcome::Transport && outcome != RestOutcome::TokenExpired)
                    IMClientUi::current().showToastWarn(text(QStringLiteral("user_counts_failed")));
                return;
            }
            weak->viewPhotosCount_->setVisible(photoCount >= 1);
            weak->viewPhotosCount_->setText(QString::number(photoCount));
            weak->viewPVoiceCount_->setVisible(voiceCount >= 1);
            weak->viewPVoiceCount_->setText(QString::number(voiceCount));
        },
        nullptr);
}

void UserViewController::clickAvatar()
{
    PhotoSourceSheet::present(this, [this] { return imagePickerWrapper_.get(); });
}

void UserViewController::processImagePickerComplete(const QImage& image, const QString&)
{
    if (image.isNull()) {
        BasicTool::showAlertError(text(QStringLiteral("user_avatar_pick_failed")), this);
        return;
    }
    ProgressHUD* hud = ProgressHUD::showHUDAddedTo(view());
    hud->setLabelText(text(QStringLiteral("user_avatar_compressing")));
    const QString fileName = AvatarHelper::preparedAvatarForUpload(image);
    if (fileName.isEmpty()) {
        ProgressHUD::hideHUDForView(view());
        BasicTool::showAlertError(text(QStringLiteral("user_avatar_prepare_failed")), this);
        return;
    }
    QPointer<UserViewController> weak(this);
    QPointer<ProgressHUD> weakHud(hud);
    AvatarHelper::processAvatarUpload(
        fileName,
        [weakHud] {
            if (weakHud)
                weakHud->setLabelText(text(QStringLiteral("user_avatar_uploading")));
        },
        [weak] {
            if (!weak)
                return;
            ProgressHUD::hideHUDForView(weak->view());
            BasicTool::showAlertError(text(QStringLiteral("user_avatar_upload_failed")), weak);
        },
        [weak, fileName] {
            if (!weak)
                return;
            ProgressHUD::hideHUDForView(weak->view());
            BasicTool::showUserDefintToast(text(QStringLiteral("general_upload_ok")), weak->view());
            if (const auto me = IMClientManager::sharedInstance().localUserInfo())
                me->setUserAvatarFileName(fileName);
            UserDefaults::standard().setString(kAvatarDefaultsKey, fileName);
            UserDefaults::standard().synchronize();
            weak->loadAvatar();
        });
}

void UserViewController::clickDeleteAccount()
{
    auto* sheet = new AlertController(
        text(QStringLiteral("user_delete_account_warning")), QString(), AlertController::Style::ActionSheet);
    sheet->addAction({ text(QStringLiteral("general_cancel")), AlertAction::Style::Cancel, {} });
    QPointer<UserViewController> weak(this);
    sheet->addAction({ text(QStringLiteral("user_delete_account_confirm")), AlertAction::Style::Destructive, [weak] {
                          if (!weak)
                              return;
                          // No server call removes the account: the screen says only what it did (signed this
                          // device out) instead of claiming the account was deleted.
                          BasicTool::showUserDefintToast(text(QStringLiteral("user_delete_account_done")), weak->view(),
                              [] { AppHooks::exitAndGotoLogin(true); });
                      } });
    presentViewController(sheet, true);
}
