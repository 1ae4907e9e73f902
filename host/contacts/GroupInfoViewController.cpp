#include "contacts/GroupInfoViewController.h"

#include "app/LanguageManager.h"
#include "im/base/AlarmDto.h"
#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/client/IMClientManager.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/GroupsProvider.h"
#include "os/Log.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/TapArea.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kViewMembers = 1;
const QString kChecked = QStringLiteral("main_more_switch_msgtone_checkbtn_checked");
const QString kUnchecked = QStringLiteral("main_more_switch_msgtone_checkbtn_unchecked");

QPixmap checkBox(bool ticked)
{
    QPixmap pixmap(44, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(12, 1, 20, 20);
    p.setPen(QPen(ticked ? hostpalette::emerald39 : hostpalette::coolGrey79B, 1.5));
    p.setBrush(ticked ? hostpalette::emerald39 : QColor(hostpalette::white));
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    if (ticked) {
        p.setPen(QPen(hostpalette::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({ QPointF(17, 11), QPointF(21, 15), QPointF(27, 7) }));
    }
    return pixmap;
}

QPushButton* textButton(const QString& text, const QString& name, QWidget* parent, const QString& colour)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setFixedHeight(50);
    button->setStyleSheet(hostpalette::sheet(QStringLiteral("QPushButton { border: none; font-size: 16px; color: %1; }"
                                                            "QPushButton:pressed { background: @grey95B; }"))
            .arg(colour));
    return button;
}
} // namespace

GroupInfoViewController::GroupInfoViewController(std::shared_ptr<GroupEntity> group, QObject* parent)
    : GroupInfoScreen(std::move(group), parent)
{
    setObjectName(QStringLiteral("groupInfo"));
}

void GroupInfoViewController::install()
{
    ViewControllerFactory::setMaker(QStringLiteral("GroupInfoViewController"),
        [](const ScreenArguments& arguments) { return new GroupInfoViewController(arguments.group); });
}

void GroupInfoViewController::refreshCheckBoxImagaView(bool ticked, QLabel* view)
{
    if (!view)
        return;
    view->setProperty("imageName", ticked ? kChecked : kUnchecked);
    view->setPixmap(checkBox(ticked));
}

void GroupInfoViewController::viewDidLoad()
{
    GroupInfoScreen::viewDidLoad();
    initGUI();
    setupNoAddFriendToggle();
}

void GroupInfoViewController::viewWillAppear(bool animated)
{
    GroupInfoScreen::viewWillAppear(animated);
    refreshDatas();
}

QWidget* GroupInfoViewController::createCheckRow(
    const QString& title, QLabel** box, const QString& name, std::function<void()> onTap)
{
    auto* row = new TapArea(nullptr, std::move(onTap));
    row->setObjectName(name);
    QHBoxLayout* line = titledRow(
        row, title, 50, 17, hostpalette::sheet(QStringLiteral("font-size: 16px; font-weight: 500; color: @grey20;")));
    *box = new QLabel(row);
    (*box)->setObjectName(name + QStringLiteral(".box"));
    (*box)->setFixedSize(44, 22);
    line->addWidget(*box);
    return row;
}

