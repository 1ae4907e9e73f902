#include "contacts/FriendInfoViewController.h"

#include "app/AppDelegate.h"
#include "app/LanguageManager.h"
#include "contacts/AlarmIcons.h"
#include "contacts/ContactViewController.h"
#include "contacts/FriendInfoRules.h"
#include "im/base/AlarmDto.h"
#include "im/base/BasicTool.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "screens/MoreViewController.h"
#include "screens/ProfileLayout.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"
#include "ui/TapArea.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QString text(const QString& key)
{
    return LanguageManager::sharedManager().localizedString(key);
}

QLabel* line(QWidget* parent, const QString& name, const QString& style)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

QPixmap rounded(const QImage& image, int side, qreal radius)
{
    return QPixmap::fromImage(BasicTool::imageWithCorner(
        image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation), radius));
}

void showOk(const QString& message)
{
    if (AppDelegate* app = AppDelegate::sharedInstance())
        app->showUserDefineToast_OK(message);
}
} // namespace

FriendInfoViewController::FriendInfoViewController(
    std::shared_ptr<UserEntity> friendInfo, bool canOpenChat, QObject* parent)
    : ViewController(parent)
    , friendInfoForInit_(std::move(friendInfo))
    , canOpenChat_(canOpenChat)
{
    setObjectName(QStringLiteral("FriendInfoViewController"));
}

void FriendInfoViewController::install()
{
    ViewControllerFactory::setMaker(
        QStringLiteral("FriendInfoViewController"), [](const ScreenArguments& a) -> ViewController* {
            return a.user ? new FriendInfoViewController(a.user, a.values.value(6, true).toBool()) : nullptr;
        });
}

bool FriendInfoViewController::isFriend() const
{
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    return friendInfoForInit_ && roster && roster->isUserInRoster2(friendInfoForInit_->user_uid());
}

void FriendInfoViewController::viewDidLoad()
{
    setTitle(text(QStringLiteral("friend_info_title")));
    initViews();
}

void FriendInfoViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (!isFriend())
        return;
    // A remark edited meanwhile shows on return.
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    refreshViewsForRemark(roster->getFriendInfoByUserId(friendInfoForInit_->user_uid()));
}

QWidget* FriendInfoViewController::remarkRow(
    QWidget* parent, const QString& name, const QString& titleKey, QLabel** value)
{
    auto* row = new TapArea(parent, [this] {
        if (isFriend())
            ViewControllerFactory::goFriendRemarkEditViewController(
                navigationController(), friendInfoForInit_->user_uid());
    });
    row->setObjectName(name);
    row->setFixedHeight(50);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 0, 16, 0);
    h->addWidget(line(row, QString(), hostpalette::sheet(QStringLiteral("font-size: 15px; color: @grey20;"))));
    static_cast<QLabel*>(h->itemAt(0)->widget())->setText(text(titleKey));
    h->addStretch();
    if (value) {
        *value = line(row, name + QStringLiteral(".value"),
            hostpalette::sheet(QStringLiteral("font-size: 14px; color: @grey60;")));
        (*value)->setWordWrap(false);
        h->addWidget(*value);
    }
    h->addWidget(line(row, QString(), hostpalette::sheet(QStringLiteral("font-size: 18px; color: @grey70;"))));
    static_cast<QLabel*>(h->itemAt(h->count() - 1)->widget())->setText(QStringLiteral("›"));
    return row;
}

