#include "friendship/FriendRemarkEditViewController.h"

#include "app/LanguageManager.h"
#include "friendship/FriendRemarkRules.h"
#include "im/base/AlarmDto.h"
#include "im/base/BasicTool.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Log.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {
const QString kTag = QStringLiteral("【FriendRemarkEditViewController】");

QString text(const char* key)
{
    return LanguageManager::sharedManager().localizedString(QString::fromLatin1(key));
}

QLabel* caption(const QString& title, QWidget* parent)
{
    auto* label = new QLabel(title, parent);
    label->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @coolGrey57; font-size: 13px;")));
    return label;
}

QLabel* counterLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @coolGrey57; font-size: 12px;")));
    return label;
}

QLineEdit* input(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedHeight(44);
    edit->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "QLineEdit { border: none; border-radius: 8px; padding: 0 10px; background: @coolGrey96F; color: @grey11; "
        "font-size: 16px; }")));
    return edit;
}
} // namespace

FriendRemarkEditViewController::FriendRemarkEditViewController(const QString& friendUidForInit, QObject* parent)
    : CommonViewController(parent)
    , friendUidForInit_(friendUidForInit)
{
    setObjectName(QStringLiteral("remarkEdit"));
}

void FriendRemarkEditViewController::install()
{
    ViewControllerFactory::setMaker(QStringLiteral("FriendRemarkEditViewController"),
        [](const ScreenArguments& a) { return new FriendRemarkEditViewController(a.values.value(0).toString()); });
}

void FriendRemarkEditViewController::viewDidLoad()
{
    initGUI();
    initData();
    refreshToView(friendInfo_);
}

void FriendRemarkEditViewController::initGUI()
{
    setTitle(text("remark_title"));
    QWidget* root = view();
    fillBackground(root, hostpalette::white);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(6);
    layout->addWidget(caption(text("remark_remark"), root));
    editRemark_ = input(QStringLiteral("remarkEdit.remark"), root);
    layout->addWidget(editRemark_);
    viewRemarkLengthCount_ = counterLabel(QStringLiteral("remarkEdit.remarkCount"), root);
    layout->addWidget(viewRemarkLengthCount_);
    layout->addWidget(caption(text("remark_mobile"), root));
    editMobileNum_ = input(QStringLiteral("remarkEdit.mobile"), root);
    editMobileNum_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    layout->addWidget(editMobileNum_);
    viewMobileNumLengthCount_ = counterLabel(QStringLiteral("remarkEdit.mobileCount"), root);
    layout->addWidget(viewMobileNumLengthCount_);
    layout->addWidget(caption(text("remark_desc"), root));
    editMoreDesc_ = new QPlainTextEdit(root);
    editMoreDesc_->setObjectName(QStringLiteral("remarkEdit.desc"));
    editMoreDesc_->setPlaceholderText(text("remark_desc_hint"));
    editMoreDesc_->setFixedHeight(120);
    editMoreDesc_->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "QPlainTextEdit { border: none; border-radius: 8px; padding: 6px; background: @coolGrey96F; color: @grey11; "
        "font-size: 15px; }")));
    layout->addWidget(editMoreDesc_);
    viewMoreDescLengthCount_ = counterLabel(QStringLiteral("remarkEdit.descCount"), root);
    layout->addWidget(viewMoreDescLengthCount_);
    layout->addStretch(1);

    connect(editRemark_, &QLineEdit::textChanged, this, [this] { textFieldDidChange(editRemark_); });
    connect(editMobileNum_, &QLineEdit::textChanged, this, [this] { textFieldDidChange(editMobileNum_); });
    connect(editMoreDesc_, &QPlainTextEdit::textChanged, this, &FriendRemarkEditViewController::textViewDidChange);
    BasicTool::addFingerClick(root, [] { BasicTool::hideSoftInputMethod(); }, this);
    setOkButtonEnable(false);
}

void FriendRemarkEditViewController::initData()
{
    if (friendUidForInit_.isEmpty())
        return;
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    friendInfo_ = roster ? roster->getFriendInfoByUid2(friendUidForInit_) : nullptr;
    if (!friendInfo_) {
        Log::warn(kTag + QStringLiteral("好友 %1 不在好友列表中").arg(friendUidForInit_));
        BasicTool::showAlertWarn(text("remark_invalid"), navigationController());
        doBack(true);
    }
}

