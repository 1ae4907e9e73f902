#include "contacts/GroupInfoScreen.h"

#include "app/AppDelegate.h"
#include "app/LanguageManager.h"
#include "chat/ChatInfoViewController.h"
#include "im/base/AlarmDto.h"
#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Log.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"
#include "ui/TapArea.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int kEditName = 0;
constexpr int kEditNickname = 1;
constexpr int kEditNotice = 2;
constexpr int kInvite = 2;
constexpr int kTransfer = 3;
constexpr int kGroupSearchType = 1;

std::shared_ptr<UserEntity> me()
{
    return IMClientManager::sharedInstance().localUserInfo();
}

// Transport failures and refused tokens are told by the REST layer itself.
bool toldElsewhere(RestOutcome outcome)
{
    return outcome == RestOutcome::Transport || outcome == RestOutcome::TokenExpired;
}

} // namespace

GroupInfoScreen::GroupInfoScreen(std::shared_ptr<GroupEntity> group, QObject* parent)
    : ViewController(parent)
    , groupInfoForInit_(std::move(group))
{
}

bool GroupInfoScreen::localUserIsGroupOwner() const
{
    return groupInfoForInit_ && GroupsProvider::isGroupOwner(groupInfoForInit_->g_owner_user_uid());
}

void GroupInfoScreen::doBack(bool animated)
{
    if (NavigationController* nav = navigationController())
        nav->popViewController(animated);
}

void GroupInfoScreen::showToast(const QString& text)
{
    if (AppDelegate* app = AppDelegate::sharedInstance())
        app->showUserDefineToast_OK(text);
}

void GroupInfoScreen::confirm(
    const QString& title, const QString& destructive, std::function<void()> onConfirm, const QString& cancel)
{
    auto* sheet = new AlertController(title, QString(), AlertController::Style::ActionSheet);
    sheet->addAction({ cancel, AlertAction::Style::Cancel, {} });
    sheet->addAction({ destructive, AlertAction::Style::Destructive, std::move(onConfirm) });
    presentViewController(sheet, true);
}

void GroupInfoScreen::onViewControllerResultBack(int requestCode, int resultCode, const QVariant& data)
{
    const bool first = version() == GroupInfoRules::Version::First;
    if (first)
        Log::info(QStringLiteral("[GroupInfoViewController]收到result回调：requestCode=%1, resultCode=%2 ,data=%3")
                .arg(requestCode)
                .arg(resultCode)
                .arg(data.toString()));
    if (requestCode < 1 || requestCode > 4) {
        if (first)
            Log::warn(QStringLiteral("[GroupInfoViewController]!!! onViewControllerResultBack-> requestCode=%1")
                    .arg(requestCode));
        return;
    }
    if (resultCode != kResultOk)
        return;
    switch (requestCode) {
    case 1:
    case 2:
        if (!data.isNull() && groupInfoForInit_)
            groupInfoForInit_->setG_member_count(data.toString());
        memberCountChanged();
        break;
    case 3:
        if (const auto group = data.value<std::shared_ptr<GroupEntity>>())
            groupInfoForInit_ = group;
        refreshDatas();
        break;
    default:
        doBack(false);
        break;
    }
}

QString GroupInfoScreen::clearHistoryCancelTitle() const
{
    return LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel"));
}

void GroupInfoScreen::clickGroupName()
{
    if (!localUserIsGroupOwner()) {
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("group_rename_owner_only")), this);
        return;
    }
    ViewControllerFactory::goGroupInfoEditViewController(navigationController(), kEditName, groupInfoForInit_);
}

void GroupInfoScreen::clickQr()
{
    if (groupInfoForInit_)
        ViewControllerFactory::goQRCodeGenerateGroupViewController(navigationController(), groupInfoForInit_->g_id());
}

void GroupInfoScreen::clickNickNameInGroup()
{
    ViewControllerFactory::goGroupInfoEditViewController(navigationController(), kEditNickname, groupInfoForInit_);
}

void GroupInfoScreen::clickNotice()
{
    if (!groupInfoForInit_)
        return;
    if (!localUserIsGroupOwner() && GroupInfoRules::isNoticeEmpty(groupInfoForInit_->g_notice())) {
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("group_notice_owner_only")), this);
        return;
    }
    ViewController* edit
        = ViewControllerFactory::goGroupInfoEditViewController(navigationController(), kEditNotice, groupInfoForInit_);
    ViewControllerResultBackDelegate::attach(edit, this);
}

void GroupInfoScreen::clickOwnerName()
{
    if (groupInfoForInit_)
        QueryFriendInfoAsync::gotoWatchUserInfo(
            groupInfoForInit_->g_owner_user_uid(), nullptr, navigationController(), view(), this);
}

