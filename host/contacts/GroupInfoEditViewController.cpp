#include "contacts/GroupInfoEditViewController.h"

#include "app/AppDelegate.h"
#include "app/LanguageManager.h"
#include "contacts/ViewControllerResultBackDelegate.h"
#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/base/TimeTool.h"
#include "im/base/UserEntity.h"
#include "im/client/ChatSendFlow.h"
#include "im/client/GChatDataHelper.h"
#include "im/client/GMessageSender.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/GroupsProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/LimitedTextView.h"
#include "ui/NavigationController.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QString text(const char* key)
{
    return LanguageManager::sharedManager().localizedString(QString::fromLatin1(key));
}

// Ends editing on a tap anywhere and gives up the keyboard on a downward swipe.
class EditingGestures : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            pressY_ = static_cast<QMouseEvent*>(event)->position().y();
        if (event->type() == QEvent::MouseButtonRelease) {
            const qreal dy = static_cast<QMouseEvent*>(event)->position().y() - pressY_;
            if (dy > 40)
                Log::info(QStringLiteral("swipe down"));
            if (QWidget* focus = static_cast<QWidget*>(watched)->focusWidget())
                focus->clearFocus();
        }
        return false;
    }

private:
    qreal pressY_ = 0;
};
} // namespace

GroupInfoEditViewController::GroupInfoEditViewController(
    int changeType, std::shared_ptr<GroupEntity> groupInfo, QObject* parent)
    : ViewController(parent)
    , changeType_(changeType)
    , groupInfo_(std::move(groupInfo))
{
    setObjectName(QStringLiteral("GroupInfoEditViewController"));
}

void GroupInfoEditViewController::install()
{
    ViewControllerFactory::setMaker(QStringLiteral("GroupInfoEditViewController"), [](const ScreenArguments& a) {
        return a.group ? new GroupInfoEditViewController(a.values.value(0).toInt(), a.group) : nullptr;
    });
}

void GroupInfoEditViewController::viewDidLoad()
{
    initGUI();
}

QWidget* GroupInfoEditViewController::buildLineLayout(const QString& name, const QString& value, QLineEdit** field)
{
    auto* layout = new QWidget(view());
    auto* column = new QVBoxLayout(layout);
    column->setContentsMargins(15, 20, 15, 0);
    *field = new QLineEdit(value, layout);
    (*field)->setObjectName(name);
    (*field)->setFixedHeight(50);
    (*field)->setClearButtonEnabled(true);
    (*field)->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "QLineEdit { background: @white; border: 1px solid @coolGrey96D; border-radius: 12px; padding: 0 12px;"
        " font-size: 16px; color: @grey20; } QLineEdit:disabled { color: @grey60; }")));
    column->addWidget(*field);
    column->addStretch();
    return layout;
}

QWidget* GroupInfoEditViewController::buildNoticeLayout()
{
    auto* layout = new QWidget(view());
    auto* column = new QVBoxLayout(layout);
    column->setContentsMargins(15, 0, 15, 0);
    column->setSpacing(0);

    layoutOfNoticeEditUserInfo_ = new QWidget(layout);
    layoutOfNoticeEditUserInfo_->setObjectName(QStringLiteral("groupInfoEdit.noticeEditor"));
    auto* line = new QHBoxLayout(layoutOfNoticeEditUserInfo_);
    line->setContentsMargins(0, 12, 0, 12);
    viewNoticeEditAvatar_ = new QLabel(layoutOfNoticeEditUserInfo_);
    viewNoticeEditAvatar_->setObjectName(QStringLiteral("groupInfoEdit.noticeEditor.avatar"));
    viewNoticeEditAvatar_->setFixedSize(46, 46);
    viewNoticeEditAvatar_->setStyleSheet(
        hostpalette::sheet(QStringLiteral("background: @coolGrey96D; border-radius: 23px;")));
    line->addWidget(viewNoticeEditAvatar_);
    auto* names = new QVBoxLayout;
    auto* name = new QLabel(groupInfo_->g_notice_updatenick(), layoutOfNoticeEditUserInfo_);
    name->setObjectName(QStringLiteral("groupInfoEdit.noticeEditor.name"));
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 16px; color: @grey20;")));
    auto* time = new QLabel(groupInfo_->g_notice_updatetime(), layoutOfNoticeEditUserInfo_);
    time->setObjectName(QStringLiteral("groupInfoEdit.noticeEditor.time"));
    time->setTextFormat(Qt::PlainText);
    time->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 13px; color: @grey60;")));
    names->addWidget(name);
    names->addWidget(time);
    line->addLayout(names, 1);
    column->addWidget(layoutOfNoticeEditUserInfo_);

    const bool noEditor = groupInfo_->g_notice_updateuid().isEmpty();
    if (noEditor) {
        // No one changed the notice yet: the line collapses and the box moves down.
        layoutOfNoticeEditUserInfo_->hide();
        column->addSpacing(20);
    } else {
        QPointer<QLabel> avatar(viewNoticeEditAvatar_);
        FileDownloadHelper::loadUserAvatarWithUID(
            groupInfo_->g_notice_updateuid(), QStringLiteral("GroupInfoEditViewController-UID"),
            [avatar](bool ok, const QImage& image) {
                if (ok && !image.isNull() && avatar)
                    avatar->setPixmap(QPixmap::fromImage(BasicTool::imageWithCorner(
                        image.scaled(46, 46, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation), 23)));
            },
            true);
    }

    editNotice_ = new LimitedTextView(layout);
    editNotice_->setObjectName(QStringLiteral("groupInfoEdit.notice"));
    editNotice_->setup(text("group_notice_placeholder"), GroupInfoEditRules::kNoticeLimit);
    editNotice_->setPlainText(groupInfo_->g_notice());
    editNotice_->setFixedHeight(260);
    editNotice_->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "QPlainTextEdit { background: @white; border: 1px solid @coolGrey96D; border-radius: 12px; padding: 6px;"
        " font-size: 15px; color: @grey20; }")));
    editNotice_->setReadOnly(!canSave_);
    column->addWidget(editNotice_);
    column->addStretch();
    return layout;
}