void FriendInfoViewController::initViews()
{
    if (!friendInfoForInit_)
        return;
    const UserEntity& user = *friendInfoForInit_;
    const bool isFriendNow = isFriend();
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    const bool viewerIsSystem = me && BasicTool::isSystemAdmin(me->user_uid());
    setRightBarButtonItem({ QStringLiteral("···"), {}, [this] { gotoMore(); } });
    setViewBackgroundColor(hostpalette::grey97B);

    QVBoxLayout* column = ProfileLayout::scrollingColumn(view(), QStringLiteral("friendInfo"));
    QWidget* content = column->parentWidget();

    // The card: avatar, names, status, sex and the guest mark.
    QWidget* card = ProfileLayout::card(content, QStringLiteral("friendInfo.card"));
    auto* head = new QHBoxLayout(card);
    head->setContentsMargins(16, 16, 16, 16);
    QWidget* avatarTap = nullptr;
    imgAvadar_ = ProfileLayout::avatar(
        card, QStringLiteral("friendInfo"), 65, [this] { fingerTappedUserAvatar(); }, &avatarTap);
    head->addWidget(avatarTap, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    nameTopGap_ = new QWidget(card);
    names->addWidget(nameTopGap_);
    auto* nameLine = new QHBoxLayout;
    viewNickname_ = line(card, QStringLiteral("friendInfo.name"),
        hostpalette::sheet(QStringLiteral("font-size: 18px; font-weight: 600; color: @grey20;")));
    viewNickname_->setWordWrap(false);
    nameLine->addWidget(viewNickname_);
    auto* sex = line(card, QStringLiteral("friendInfo.sex"), QString());
    const QString sexMark = user.isMan() ? QStringLiteral("sns_friend_list_form_item_male_img")
                                         : QStringLiteral("sns_friend_list_form_item_female_img");
    sex->setProperty("imageName", sexMark);
    sex->setFixedSize(16, 16);
    sex->setPixmap(QPixmap::fromImage(AlarmIcons::image(sexMark, QSize(16, 16))));
    nameLine->addWidget(sex);
    auto* guest = line(card, QStringLiteral("friendInfo.guest"),
        hostpalette::sheet(QStringLiteral(
            "font-size: 11px; color: @white; background: @orange58; border-radius: 4px; padding: 1px 4px;")));
    guest->setText(text(BasicTool::isSystemAdmin(user.user_uid()) ? QStringLiteral("friend_info_admin")
                                                                  : QStringLiteral("alarm_flag_stranger")));
    guest->setVisible(!isFriendNow);
    nameLine->addWidget(guest);
    nameLine->addStretch();
    names->addLayout(nameLine);
    viewOriginalNickname_ = line(card, QStringLiteral("friendInfo.nickname"),
        hostpalette::sheet(QStringLiteral("font-size: 13px; color: @grey60;")));
    viewOriginalNickname_->setText(text(QStringLiteral("friend_info_nickname")).arg(user.nickname()));
    names->addWidget(viewOriginalNickname_);
    auto* status = line(card, QStringLiteral("friendInfo.status"),
        user.isOnline() ? hostpalette::sheet(QStringLiteral("font-size: 13px; color: @green52;"))
                        : hostpalette::sheet(QStringLiteral("font-size: 13px; color: @amber70;")));
    status->setText(
        text(user.isOnline() ? QStringLiteral("friend_info_online") : QStringLiteral("friend_info_offline")));
    names->addWidget(status);
    head->addLayout(names, 1);
    column->addWidget(card);

    // The facts.
    auto* facts = ProfileLayout::card(content, QStringLiteral("friendInfo.facts"));
    auto* factRows = new QVBoxLayout(facts);
    factRows->setContentsMargins(16, 12, 16, 12);
    const auto fact = [&](const QString& name, const QString& titleKey, const QString& value) {
        auto* row = new QHBoxLayout;
        auto* title = line(facts, QString(), hostpalette::sheet(QStringLiteral("font-size: 14px; color: @grey60;")));
        title->setText(text(titleKey));
        title->setFixedWidth(90);
        row->addWidget(title, 0, Qt::AlignTop);
        auto* v = line(facts, name, hostpalette::sheet(QStringLiteral("font-size: 14px; color: @grey20;")));
        v->setText(value);
        row->addWidget(v, 1);
        factRows->addLayout(row);
    };
    const bool times = FriendInfoRules::timesVisible(isFriendNow, viewerIsSystem);
    fact(QStringLiteral("friendInfo.whatsUp"), QStringLiteral("user_edit_whatsup_title"),
        FriendInfoRules::whatsUpLine(user.whatsUp()));
    fact(QStringLiteral("friendInfo.uid"), QStringLiteral("friend_info_uid"), user.user_uid());
    fact(QStringLiteral("friendInfo.registerTime"), QStringLiteral("friend_info_register_time"),
        times ? user.register_time() : text(QStringLiteral("friend_info_friends_only")));
    fact(QStringLiteral("friendInfo.loginTime"), QStringLiteral("friend_info_login_time"),
        times ? FriendInfoRules::latestLoginLine(user) : text(QStringLiteral("friend_info_friends_only")));
    fact(QStringLiteral("friendInfo.caption"), QStringLiteral("user_edit_caption_title"),
        FriendInfoRules::captionLine(user.userDesc()));
    column->addWidget(facts);

    // The remark block (friends only).
    remarkBlock_ = ProfileLayout::card(content, QStringLiteral("friendInfo.remarkBlock"));
    auto* remarkRows = new QVBoxLayout(remarkBlock_);
    remarkRows->setContentsMargins(0, 0, 0, 0);
    remarkRows->setSpacing(0);
    remarkRows->addWidget(
        remarkRow(remarkBlock_, QStringLiteral("friendInfo.remark"), QStringLiteral("friend_info_remark"), nullptr));
    mobileRow_ = remarkRow(
        remarkBlock_, QStringLiteral("friendInfo.mobile"), QStringLiteral("friend_info_mobile"), &viewMobileNum_);
    moreDescRow_ = remarkRow(
        remarkBlock_, QStringLiteral("friendInfo.moreDesc"), QStringLiteral("friend_info_more_desc"), &viewMoreDesc_);
    remarkRows->addWidget(mobileRow_);
    remarkRows->addWidget(moreDescRow_);
    column->addWidget(remarkBlock_);

    // Photos and voices.
    auto* media = ProfileLayout::card(content, QStringLiteral("friendInfo.media"));
    auto* mediaRows = new QVBoxLayout(media);
    mediaRows->setContentsMargins(0, 0, 0, 0);
    mediaRows->setSpacing(0);
    const auto countRow = [&](const QString& name, const QString& titleKey, QLabel** count,
                              std::function<void()> onTap) {
        auto* row = new TapArea(media, std::move(onTap));
        row->setObjectName(name);
        row->setFixedHeight(50);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(16, 0, 16, 0);
        auto* title = line(row, QString(), hostpalette::sheet(QStringLiteral("font-size: 15px; color: @grey20;")));
        title->setText(text(titleKey));
        h->addWidget(title);
        h->addStretch();
        *count = line(row, name + QStringLiteral(".count"),
            hostpalette::sheet(QStringLiteral(
                "font-size: 11px; color: @white; background: @red47; border-radius: 9px; padding: 0 6px;")));
        (*count)->setFixedHeight(18);
        (*count)->hide();
        h->addWidget(*count);
        mediaRows->addWidget(row);
    };
    countRow(QStringLiteral("friendInfo.photos"), QStringLiteral("photos_title"), &viewPhotosCount_, [this] {
        ViewControllerFactory::goPhotosViewController(navigationController(), friendInfoForInit_->user_uid(), false);
    });
    layoutPhotosPreview_ = new QWidget(media);
    layoutPhotosPreview_->setObjectName(QStringLiteral("friendInfo.photos.previews"));
    auto* previewLine = new QHBoxLayout(layoutPhotosPreview_);
    previewLine->setContentsMargins(16, 0, 16, 10);
    for (int i = 1; i <= FriendInfoRules::kMaxPreviews; ++i) {
        auto* preview = new QLabel(layoutPhotosPreview_);
        preview->setObjectName(QStringLiteral("friendInfo.photos.preview%1").arg(i));
        preview->setFixedSize(70, 70);
        preview->hide();
        previews_ << preview;
        previewLine->addWidget(preview);
    }
    previewLine->addStretch();
    layoutPhotosPreview_->hide();
    mediaRows->addWidget(layoutPhotosPreview_);
    countRow(QStringLiteral("friendInfo.voices"), QStringLiteral("user_voices"), &viewPVoicesCount_, [this] {
        ViewControllerFactory::goVoicesViewController(navigationController(), friendInfoForInit_->user_uid(), false);
    });
    column->addWidget(media);

    // The buttons.
    auto* buttons = new QWidget(content);
    buttons->setObjectName(QStringLiteral("friendInfo.buttons"));
    buttons->setVisible(canOpenChat_);
    auto* buttonLine = new QHBoxLayout(buttons);
    buttonLine->setContentsMargins(0, 8, 0, 0);
    const auto button = [&](const QString& name, const QString& titleKey, std::function<void()> onTap) {
        auto* b = new QPushButton(text(titleKey), buttons);
        b->setObjectName(name);
        b->setFixedHeight(48);
        b->setStyleSheet(hostpalette::sheet(QStringLiteral(
            "QPushButton { background: @red47; color: @white; border: none; border-radius: 24px; font-size: 16px; }")));
        connect(b, &QPushButton::clicked, this, std::move(onTap));
        buttonLine->addWidget(b);
        return b;
    };
    QPushButton* chat
        = button(QStringLiteral("friendInfo.chat"), QStringLiteral("friend_info_send_message"), [this] { gotoChat(); });
    QPushButton* temp = button(
        QStringLiteral("friendInfo.tempChat"), QStringLiteral("friend_info_temp_chat"), [this] { gotoTempChat(); });
    QPushButton* request = button(QStringLiteral("friendInfo.request"), QStringLiteral("friend_request_send_title"),
        [this] { ViewControllerFactory::goFriendReqSendViewController(navigationController(), friendInfoForInit_); });
    chat->setVisible(isFriendNow);
    temp->setVisible(!isFriendNow);
    request->setVisible(!isFriendNow);
    column->addWidget(buttons);
    column->addStretch();

    loadAvatar();
    loadPhotosAndVoicesCount();
    loadPhotosPreview();
    refreshViewsForRemark(friendInfoForInit_);
}

void FriendInfoViewController::refreshViewsForRemark(const std::shared_ptr<UserEntity>& remark)
{
    if (!remark) {
        return;
    }
    const bool isFriendNow = isFriend();
    viewNickname_->setText(friendInfoForInit_->getNickNameWithRemark());
    ProfileLayout::showInitial(imgAvadar_, friendInfoForInit_->getNickNameWithRemark());
    const FriendInfoRules::RemarkLayout layout = FriendInfoRules::remarkLayout(isFriendNow, *remark);
    nameTopGap_->setFixedHeight(layout.nicknameTopGap - 17);
    viewOriginalNickname_->setVisible(layout.originalNicknameHeight > 0);
    remarkBlock_->setVisible(layout.blockHeight > 0);
    if (isFriendNow) {
        viewMobileNum_->setText(remark->friendMobileNum());
        viewMoreDesc_->setText(remark->friendMoreDesc());
    }
    mobileRow_->setVisible(layout.mobileHeight > 0);
    moreDescRow_->setVisible(layout.moreDescHeight > 0);
}

void FriendInfoViewController::loadAvatar()
{
    if (BasicTool::isStringEmpty(friendInfoForInit_->userAvatarFileName()))
        return;
    const QString url
        = FileDownloadHelper::getUserAvatarDownloadURLExt(false, QString(), friendInfoForInit_->user_uid());
    const QImage cached = FileDownloadHelper::loadUserAvatarFromCacheOnly(url, false);
    if (!cached.isNull())
        imgAvadar_->setPixmap(rounded(cached, 65, 32.5));
    QPointer<QLabel> avatar(imgAvadar_);
    FileDownloadHelper::loadUserAvatarFromInternetOnly(
        url, QStringLiteral("FriendInfoViewController-AvatarUID"), [avatar](bool ok, const QImage& image) {
            if (ok && !image.isNull() && avatar)
                avatar->setPixmap(rounded(image, 65, 32.5));
        });
}

void FriendInfoViewController::loadPhotosAndVoicesCount()
{
    QPointer<FriendInfoViewController> weak(this);
    HttpRestHelper::sharedInstance().queryPhotosOrVoicesCountFromServer(
        friendInfoForInit_->user_uid(),
        [weak](bool success, int photoCount, int voiceCount, RestOutcome outcome) {
            if (!weak)
                return;
            if (!success) {
                if (outcome != RestOutcome::Transport && outcome != RestOutcome::TokenExpired)
                    IMClientUi::current().showToastWarn(text(QStringLiteral("user_counts_failed")));
                return;
            }
            weak->viewPhotosCount_->setText(QString::number(photoCount));
            weak->viewPhotosCount_->setVisible(photoCount >= 1);
            weak->viewPVoicesCount_->setText(QString::number(voiceCount));
            weak->viewPVoicesCount_->setVisible(voiceCount >= 1);
        },
        nullptr);
}

void FriendInfoViewController::loadPhotosPreview()
{
    QPointer<FriendInfoViewController> weak(this);
    HttpRestHelper::sharedInstance().queryPhotosPreviewListFromServer(
        friendInfoForInit_->user_uid(),
        [weak](bool success, const QVariant& value, RestOutcome) {
            if (!weak)
                return;
            const QVariantList rows = value.toList();
            if (!success || value.typeId() != QMetaType::QVariantList) {
                IMClientUi::current().showToastWarn(text(QStringLiteral("friend_info_previews_failed")));
                return;
            }
            weak->layoutPhotosPreview_->setVisible(!rows.isEmpty());
            for (int i = 0; i < rows.size() && i < FriendInfoRules::kMaxPreviews; ++i) {
                const QVariant row = rows.at(i);
                const QString fileName
                    = row.typeId() == QMetaType::QVariantList ? row.toList().value(0).toString() : row.toString();
                QPointer<QLabel> preview(weak->previews_.at(i));
                preview->show();
                FileDownloadHelper::loadUserPhoto(QStringLiteral("th_") + fileName,
                    QStringLiteral("FriendInfoViewController"), [preview](bool ok, const QImage& image) {
                        if (!preview)
                            return;
                        if (ok && !image.isNull())
                            preview->setPixmap(rounded(image, 70, 10));
                        else
                            preview->setProperty(
                                "imageName", QStringLiteral("sns_friend_info_form_photo_preview_default_img"));
                    });
            }
        },
        nullptr);
}

void FriendInfoViewController::fingerTappedUserAvatar()
{
    if (BasicTool::isSystemAdmin(friendInfoForInit_->user_uid())) {
        BasicTool::showAlertInfo(text(QStringLiteral("friend_info_system_no_avatar")), this);
        return;
    }
    if (BasicTool::isStringEmpty(friendInfoForInit_->userAvatarFileName())) {
        BasicTool::showAlertInfo(text(QStringLiteral("friend_request_send_no_avatar")), this);
        return;
    }
    MoreViewController::showUserAvatarBigImage(
        friendInfoForInit_->user_uid(), friendInfoForInit_->userAvatarFileName(), this);
}

void FriendInfoViewController::gotoChat()
{
    if (IMClientManager::sharedInstance().isLocalUser(friendInfoForInit_->user_uid())) {
        BasicTool::showAlertInfo(text(QStringLiteral("friend_info_not_to_self")), this);
        return;
    }
    ViewControllerFactory::goChatViewController(friendInfoForInit_->user_uid(),
        friendInfoForInit_->getNickNameWithRemark(), navigationController(), true, QString());
}

void FriendInfoViewController::gotoTempChat()
{
    if (IMClientManager::sharedInstance().isLocalUser(friendInfoForInit_->user_uid())) {
        BasicTool::showAlertInfo(text(QStringLiteral("friend_info_not_to_self")), this);
        return;
    }
    ViewControllerFactory::goTempChatViewController(friendInfoForInit_->user_uid(),
        friendInfoForInit_->getNickNameWithRemark(), 0, navigationController(), true, QString());
}

void FriendInfoViewController::gotoMore()
{
    auto* sheet = new AlertController(QString(), QString(), AlertController::Style::ActionSheet);
    sheet->addAction({ text(QStringLiteral("general_cancel")), AlertAction::Style::Cancel, {} });
    QPointer<FriendInfoViewController> weak(this);
    if (isFriend())
        sheet->addAction({ text(QStringLiteral("friend_info_delete")), AlertAction::Style::Destructive, [weak] {
                              if (!weak)
                                  return;
                              if (!weak->isFriend()) {
                                  BasicTool::showAlertInfo(text(QStringLiteral("friend_info_not_friend")), weak);
                                  return;
                              }
                              weak->doDeleteFriend();
                          } });
    sheet->addAction({ text(QStringLiteral("friend_info_report")), AlertAction::Style::Default, [weak] {
                          if (weak)
                              weak->doReport();
                      } });
    sheet->addAction({ text(QStringLiteral("friend_info_blacklist")), AlertAction::Style::Default, [weak] {
                          if (weak)
                              weak->doAddBlacklist();
                      } });
    presentViewController(sheet, true);
}

void FriendInfoViewController::doDeleteFriend()
{
    const QString name = friendInfoForInit_->getNickNameWithRemark();
    auto* sheet = new AlertController(
        text(QStringLiteral("friend_info_delete_warning")).arg(name), QString(), AlertController::Style::ActionSheet);
    sheet->addAction({ text(QStringLiteral("general_cancel")), AlertAction::Style::Cancel, {} });
    QPointer<FriendInfoViewController> weak(this);
    sheet->addAction(
        { text(QStringLiteral("friend_info_delete_confirm")), AlertAction::Style::Destructive, [weak, name] {
             if (!weak)
                 return;
             ContactViewController::doDeleteFriendImpl(
                 weak->view(), weak->friendInfoForInit_->user_uid(), [weak, name](bool ok) {
                     if (!weak)
                         return;
                     if (!ok) {
                         BasicTool::showAlertInfo(text(QStringLiteral("friend_info_delete_failed")).arg(name), weak);
                         return;
                     }
                     if (NavigationController* nav = weak->navigationController())
                         nav->popToRootViewController(true);
                 });
         } });
    presentViewController(sheet, true);
}

void FriendInfoViewController::doReport()
{
    auto* sheet = new AlertController(
        text(QStringLiteral("friend_info_report_title")), QString(), AlertController::Style::ActionSheet);
    sheet->addAction({ text(QStringLiteral("general_cancel")), AlertAction::Style::Cancel, {} });
    for (const char* reason : { "friend_info_report_porn", "friend_info_report_fraud", "friend_info_report_ads",
             "friend_info_report_sensitive", "friend_info_report_infringement", "friend_info_report_gambling",
             "friend_info_report_other" })
        // No report goes to any server: the user is told so rather than "举报成功!".
        sheet->addAction({ text(QString::fromLatin1(reason)), AlertAction::Style::Default,
            [] { showOk(text(QStringLiteral("friend_info_report_not_sent"))); } });
    presentViewController(sheet, true);
}

void FriendInfoViewController::doAddBlacklist()
{
    auto* sheet
        = new AlertController(text(QStringLiteral("friend_info_blacklist_warning")).arg(friendInfoForInit_->nickname()),
            QString(), AlertController::Style::ActionSheet);
    sheet->addAction({ text(QStringLiteral("general_cancel")), AlertAction::Style::Cancel, {} });
    QPointer<FriendInfoViewController> weak(this);
    sheet->addAction({ text(QStringLiteral("friend_info_blacklist_confirm")), AlertAction::Style::Destructive, [weak] {
                          if (!weak)
                              return;
                          const QString uid = weak->friendInfoForInit_->user_uid();
                          if (weak->isFriend()) {
                              ContactViewController::doDeleteFriendImpl(weak->view(), uid, [weak](bool ok) {
                                  if (!weak)
                                      return;
                                  if (!ok) {
                                      BasicTool::showAlertError(text(QStringLiteral("friend_info_blacklist_failed"))
                                                                    .arg(weak->friendInfoForInit_->nickname()),
                                          weak);
                                      return;
                                  }
                                  showOk(text(QStringLiteral("friend_info_blacklisted")));
                                  weak->blocked();
                              });
                              return;
                          }
                          // A stranger: only this device's chat with him goes; no server keeps a block list.
                          if (const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider()) {
                              const int index = alarms->getAlarmIndex(AlarmDto::StrangerChat, uid);
                              if (index >= 0)
                                  alarms->removeAlarm(index, true, true, true);
                          }
                          showOk(text(QStringLiteral("friend_info_stranger_removed")));
                          weak->blocked();
                      } });
    presentViewController(sheet, true);
}

void FriendInfoViewController::blocked()
{
    const QString uid = friendInfoForInit_->user_uid();
    if (NavigationController* nav = navigationController())
        nav->popViewController(false);
    NotificationCenterFactory::blockUserComplete_POST(uid);
}