void GroupInfoViewController::initGUI()
{
    setTitle(LanguageManager::sharedManager().localizedString(QStringLiteral("group_info_title")));
    QWidget* root = view();
    root->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @groupedBackground;")));
    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(root);
    scroll->setObjectName(QStringLiteral("groupInfo.scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 24);
    column->setSpacing(12);

    const auto card = [content] { return createCard(content); };

    QWidget* info = card();
    auto* infoColumn = static_cast<QVBoxLayout*>(info->layout());
    infoColumn->addWidget(
        createArrowRow(info, LanguageManager::sharedManager().localizedString(QStringLiteral("group_name")),
            &viewGroupName_, QStringLiteral("groupInfo.name"), [this] { clickGroupName(); }));
    infoColumn->addWidget(createDivider(info));
    infoColumn->addWidget(
        createArrowRow(info, LanguageManager::sharedManager().localizedString(QStringLiteral("group_qr")), nullptr,
            QStringLiteral("groupInfo.qr"), [this] { clickQr(); }));
    infoColumn->addWidget(createDivider(info));
    infoColumn->addWidget(
        createArrowRow(info, LanguageManager::sharedManager().localizedString(QStringLiteral("group_my_nickname")),
            &viewNickNameInGroup_, QStringLiteral("groupInfo.nickname"), [this] { clickNickNameInGroup(); }));
    infoColumn->addWidget(createDivider(info));
    infoColumn->addWidget(
        createArrowRow(info, LanguageManager::sharedManager().localizedString(QStringLiteral("group_owner")),
            &viewOwnerName_, QStringLiteral("groupInfo.owner"), [this] { clickOwnerName(); }));
    column->addWidget(info);

    QWidget* members = card();
    auto* membersRow = new QHBoxLayout;
    membersRow->setContentsMargins(16, 8, 12, 8);
    auto* membersTitle
        = new QLabel(LanguageManager::sharedManager().localizedString(QStringLiteral("target_group_members")), members);
    membersTitle->setStyleSheet(kRowTitleStyle);
    viewMembersCount_ = new QLabel(members);
    viewMembersCount_->setObjectName(QStringLiteral("groupInfo.memberCount"));
    viewMembersCount_->setTextFormat(Qt::PlainText);
    viewMembersCount_->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 15px; color: @coolGrey57;")));
    membersLabel_ = new QPushButton(members);
    membersLabel_->setObjectName(QStringLiteral("groupInfo.viewMembers"));
    auto* invite
        = new QPushButton(LanguageManager::sharedManager().localizedString(QStringLiteral("group_invite")), members);
    invite->setObjectName(QStringLiteral("groupInfo.invite"));
    for (QPushButton* b : { membersLabel_, invite })
        b->setStyleSheet(hostpalette::sheet(
            QStringLiteral("QPushButton { border: 1px solid @coolGrey91; border-radius: 14px; padding: 4px 12px;"
                           " font-size: 14px; color: @blue46; }")));
    membersRow->addWidget(membersTitle);
    membersRow->addWidget(viewMembersCount_);
    membersRow->addStretch();
    membersRow->addWidget(membersLabel_);
    membersRow->addWidget(invite);
    static_cast<QVBoxLayout*>(members->layout())->addLayout(membersRow);
    connect(membersLabel_, &QPushButton::clicked, this, [this] { clickViewMembers(); });
    connect(invite, &QPushButton::clicked, this, [this] { clickInviteMembers(); });
    column->addWidget(members);

    column->addWidget(createNoticeCard(content, QStringLiteral("groupInfo.notice"), &viewNotice_, 0));

    // The settings container: the no-add-friend row goes under the
    // do-not-disturb row (setupNoAddFriendToggle).
    QWidget* settings = card();
    settings->setObjectName(QStringLiteral("groupInfo.settings"));
    auto* settingsColumn = static_cast<QVBoxLayout*>(settings->layout());
    QWidget* top = createCheckRow(LanguageManager::sharedManager().localizedString(QStringLiteral("group_pin_chat")),
        &imgAlwaysTopSwitcher_, QStringLiteral("groupInfo.alwaysTop"), [this] { switchAlwysTop(); });
    QWidget* tone = createCheckRow(LanguageManager::sharedManager().localizedString(QStringLiteral("group_mute")),
        &imgMsgToneSwitcher_, QStringLiteral("groupInfo.msgTone"), [this] { switchMsgTone(); });
    top->setParent(settings);
    tone->setParent(settings);
    settingsColumn->addWidget(top);
    settingsColumn->addWidget(createDivider(settings));
    settingsColumn->addWidget(tone);
    column->addWidget(settings);

    viewBtnContainer_ = new QWidget(content);
    viewBtnContainer_->setObjectName(QStringLiteral("groupInfo.buttons"));
    viewBtnContainer_->setAttribute(Qt::WA_StyledBackground);
    viewBtnContainer_->setStyleSheet(
        hostpalette::sheet(QStringLiteral("#groupInfo\\.buttons { background: @white; border: 1px solid @grey94;"
                                          " border-radius: 25px; }")));
    auto* buttons = new QVBoxLayout(viewBtnContainer_);
    buttons->setContentsMargins(0, 6, 0, 6);
    buttons->setSpacing(0);
    QPushButton* search
        = textButton(LanguageManager::sharedManager().localizedString(QStringLiteral("group_search_history")),
            QStringLiteral("groupInfo.search"), viewBtnContainer_, hostpalette::css(hostpalette::grey20));
    QPushButton* clear
        = textButton(LanguageManager::sharedManager().localizedString(QStringLiteral("group_clear_history")),
            QStringLiteral("groupInfo.clear"), viewBtnContainer_, hostpalette::css(hostpalette::grey20));
    connect(search, &QPushButton::clicked, this, [this] { clickSearhHistory(); });
    connect(clear, &QPushButton::clicked, this, [this] { clickClearHistory(); });
    buttons->addWidget(search);
    buttons->addWidget(clear);
    layoutIsGroupOwner_btns_ = new QWidget(viewBtnContainer_);
    auto* ownerButtons = new QVBoxLayout(layoutIsGroupOwner_btns_);
    ownerButtons->setContentsMargins(0, 0, 0, 0);
    ownerButtons->setSpacing(0);
    QPushButton* transfer
        = textButton(LanguageManager::sharedManager().localizedString(QStringLiteral("member_select_transfer_owner")),
            QStringLiteral("groupInfo.transfer"), layoutIsGroupOwner_btns_, hostpalette::css(hostpalette::grey20));
    QPushButton* dismiss = textButton(LanguageManager::sharedManager().localizedString(QStringLiteral("group_dismiss")),
        QStringLiteral("groupInfo.dismiss"), layoutIsGroupOwner_btns_, hostpalette::css(hostpalette::red65));
    connect(transfer, &QPushButton::clicked, this, [this] { clickTransferGroup(); });
    connect(dismiss, &QPushButton::clicked, this, [this] { clickDismissGroup(); });
    ownerButtons->addWidget(transfer);
    ownerButtons->addWidget(dismiss);
    buttons->addWidget(layoutIsGroupOwner_btns_);
    layoutIsGroupMembers_btns_ = new QWidget(viewBtnContainer_);
    auto* memberButtons = new QVBoxLayout(layoutIsGroupMembers_btns_);
    memberButtons->setContentsMargins(0, 0, 0, 0);
    QPushButton* quit = textButton(LanguageManager::sharedManager().localizedString(QStringLiteral("group_quit")),
        QStringLiteral("groupInfo.quit"), layoutIsGroupMembers_btns_, hostpalette::css(hostpalette::red65));
    connect(quit, &QPushButton::clicked, this, [this] { clickExitGroup(); });
    memberButtons->addWidget(quit);
    buttons->addWidget(layoutIsGroupMembers_btns_);
    column->addWidget(viewBtnContainer_);
    column->addStretch();
}

void GroupInfoViewController::setupNoAddFriendToggle()
{
    QWidget* row = imgMsgToneSwitcher_ ? imgMsgToneSwitcher_->parentWidget() : nullptr;
    QWidget* container = row ? row->parentWidget() : nullptr;
    auto* column = container ? qobject_cast<QVBoxLayout*>(container->layout()) : nullptr;
    if (!row || !column)
        return;
    layoutNoAddFriend_
        = createCheckRow(LanguageManager::sharedManager().localizedString(QStringLiteral("group_forbid_add_friend")),
            &imgNoAddFriendSwitcher_, QStringLiteral("groupInfo.noAddFriend"), [this] {
                // The box shows the new value before the request.
                if (!groupInfoForInit_)
                    return;
                refreshCheckBoxImagaView(!groupInfoForInit_->isNoAddFriend(), imgNoAddFriendSwitcher_);
                switchNoAddFriend();
            });
    layoutNoAddFriend_->setParent(container);
    const int at = column->indexOf(row) + 1;
    column->insertWidget(at, createDivider(container));
    column->insertWidget(at + 1, layoutNoAddFriend_);
}

void GroupInfoViewController::refreshDatas()
{
    if (!groupInfoForInit_) {
        BasicTool::showAlertError(
            LanguageManager::sharedManager().localizedString(QStringLiteral("group_bad_parameters")), this);
        return;
    }
    viewGroupName_->setText(groupInfoForInit_->g_name());
    viewOwnerName_->setText(groupInfoForInit_->g_owner_name());
    viewNickNameInGroup_->setText(GroupsProvider::getMyNickNameInGroup(groupInfoForInit_->nickname_ingroup()));
    viewNotice_->setText(GroupInfoRules::isNoticeEmpty(groupInfoForInit_->g_notice())
            ? LanguageManager::sharedManager().localizedString(QStringLiteral("group_notice_not_set"))
            : groupInfoForInit_->g_notice());
    viewMembersCount_->setText(LanguageManager::sharedManager()
            .localizedString(QStringLiteral("group_member_count"))
            .arg(groupInfoForInit_->g_member_count()));
    const bool owner = localUserIsGroupOwner();
    membersLabel_->setText(owner
            ? LanguageManager::sharedManager().localizedString(QStringLiteral("group_manage_members"))
            : LanguageManager::sharedManager().localizedString(QStringLiteral("group_view_members")));
    refreshMsgToneImage();
    refreshAlwaysTopImage();
    showNoAddFriend(groupInfoForInit_->isNoAddFriend());
    layoutIsGroupOwner_btns_->setVisible(owner);
    layoutIsGroupMembers_btns_->setVisible(!owner);
    if (layoutNoAddFriend_)
        layoutNoAddFriend_->setVisible(owner);
}

void GroupInfoViewController::refreshMsgToneImage()
{
    if (groupInfoForInit_)
        refreshCheckBoxImagaView(
            !UserDefaultsToolKits::isChatMsgToneOpen(groupInfoForInit_->g_id()), imgMsgToneSwitcher_);
}

void GroupInfoViewController::refreshAlwaysTopImage()
{
    const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider();
    if (groupInfoForInit_)
        refreshCheckBoxImagaView(
            alarms && alarms->isAlwaysTop(AlarmDto::GroupChat, groupInfoForInit_->g_id()), imgAlwaysTopSwitcher_);
}

void GroupInfoViewController::showNoAddFriend(bool v)
{
    refreshCheckBoxImagaView(v, imgNoAddFriendSwitcher_);
}

QString GroupInfoViewController::clearHistoryCancelTitle() const
{
    return BasicTool::localizedString(QStringLiteral("general_cancel"));
}

void GroupInfoViewController::clickViewMembers()
{
    if (!groupInfoForInit_)
        return;
    const bool owner = localUserIsGroupOwner();
    if (groupInfoForInit_->isNoAddFriend() && !owner) {
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("group_members_hidden")), this);
        return;
    }
    ViewControllerFactory::goGroupMemberViewController(navigationController(), kViewMembers, groupInfoForInit_->g_id(),
        owner, QString(), groupInfoForInit_->isNoAddFriend());
}