void GroupInfoScreen::switchMsgTone()
{
    if (!groupInfoForInit_)
        return;
    const QString gid = groupInfoForInit_->g_id();
    const bool open = UserDefaultsToolKits::isChatMsgToneOpen(gid);
    if (version() == GroupInfoRules::Version::First)
        Log::info(QStringLiteral("!!!!!!点击了消息免打扰，本次设置之前的值为：%1").arg(int(!open)));
    UserDefaultsToolKits::setChatMsgToneOpen(!open, gid);
    refreshMsgToneImage();
}

void GroupInfoScreen::switchAlwysTop()
{
    if (!groupInfoForInit_)
        return;
    const QString gid = groupInfoForInit_->g_id();
    const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider();
    const bool pinned = alarms && alarms->isAlwaysTop(AlarmDto::GroupChat, gid);
    if (version() == GroupInfoRules::Version::First)
        Log::info(QStringLiteral("!!!!!!点击了消息置顶，本次设置之前的值为：%1").arg(int(pinned)));
    AlarmsProvider::doSetAlwaysTopNow(!pinned, AlarmDto::GroupChat, gid, groupInfoForInit_->g_name());
    refreshAlwaysTopImage();
}

void GroupInfoScreen::switchNoAddFriend()
{
    if (!groupInfoForInit_)
        return;
    const bool v = groupInfoForInit_->isNoAddFriend();
    const auto user = me();
    QPointer<GroupInfoScreen> weak(this);
    HttpRestHelper::sharedInstance().submitSetNoAddFriendToServer(
        user ? user->user_uid() : QString(), groupInfoForInit_->g_id(), v ? 0 : 1,
        [weak, v](bool success, const QString& returnValue, RestOutcome outcome) {
            if (!weak || !weak->groupInfoForInit_)
                return;
            // The REST layer told why; the box still goes back to what the server keeps.
            if (toldElsewhere(outcome)) {
                weak->showNoAddFriend(weak->groupInfoForInit_->isNoAddFriend());
                return;
            }
            if (success && returnValue == QLatin1String("1")) {
                weak->groupInfoForInit_->setG_no_add_friend(v ? QStringLiteral("0") : QStringLiteral("1"));
                showToast(
                    v ? LanguageManager::sharedManager().localizedString(QStringLiteral("group_add_friend_allowed"))
                      : LanguageManager::sharedManager().localizedString(QStringLiteral("group_add_friend_forbidden")));
                return;
            }
            weak->showNoAddFriend(v);
            BasicTool::showAlertInfo(
                LanguageManager::sharedManager().localizedString(QStringLiteral("group_setting_failed")), weak);
        },
        view());
}

void GroupInfoScreen::clickInvite()
{
    if (groupInfoForInit_)
        ViewControllerFactory::goGroupMemberViewController(
            navigationController(), kInvite, groupInfoForInit_->g_id(), localUserIsGroupOwner(), QString());
}

void GroupInfoScreen::clickSearhHistory()
{
    if (groupInfoForInit_
        && !ViewControllerFactory::goChatSearchViewController(navigationController(), groupInfoForInit_))
        ChatInfoViewController::searhHistory(navigationController(), kGroupSearchType, groupInfoForInit_->g_id());
}

void GroupInfoScreen::clickClearHistory()
{
    QPointer<GroupInfoScreen> weak(this);
    confirm(
        LanguageManager::sharedManager().localizedString(QStringLiteral("group_clear_history_confirm")),
        LanguageManager::sharedManager().localizedString(QStringLiteral("group_clear_history_button")),
        [weak] {
            if (weak && weak->groupInfoForInit_)
                ChatInfoViewController::clearHistory(
                    AlarmDto::GroupChat, weak->groupInfoForInit_->g_id(), weak->view());
        },
        clearHistoryCancelTitle());
}

void GroupInfoScreen::clickTransferGroup()
{
    if (groupInfoForInit_)
        ViewControllerFactory::goGroupMemberViewController(
            navigationController(), kTransfer, groupInfoForInit_->g_id(), localUserIsGroupOwner(), QString());
}

void GroupInfoScreen::clickDismissGroup()
{
    if (!localUserIsGroupOwner()) {
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("group_dismiss_owner_only")), this);
        return;
    }
    QPointer<GroupInfoScreen> weak(this);
    confirm(LanguageManager::sharedManager().localizedString(QStringLiteral("group_dismiss_warning")),
        LanguageManager::sharedManager().localizedString(QStringLiteral("group_dismiss_button")), [weak] {
            const auto user = me();
            if (!weak || !weak->groupInfoForInit_ || !user)
                return;
            const auto group = weak->groupInfoForInit_;
            const GroupInfoRules::Version version = weak->version();
            HttpRestHelper::sharedInstance().submitDismissGroupToServer(
                user->user_uid(), GroupsProvider::getMyNickNameInGroup(group->nickname_ingroup()), group->g_id(),
                [weak, version, gid = group->g_id()](bool success, const QString& returnValue, RestOutcome outcome) {
                    if (!toldElsewhere(outcome))
                        afterLeaving(weak, gid, GroupInfoRules::dismissAnswer(version, success, returnValue));
                },
                weak->view());
        });
}

