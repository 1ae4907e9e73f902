#include "screens/QRCodeGenerateViewController.h"

#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/base/IMClientHooks.h"
#include "im/base/UserEntity.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/GroupsProvider.h"
#include "im/providers/IMProviders.h"
#include "media/MediaAccess.h"
#include "media/QrCode.h"
#include "os/Log.h"
#include "screens/QRCodeScheme.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int kQrSide = 240;
}

QRCodeGenerateViewController::QRCodeGenerateViewController(const QString& scheme, const QString& id, QObject* parent)
    : CommonViewController(parent)
    , scheme_(scheme)
    , id_(id)
{
    setObjectName(QStringLiteral("qrCard"));
}

void QRCodeGenerateViewController::viewDidLoad()
{
    setRightBarButtonItem({ QStringLiteral("···"), QIcon(), [this] { gotoMore(); } });
    initGUI();
    refreshDatas();
    loadAvatar();
}

void QRCodeGenerateViewController::initGUI()
{
    QWidget* root = view();
    fillBackground(root, hostpalette::pressedFill);
    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(24, 40, 24, 24);
    card_ = new QWidget(root);
    card_->setObjectName(QStringLiteral("qrCard.card"));
    fillBackground(card_, hostpalette::white);
    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* head = new QHBoxLayout;
    avatar_ = new QLabel(card_);
    avatar_->setObjectName(QStringLiteral("qrCard.avatar"));
    avatar_->setFixedSize(65, 65);
    avatar_->setScaledContents(true);
    avatar_->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @slate75; border-radius: 32px;")));
    auto* names = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    name_ = new QLabel(card_);
    name_->setObjectName(QStringLiteral("qrCard.name"));
    sex_ = new QLabel(card_);
    sex_->setObjectName(QStringLiteral("qrCard.sex"));
    desc_ = new QLabel(card_);
    desc_->setObjectName(QStringLiteral("qrCard.desc"));
    for (QLabel* l : { name_, sex_, desc_ })
        l->setTextFormat(Qt::PlainText);
    name_->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 18px; font-weight: 600; color: @coolGrey19;")));
    desc_->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 13px; color: @coolGrey51B;")));
    sex_->setStyleSheet(QStringLiteral("font-size: 15px;"));
    nameRow->addWidget(name_);
    nameRow->addWidget(sex_);
    nameRow->addStretch();
    names->addLayout(nameRow);
    names->addWidget(desc_);
    head->addWidget(avatar_);
    head->addSpacing(12);
    head->addLayout(names, 1);
    layout->addLayout(head);
    layout->addSpacing(20);

    qr_ = new QLabel(card_);
    qr_->setObjectName(QStringLiteral("qrCard.qr"));
    qr_->setFixedSize(kQrSide, kQrSide);
    qr_->setAlignment(Qt::AlignCenter);
    logo_ = new QLabel(qr_);
    logo_->setObjectName(QStringLiteral("qrCard.logo"));
    logo_->setFixedSize(44, 44);
    logo_->move((kQrSide - 44) / 2, (kQrSide - 44) / 2);
    logo_->setScaledContents(true);
    logo_->setStyleSheet(
        hostpalette::sheet(QStringLiteral("background: @white; border: 3px solid @white; border-radius: 11px;")));
    layout->addWidget(qr_, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    hint_ = new QLabel(card_);
    hint_->setObjectName(QStringLiteral("qrCard.hint"));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 13px; color: @coolGrey64;")));
    layout->addWidget(hint_);
    outer->addWidget(card_);
    outer->addStretch();
}

void QRCodeGenerateViewController::refreshDatas()
{
    view();
    name_->clear();
    desc_->clear();
    sex_->hide();
    logo_->show();
    const auto me = IMClientHooks::localUser();
    if (QRCodeScheme::isAddUserQRCode(scheme_)) {
        if (me) {
            name_->setText(me->nickname());
            desc_->setText(
                LanguageManager::sharedManager().localizedString(QStringLiteral("qr_user_id")).arg(me->user_uid()));
            sex_->setText(me->isMan() ? QStringLiteral("♂") : QStringLiteral("♀"));
            sex_->setProperty("imageName",
                me->isMan() ? QStringLiteral("sns_friend_list_form_item_male_img")
                            : QStringLiteral("sns_friend_list_form_item_female_img"));
            sex_->setStyleSheet(me->isMan() ? hostpalette::sheet(QStringLiteral("color: @blue58; font-size: 15px;"))
                                            : hostpalette::sheet(QStringLiteral("color: @badgeRed; font-size: 15px;")));
            sex_->show();
        }
        setTitle(LanguageManager::sharedManager().localizedString(QStringLiteral("qr_my_title")));
        hint_->setText(LanguageManager::sharedManager().localizedString(QStringLiteral("qr_my_hint")));
    } else if (QRCodeScheme::isJoinGroupQRCode(scheme_)) {
        const auto groups = IMProviders::groups();
        if (const auto group = groups ? groups->getGroupInfoByGid(id_) : nullptr) {
            name_->setText(group->g_name());
            desc_->setText(LanguageManager::sharedManager()
                    .localizedString(QStringLiteral("qr_group_created"))
                    .arg(group->create_time()));
        }
        logo_->hide();
        setTitle(LanguageManager::sharedManager().localizedString(QStringLiteral("qr_group_title")));
        hint_->setText(LanguageManager::sharedManager().localizedString(QStringLiteral("qr_group_hint")));
    } else {
        promtAndFinish(
            LanguageManager::sharedManager().localizedString(QStringLiteral("qr_invalid_scheme")).arg(scheme_));
    }
    qrText_ = QRCodeScheme::isJoinGroupQRCode(scheme_)
        ? QRCodeScheme::constructJoinGroupCodeStr(id_, me ? me->user_uid() : QString())
        : QRCodeScheme::constructAddUserCodeStr(id_);
    const QImage image = media::makeQrImage(qrText_, kQrSide);
    if (!image.isNull()) {
        qrImage_ = image;
        qr_->setPixmap(QPixmap::fromImage(image));
    }
}

void QRCodeGenerateViewController::loadAvatar()
{
    QPointer<QLabel> avatar = avatar_;
    QPointer<QLabel> logo = logo_;
    if (QRCodeScheme::isAddUserQRCode(scheme_)) {
        const auto me = IMClientHooks::localUser();
        if (!me || me->userAvatarFileName().trimmed().isEmpty())
            return;
        FileDownloadHelper::loadUserAvatarIntelligent(
            me->userAvatarFileName(), me->user_uid(), QStringLiteral("QRCodeGenerateViewController-AI1"),
            [avatar, logo](bool ok, const QImage& image) {
                if (!ok || image.isNull())
                    return;
                if (avatar)
                    avatar->setPixmap(QPixmap::fromImage(image));
                if (logo)
                    logo->setPixmap(QPixmap::fromImage(image));
            },
            true);
    } else if (QRCodeScheme::isJoinGroupQRCode(scheme_)) {
        avatar_->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @blue66; border-radius: 7px;")));
        FileDownloadHelper::loadGroupAvatar(
            id_, QStringLiteral("QRCodeGenerateViewController-AI3"), [avatar](bool ok, const QImage& image) {
                if (ok && !image.isNull() && avatar)
                    avatar->setPixmap(QPixmap::fromImage(image));
            });
    }
}

void QRCodeGenerateViewController::gotoMore()
{
    auto* sheet = new AlertController(QString(), QString(), AlertController::Style::ActionSheet);
    QPointer<QRCodeGenerateViewController> weak(this);
    sheet->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("qr_save_to_phone")),
        AlertAction::Style::Default, [weak] {
            if (weak)
                weak->saveImage();
        } });
    sheet->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("qr_scan")),
        AlertAction::Style::Default, [weak] {
            if (!weak)
                return;
            QRCodeScheme::gotoQrCodeScan(weak->navigationController(), [weak](const QString& text) {
                Log::info(QStringLiteral("2维码扫描的结果是：%1").arg(text));
                if (weak)
                    QRCodeScheme::processQRCodeScanResult(text, weak->navigationController(), weak->view(), weak);
            });
        } });
    sheet->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel")),
        AlertAction::Style::Cancel, {} });
    presentViewController(sheet, true);
}

void QRCodeGenerateViewController::saveImage()
{
    QImage image(view()->size(), QImage::Format_ARGB32);
    image.fill(hostpalette::white);
    view()->render(&image);
    const bool saved = media::saveToAlbum(image);
    BasicTool::showUserDefintToast(saved
            ? LanguageManager::sharedManager().localizedString(QStringLiteral("general_save_ok"))
            : LanguageManager::sharedManager().localizedString(QStringLiteral("general_save_failed")),
        view());
}