void FriendRemarkEditViewController::refreshToView(const std::shared_ptr<UserEntity>& entry)
{
    if (entry) {
        editRemark_->setText(entry->friendRemark());
        editMobileNum_->setText(entry->friendMobileNum());
        editMoreDesc_->setPlainText(entry->friendMoreDesc());
    } else {
        Log::warn(kTag + QStringLiteral("没有好友信息，无法刷新界面"));
        BasicTool::showAlertWarn(text("remark_refresh_invalid"), this);
    }
    editRemark_->setCursorPosition(int(editRemark_->text().size()));
    textFieldDidChange(editRemark_);
    textFieldDidChange(editMobileNum_);
    textViewDidChange();
}

void FriendRemarkEditViewController::textFieldDidChange(QLineEdit* field)
{
    const int max = field == editRemark_ ? FriendRemarkRules::kRemarkMax : FriendRemarkRules::kMobileNumMax;
    QLabel* counter = field == editRemark_ ? viewRemarkLengthCount_ : viewMobileNumLengthCount_;
    // text() never holds an input method's composition, so cutting it leaves that alone.
    const QString cut = FriendRemarkRules::cut(field->text(), max);
    if (cut != field->text()) {
        const QSignalBlocker quiet(field);
        field->setText(cut);
    }
    counter->setText(FriendRemarkRules::counter(field->text(), max));
    setOkButtonForChanged();
}

void FriendRemarkEditViewController::textViewDidChange()
{
    const QString typed = editMoreDesc_->toPlainText();
    const QString cut = FriendRemarkRules::cut(typed, FriendRemarkRules::kMoreDescMax);
    if (cut != typed) {
        const QSignalBlocker quiet(editMoreDesc_);
        editMoreDesc_->setPlainText(cut);
        editMoreDesc_->moveCursor(QTextCursor::End);
    }
    viewMoreDescLengthCount_->setText(FriendRemarkRules::counter(cut, FriendRemarkRules::kMoreDescMax));
    setOkButtonForChanged();
}

bool FriendRemarkEditViewController::contentHasChanged() const
{
    if (!friendInfo_)
        return false;
    return FriendRemarkRules::differs(friendInfo_->friendRemark(), editRemark_->text())
        || FriendRemarkRules::differs(friendInfo_->friendMobileNum(), editMobileNum_->text())
        || FriendRemarkRules::differs(friendInfo_->friendMoreDesc(), editMoreDesc_->toPlainText());
}

void FriendRemarkEditViewController::setOkButtonForChanged()
{
    setOkButtonEnable(contentHasChanged());
}

void FriendRemarkEditViewController::setOkButtonEnable(bool enabled)
{
    saveEnabled_ = enabled;
    QPointer<FriendRemarkEditViewController> weak(this);
    setRightBarButtonItem({ text("remark_save"), {},
        [weak] {
            if (weak)
                weak->doSave();
        },
        enabled });
}

void FriendRemarkEditViewController::doSave()
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me || !saveEnabled_)
        return;
    const QString remark = BasicTool::trim(editRemark_->text());
    const QString mobileNum = BasicTool::trim(editMobileNum_->text());
    const QString moreDesc = BasicTool::trim(editMoreDesc_->toPlainText());
    QPointer<FriendRemarkEditViewController> weak(this);
    const QString friendUid = friendUidForInit_;
    HttpRestHelper::sharedInstance().submitRosterRemarkModifiyToServer(
        remark, mobileNum, moreDesc, me->user_uid(), friendUid,
        [weak, remark, mobileNum, moreDesc, owner = me->user_uid()](
            bool success, const QString& returned, RestOutcome outcome) {
            if (!weak || outcome == RestOutcome::Transport)
                return;
            if (!success || returned != QLatin1String("1") || !weak->friendInfo_) {
                BasicTool::showAlertWarn(text("remark_failed"), weak);
                return;
            }
            const std::shared_ptr<UserEntity> entry = weak->friendInfo_;
            entry->setFriendRemark(remark);
            entry->setFriendMobileNum(mobileNum);
            entry->setFriendMoreDesc(moreDesc);
            if (const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider())
                alarms->updateAlarmTitle(AlarmDto::FriendChat, entry->user_uid(), entry->getNickNameWithRemark(), true);
            if (const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
                roster && roster->isUserInRoster2(entry->user_uid()))
                roster->saveFriendToLocalDB(entry, owner);
            NotificationCenterFactory::friendRemarkChanged_POST(entry);
            NavigationController* nav = weak->navigationController();
            BasicTool::showUserDefintToast(text("remark_saved"), nav ? nav->view() : weak->view());
            weak->doBack(true);
        },
        view());
}