void GroupInfoScreen::clickExitGroup()
{
    if (localUserIsGroupOwner()) {
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("group_owner_use_dismiss")), this);
        return;
    }
    QPointer<GroupInfoScreen> weak(this);
    confirm(LanguageManager::sharedManager().localizedString(QStringLiteral("group_quit_warning")),
        LanguageManager::sharedManager().localizedString(QStringLiteral("group_quit_button")), [weak] {
            const auto user = me();
            if (!weak || !weak->groupInfoForInit_ || !user)
                return;
            const QString gid = weak->groupInfoForInit_->g_id();
            const QVariantList members { QVariant(
                QVariantList { gid, user->user_uid(), GroupsProvider::getMyNickNameInGroupEx(gid) }) };
            const GroupInfoRules::Version version = weak->version();
            HttpRestHelper::sharedInstance().submitDeleteOrQuitGroupToServer(
                user->user_uid(), user->nickname(), gid, members,
                [weak, gid, version](bool success, const QString& returnValue, RestOutcome outcome) {
                    if (!toldElsewhere(outcome))
                        afterLeaving(weak, gid, GroupInfoRules::quitAnswer(version, success, returnValue));
                },
                weak->view());
        });
}

void GroupInfoScreen::afterLeaving(
    const QPointer<GroupInfoScreen>& screen, const QString& gid, const GroupInfoRules::Answer& answer)
{
    if (!answer.done) {
        if (screen)
            BasicTool::showAlertInfo(answer.text, screen);
        return;
    }
    // The server has let the group go: the local store follows even when the
    // screen has closed meanwhile.
    IMClientManager& im = IMClientManager::sharedInstance();
    if (const auto alarms = im.getAlarmsProvider())
        alarms->removeGroupChatMessageAlarm(gid);
    if (const auto groups = im.getGroupsProvider())
        groups->remove(groups->getIndex(gid), true);
    if (screen) {
        showToast(answer.text);
        screen->doBack(false);
    }
    NotificationCenterFactory::quitOrDismissGroupComplete_POST();
}

QWidget* GroupInfoScreen::createCard(QWidget* parent)
{
    auto* card = new QWidget(parent);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @white; border-radius: 10px;")));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return card;
}

QWidget* GroupInfoScreen::createNoticeCard(QWidget* parent, const QString& name, QLabel** value, int maxLines)
{
    auto* notice = new TapArea(parent, [this] { clickNotice(); });
    notice->setObjectName(name);
    notice->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @white; border-radius: 10px;")));
    auto* column = new QVBoxLayout(notice);
    column->setContentsMargins(16, 14, 16, 14);
    auto* title = new QLabel(LanguageManager::sharedManager().localizedString(QStringLiteral("group_notice")), notice);
    title->setStyleSheet(kRowTitleStyle);
    auto* text = new QLabel(notice);
    text->setObjectName(name + QStringLiteral(".value"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 14px; color: @coolGrey57;")));
    if (maxLines > 0)
        text->setMaximumHeight(QFontMetrics(text->font()).lineSpacing() * maxLines + 6);
    column->addWidget(title);
    column->addWidget(text);
    *value = text;
    return notice;
}

QHBoxLayout* GroupInfoScreen::titledRow(
    QWidget* row, const QString& title, int height, int margin, const QString& style)
{
    row->setFixedHeight(height);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(margin, 0, margin, 0);
    auto* label = new QLabel(title, row);
    label->setStyleSheet(style);
    line->addWidget(label);
    line->addStretch();
    return line;
}

QWidget* GroupInfoScreen::createDivider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setFixedHeight(1);
    line->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @grey95; margin-left: 16px;")));
    return line;
}

QWidget* GroupInfoScreen::createArrowRow(
    QWidget* parent, const QString& title, QLabel** targetView, const QString& name, std::function<void()> onTap)
{
    auto* row = new TapArea(parent, std::move(onTap));
    row->setObjectName(name);
    QHBoxLayout* line = titledRow(row, title, 52, 16, kRowTitleStyle);
    line->setContentsMargins(16, 0, 12, 0);
    if (targetView) {
        auto* value = new QLabel(row);
        value->setObjectName(name + QStringLiteral(".value"));
        // Names and notices are the members' own texts: never markup.
        value->setTextFormat(Qt::PlainText);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMaximumWidth(200);
        value->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 15px; color: @coolGrey57;")));
        line->addWidget(value);
        *targetView = value;
    }
    // "common_list_view_right_arrow"
    auto* arrow = new QLabel(QStringLiteral("›"), row);
    arrow->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 20px; color: @grey77;")));
    line->addWidget(arrow);
    return row;
}