void GroupInfoEditViewController::initGUI()
{
    QWidget* root = view();
    root->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @grey97B;")));
    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    if (!groupInfo_)
        return;
    const bool owner = GroupsProvider::isGroupOwner(groupInfo_->g_owner_user_uid());
    canSave_ = GroupInfoEditRules::canSave(changeType_, owner);
    setTitle(LanguageManager::sharedManager().localizedString(GroupInfoEditRules::titleKey(changeType_)));
    if (changeType_ == GroupInfoEditRules::kNotice) {
        outer->addWidget(buildNoticeLayout());
    } else if (changeType_ == GroupInfoEditRules::kNicknameInGroup) {
        outer->addWidget(buildLineLayout(
            QStringLiteral("groupInfoEdit.nickname"), groupInfo_->nickname_ingroup(), &editMyNicknameInGroup_));
    } else {
        outer->addWidget(buildLineLayout(QStringLiteral("groupInfoEdit.name"), groupInfo_->g_name(), &editGname_));
        editGname_->setEnabled(canSave_);
    }
    if (canSave_)
        showSaveButton(false);
    root->installEventFilter(new EditingGestures(root));
}

void GroupInfoEditViewController::showSaveButton(bool busy)
{
    setRightBarButtonItem({ text("general_save"), {}, [this] { doSave(); }, !busy });
}

void GroupInfoEditViewController::doSave()
{
    if (!canSave_ || !groupInfo_ || saving_.running())
        return;
    switch (changeType_) {
    case GroupInfoEditRules::kGroupName:
        doSaveForGroupName();
        break;
    case GroupInfoEditRules::kNicknameInGroup:
        doSaveForNicknameInGroup();
        break;
    default:
        doSaveForNotice();
        break;
    }
}

void GroupInfoEditViewController::doSaveForGroupName()
{
    const QString newName = BasicTool::trim(editGname_->text());
    if (GroupInfoEditRules::unchanged(groupInfo_->g_name(), newName)) {
        doBack(true);
        return;
    }
    if (newName.isEmpty()) {
        IMClientUi::current().showToastWarn(text("group_name_empty"));
        return;
    }
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me)
        return;
    const std::shared_ptr<GroupEntity> group = groupInfo_;
    HttpRestHelper::sharedInstance().submitGroupNameModifiyToServer(newName, group->g_id(), me->user_uid(),
        me->nickname(), confirmedSave([group, newName] {
            group->setG_name(newName);
            GChatDataHelper::addSystemInfo_groupNameChangedForLocalUser(group->g_id(), newName);
        }),
        view());
}

HttpRestHelper::TextDone GroupInfoEditViewController::confirmedSave(std::function<void()> apply)
{
    QPointer<GroupInfoEditViewController> weak(this);
    return saving_.start(this, [weak, apply](bool success, const QString& value, RestOutcome) {
        if (!weak)
            return;
        if (!success || value != QStringLiteral("1")) {
            weak->showSaveFailed(QStringLiteral("general_save_failed_network"));
            return;
        }
        apply();
        weak->showSucessHintAndBack();
    });
}

void GroupInfoEditViewController::doSaveForNicknameInGroup()
{
    const QString newNickname = BasicTool::trim(editMyNicknameInGroup_->text());
    if (GroupInfoEditRules::unchanged(groupInfo_->nickname_ingroup(), newNickname)) {
        doBack(true);
        return;
    }
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me)
        return;
    const std::shared_ptr<GroupEntity> group = groupInfo_;
    HttpRestHelper::sharedInstance().submitGroupNickNameModifiyToServer(newNickname, group->g_id(), me->user_uid(),
        confirmedSave([group, newNickname] { group->setNickname_ingroup(newNickname); }), view());
}

void GroupInfoEditViewController::doSaveForNotice()
{
    const QString newNotice = BasicTool::trim(editNotice_->toPlainText());
    if (GroupInfoEditRules::unchanged(groupInfo_->g_notice(), newNotice)) {
        doBack(true);
        return;
    }
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me)
        return;
    QPointer<GroupInfoEditViewController> weak(this);
    const std::shared_ptr<GroupEntity> group = groupInfo_;
    const QString myUid = me->user_uid();
    const QString myNickname = me->nickname();
    HttpRestHelper::sharedInstance().submitGroupNoticeModifiyToServer(newNotice, myUid, group->g_id(),
        saving_.start(this,
            [weak, group, newNotice, myUid, myNickname](bool success, const QString& value, RestOutcome) {
                if (!weak)
                    return;
                switch (GroupInfoEditRules::noticeReply(success, value)) {
                case GroupInfoEditRules::NoticeReply::Failed:
                    weak->showSaveFailed("general_save_failed_network");
                    return;
                case GroupInfoEditRules::NoticeReply::NotOwner:
                    weak->showSaveFailed("group_notice_not_owner");
                    return;
                case GroupInfoEditRules::NoticeReply::Other:
                    weak->showSaveFailed("group_save_failed");
                    return;
                case GroupInfoEditRules::NoticeReply::Saved:
                    break;
                }
                group->setG_notice(newNotice);
                group->setG_notice_updateuid(myUid);
                group->setG_notice_updatenick(myNickname);
                group->setG_notice_updatetime(TimeTool::getTimeString(
                    QDateTime::fromMSecsSinceEpoch(Clock::current().nowMs()), QStringLiteral("yyyy-MM-dd HH:mm")));
                if (newNotice.isEmpty())
                    weak->showSucessHintAndBack();
                else
                    weak->askToAnnounce(newNotice);
            }),
        view());
}

void GroupInfoEditViewController::askToAnnounce(const QString& notice)
{
    QPointer<GroupInfoEditViewController> weak(this);
    const QString gid = groupInfo_->g_id();
    BasicTool::areYouSureAlert(
        text("group_notice_announce_title"), text("group_notice_announce_content"), text("group_notice_announce_ok"),
        text("general_cancel"), this,
        [weak, gid, notice] {
            const QString message = GroupInfoEditRules::announcement(text("group_notice_announcement"), notice);
            GMessageSender::sendPlainTextMessageAsync(gid, message, { GroupInfoEditRules::kMentionAll }, std::nullopt,
                [weak](const QVariant&, const QVariant& second) {
                    if (!weak)
                        return;
                    const int code = ChatSendFlow::resultCode(second);
                    if (code != 0) {
                        IMClientUi::current().showToastWarn(text("group_notice_announce_failed").arg(code));
                        return;
                    }
                    weak->doBack(false);
                    ViewControllerResultBackDelegate::report(
                        weak, 4, ViewControllerResultBackDelegate::kResultOk, QVariant());
                });
        },
        [weak] {
            if (weak)
                weak->doBack(true);
        },
        AlertAction::Style::Default, AlertAction::Style::Cancel);
}

void GroupInfoEditViewController::showSucessHintAndBack()
{
    if (AppDelegate* app = AppDelegate::sharedInstance())
        app->showUserDefineToast_OK(text("general_save_ok"));
    doBack(true);
}

void GroupInfoEditViewController::showSaveFailed(const QString& key)
{
    BasicTool::showAlertInfo(LanguageManager::sharedManager().localizedString(key), this);
}

void GroupInfoEditViewController::doBack(bool animated)
{
    if (NavigationController* nav = navigationController(); nav && nav->topViewController() == this)
        nav->popViewController(animated);
}
