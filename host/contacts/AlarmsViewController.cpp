#include "contacts/AlarmsViewController.h"

#include "app/AppDelegate.h"
#include "app/LanguageManager.h"
#include "contacts/AlarmIcons.h"
#include "contacts/AlarmsListModel.h"
#include "contacts/AlarmsTableViewCell.h"
#include "contacts/MessagesListLayout.h"
#include "contacts/PopupPlacement.h"
#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/TimeTool.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/base/UserEntity.h"
#include "im/client/ChatBaseEventImpl.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "im/core/ClientCoreSDK.h"
#include "im/files/FileDownloadHelper.h"
#include "im/files/FileServlets.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/FriendsReqProvider.h"
#include "im/providers/GroupsProvider.h"
#include "os/DispatchQueue.h"
#include "os/NotificationCenter.h"
#include "screens/ChattingEntrance.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/ListHeaderRow.h"
#include "ui/NavigationController.h"
#include "ui/PullToRefresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {
QString text(const QString& key)
{
    return LanguageManager::sharedManager().localizedString(key);
}

} // namespace

AlarmsViewController::AlarmsViewController(QObject* parent)
    : RootViewController(parent)
{
    setObjectName(QStringLiteral("messages"));
}

AlarmsViewController::~AlarmsViewController()
{
    NotificationCenter::defaultCenter().removeObservers(this);
    NotificationCenterFactory::resetGroupAvatarCache_REMOVE(this);
    NotificationCenterFactory::refreshMainPageTotalUnread_REMOVE(this);
    NotificationCenterFactory::friendRemarkChanged_REMOVE(this);
    if (alarms_ && alarmsDatasObserver_)
        alarms_->getAlarmsData().removeObserver(alarmsDatasObserver_);
    if (model_)
        model_->setList(nullptr);
    if (auto listener = IMClientManager::sharedInstance().getBaseEventListener())
        listener->setNetworkStatusObserver({});
}

AlarmsProvider* AlarmsViewController::provider() const
{
    return alarms_.get();
}

void AlarmsViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    initGUI();
    initObservers();
    initDatas();

    QPointer<AlarmsViewController> self(this);
    NotificationCenterFactory::resetGroupAvatarCache_ADD(this, [self](const Notification& n) {
        const QString gid = NotificationCenterFactory::postedObject(n).toString();
        if (!self || gid.isNull())
            return;
        FileDownloadHelper::clearGroupAvatarCache(gid);
        // The row loads the picture again when it is next drawn.
        const QString prefix = QStringLiteral("g:") + gid + u'/';
        self->avatars_.removeIf([&](const auto& it) { return it.key().startsWith(prefix); });
        self->avatarLoads_.removeIf([&](const QString& key) { return key.startsWith(prefix); });
        self->tableView_->viewport()->update();
    });
    if (auto listener = IMClientManager::sharedInstance().getBaseEventListener())
        listener->setNetworkStatusObserver(networkStatusObserver_);
    NotificationCenterFactory::refreshMainPageTotalUnread_ADD(this, [self](const Notification&) {
        if (self)
            self->refreshUnreadNumOnTitle();
    });
    NotificationCenterFactory::friendRemarkChanged_ADD(this, [self](const Notification& n) {
        const auto user = NotificationCenterFactory::postedObject(n).value<std::shared_ptr<UserEntity>>();
        if (self && user && self->alarms_ && self->alarms_->getAlarmIndex(AlarmDto::FriendChat, user->user_uid()) != -1)
            self->tableView_->viewport()->update();
    });
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(LanguageManager::kLanguageDidChangeNotification), nullptr,
        [this](const Notification&) {
            refreshUnreadNumOnTitle();
            refreshNetworkStatusShow();
            if (auto* hint = qobject_cast<QLabel*>(layoutTableEmptyHint_))
                hint->setText(text(QStringLiteral("alarm_empty")));
            if (auto* search
                = searchBox_ ? searchBox_->findChild<QPushButton*>(QStringLiteral("messages.searchBox")) : nullptr)
                search->setText(text(QStringLiteral("alarm_search")));
        },
        this);
    refreshNetworkStatusShow();
}

void AlarmsViewController::initObservers()
{
    QPointer<AlarmsViewController> weak(this);
    // The model follows the list row by row; the screen only switches
    // between the list and the empty hint.
    alarmsDatasObserver_ = makeObserver([weak](const QVariant&, const QVariant&) {
        if (!weak)
            return;
        weak->refreshTable();
        weak->refreshUnreadNumOnTitle();
    });
    networkStatusObserver_ = [weak](const QVariant&, const QVariant&) {
        if (weak)
            weak->refreshNetworkStatusShow();
    };
}

void AlarmsViewController::initDatas()
{
    // Loads the current store's list once and follows it.
    attachProvider();
    refreshTable();
}

void AlarmsViewController::refreshUnreadNumOnTitle()
{
    // The unread total is the main tabs' badge; the title bar carries the name.
    setTitle(QString());
}

void AlarmsViewController::initGUI()
{
    setTitle(QString());
    QWidget* root = view();
    root->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @grey93;")));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(root);
    fixedTitleBar_ = bar;
    bar->setObjectName(QStringLiteral("messages.titleBar"));
    bar->setFixedHeight(50);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 6, 12, 8);
    auto* contacts = createTopActionButtonWithImageName(QString(), QStringLiteral("person.2.fill"), bar);
    contacts->setObjectName(QStringLiteral("messages.contactsButton"));
    auto* plus = createTopActionButtonWithImageName(QStringLiteral("alarms_add_friends2"), QStringLiteral("plus"), bar);
    plus->setObjectName(QStringLiteral("messages.plusButton"));
    plusButton_ = plus;
    headerSectionTitleLabel_ = new QLabel(bar);
    headerSectionTitleLabel_->setObjectName(QStringLiteral("messages.title"));
    headerSectionTitleLabel_->setAlignment(Qt::AlignCenter);
    barRow->addSpacing(84);
    barRow->addWidget(headerSectionTitleLabel_, 1);
    barRow->addWidget(contacts);
    barRow->addSpacing(6);
    barRow->addWidget(plus);
    connect(plus, &QPushButton::clicked, this, [this, plus] { onCustomMoreTap(plus); });
    connect(contacts, &QPushButton::clicked, this, [this] { doContacts(); });
    column->addWidget(bar);

    // The search box heads the list and scrolls with it.
    searchBox_ = new QWidget;
    searchBox_->setObjectName(QStringLiteral("messages.searchStrip"));
    searchBox_->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @white;")));
    searchBox_->setFixedHeight(60);
    auto* searchRow = new QHBoxLayout(searchBox_);
    searchRow->setContentsMargins(12, 8, 12, 13);
    auto* search = new QPushButton(text(QStringLiteral("alarm_search")), searchBox_);
    search->setObjectName(QStringLiteral("messages.searchBox"));
    const QString magnifier = QStringLiteral("alarms_search");
    search->setIcon(QIcon(QPixmap::fromImage(AlarmIcons::exists(magnifier)
            ? AlarmIcons::image(magnifier, QSize(18, 18))
            : AlarmIcons::symbol(QStringLiteral("magnifyingglass"), 18, hostpalette::coolGrey57))));
    search->setIconSize(QSize(18, 18));
    search->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QPushButton { background: @white; border: 1px solid @coolGrey91;"
                                          " border-radius: 8px; color: @coolGrey57; font-size: 16px; }")));
    search->setFixedHeight(39);
    searchRow->addWidget(search);
    connect(search, &QPushButton::clicked, this, [this] { doSearchFromBar(); });

    model_ = new AlarmsListModel(this);
    tableView_ = new QListView(root);
    tableView_->setObjectName(QStringLiteral("messages.list"));
    tableView_->setStyleSheet(hostpalette::sheet(QStringLiteral("QListView { background: @white; border: none; }")));
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView_->setContextMenuPolicy(Qt::CustomContextMenu);
    QPointer<AlarmsViewController> weak(this);
    ListHeaderRow::install(tableView_, model_,
        new AlarmsTableViewCell(
            AlarmRowState::liveSources(),
            [weak](const AlarmDto& entry, const AlarmRowState& row) {
                return weak ? weak->avatarFor(entry, row) : QImage();
            },
            tableView_),
        searchBox_);
    connect(tableView_, &QListView::clicked, this, [this](const QModelIndex& index) {
        const int row = ListHeaderRow::sourceRow(index);
        if (!pulling_ && row >= 0)
            didSelectRow(row);
    });
    // A list pulled down past its top takes the title bar along; the bar
    // stays put while the list scrolls up.
    auto* pull = new PullToRefresh(tableView_, {});
    pull->setOnPullDistance([weak](int distance) {
        if (!weak)
            return;
        weak->scrollViewDidScroll(-weak->fixedTitleBar_->height() - distance);
        // A pull is no tap: the release that ends it opens no row.
        if (distance > 0) {
            weak->pulling_ = true;
        } else {
            DispatchQueue::main().async([weak] {
                if (weak)
                    weak->pulling_ = false;
            });
        }
    });
    connect(tableView_, &QListView::customContextMenuRequested, this, [this](const QPoint& at) {
        const int row = ListHeaderRow::sourceRow(tableView_->indexAt(at));
        if (row >= 0)
            showSwipeMenu(row);
    });
    column->addWidget(tableView_, 1);

    auto* hint = new QLabel(text(QStringLiteral("alarm_empty")), root);
    hint->setObjectName(QStringLiteral("messages.emptyHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @coolGrey57; font-size: 15px;")));
    layoutTableEmptyHint_ = hint;
    column->addWidget(hint, 1);
}

QPushButton* AlarmsViewController::createTopActionButtonWithImageName(
    const QString& imageName, const QString& sfName, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFixedSize(36, 36);
    button->setFlat(true);
    button->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QPushButton { border: none; color: @blue17; font-size: 18px; }")));
    QImage image;
    if (AlarmIcons::exists(imageName))
        image = AlarmIcons::image(imageName, QSize(24, 24));
    else
        image = AlarmIcons::symbol(sfName, 18, hostpalette::blue17);
    if (image.isNull()) {
        button->setText(QStringLiteral("•"));
    } else {
        button->setIcon(QIcon(QPixmap::fromImage(image)));
        button->setIconSize(image.deviceIndependentSize().toSize());
    }
    return button;
}

void AlarmsViewController::scrollViewDidScroll(int contentOffsetY)
{
    if (!fixedTitleBar_ || !view()->layout())
        return;
    // The bar heads the screen's column, so moving the column's top edge
    // moves the bar and the list under it by the same distance.
    view()->layout()->setContentsMargins(0, fixedTitleBarY(contentOffsetY, fixedTitleBar_->height()), 0, 0);
}

// The stores are made when the IM side starts (and again after a new login):
// the tab follows whichever recent-chats list is current.
void AlarmsViewController::attachProvider()
{
    const auto current = IMClientManager::sharedInstance().getAlarmsProvider();
    if (current == alarms_)
        return;
    if (alarms_)
        alarms_->getAlarmsData().removeObserver(alarmsDatasObserver_);
    alarms_ = current;
    avatars_.clear();
    avatarLoads_.clear();
    if (alarms_) {
        alarms_->loadDatasOnce();
        // Stored rows may predate the roster's answer of this start.
        if (const auto roster = IMClientManager::sharedInstance().getFriendsListProvider())
            alarms_->titleFriendChats(roster->getFriendsData().getDataList());
    }
    // The model hears of a change first, so the screen sees the new rows.
    model_->setList(alarms_ ? &alarms_->getAlarmsData() : nullptr);
    if (alarms_)
        alarms_->getAlarmsData().addObserver(alarmsDatasObserver_);
}

void AlarmsViewController::viewWillAppear(bool animated)
{
    RootViewController::viewWillAppear(animated);
    attachProvider();
    refreshTable();
    refreshNetworkStatusShow();
    // The main tabs recount their badge: a chat muted elsewhere counts 0 now.
    // The title follows through this screen's own observer of the same post.
    NotificationCenterFactory::refreshMainPageTotalUnread_POST();
    if (bbsAlarmUIWrapper_)
        bbsAlarmUIWrapper_->onParentViewWillAppear();
}

void AlarmsViewController::refreshTable()
{
    const MessagesListLayout layout { model_->rowCount() == 0 };
    tableView_->setVisible(layout.showsSearch() || layout.listTakesTheRest());
    searchBox_->setVisible(layout.showsSearch());
    tableView_->setMaximumHeight(layout.listTakesTheRest() ? QWIDGETSIZE_MAX : searchBox_->height());
    layoutTableEmptyHint_->setVisible(layout.showsEmptyHint());
}

QString AlarmsViewController::currentHeaderTitleText() const
{
    return ClientCoreSDK::sharedInstance().isConnectedToServer() ? LanguageManager::sharedManager().messageTitle()
                                                                 : text(QStringLiteral("network_recovering"));
}

void AlarmsViewController::refreshNetworkStatusShow()
{
    const bool connected = ClientCoreSDK::sharedInstance().isConnectedToServer();
    headerSectionTitleLabel_->setText(currentHeaderTitleText());
    headerSectionTitleLabel_->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600; color: %1;")
            .arg(connected ? hostpalette::css(hostpalette::grey7) : hostpalette::css(hostpalette::coolGrey57)));
}

QImage AlarmsViewController::avatarFor(const AlarmDto& entry, const AlarmRowState& row)
{
    if (row.avatar == AlarmRowState::Avatar::None)
        return {};
    const bool group = row.avatar == AlarmRowState::Avatar::Group;
    const QString key
        = (group ? QStringLiteral("g:") : QStringLiteral("u:")) + entry.dataId() + u'/' + row.avatarFileName;
    if (auto it = avatars_.constFind(key); it != avatars_.constEnd())
        return *it;
    if (avatarLoads_.contains(key))
        return {};
    avatarLoads_.insert(key);
    QPointer<AlarmsViewController> weak(this);
    // Keyed by the entry, so a late picture never lands on a reused row.
    auto done = [weak, key](bool ok, const QImage& image) {
        if (!weak)
            return;
        // A failed picture is asked for again when its row is next drawn
        // (the loader tries a failed address again).
        weak->avatarLoads_.remove(key);
        if (!ok || image.isNull())
            return;
        weak->avatars_.insert(key, image);
        if (weak->tableView_)
            weak->tableView_->viewport()->update();
    };
    if (group)
        FileDownloadHelper::loadGroupAvatar(entry.dataId(), QStringLiteral("AlarmsViewController"), done);
    else
        FileDownloadHelper::loadUserAvatarIntelligent(
            row.avatarFileName, entry.dataId(), QStringLiteral("AlarmsViewController-AI"), done, true);
    return avatars_.value(key);
}

void AlarmsViewController::gotoSingleChattingViewController(
    NavigationController* nav, const QString& uid, const QString& nickname, const QString& highlight)
{
    ChattingEntrance::gotoSingleChattingViewController(nav, uid, nickname, highlight);
}

void AlarmsViewController::gotoGroupChattingViewController(
    NavigationController* nav, const QString& gid, const std::shared_ptr<GroupEntity>& group, const QString& highlight)
{
    ChattingEntrance::gotoGroupChattingViewController(nav, gid, group, highlight);
}

bool AlarmsViewController::isSilent(int alarmType, const QString& dataId)
{
    return AlarmRowState::isSilent(alarmType, dataId, AlarmRowState::liveSources());
}

void AlarmsViewController::setupTitleRightFlagInTableView(int alarmType, const QString& dataId, AlarmRowState& cell)
{
    AlarmRowState::setupTitleRightFlagInTableView(alarmType, dataId, cell);
}

void AlarmsViewController::didSelectRow(int row)
{
    const AlarmsProvider::Row entry = model_ ? model_->entryAt(row) : nullptr;
    if (!entry || !alarms_)
        return;
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    const QString dataId = entry->dataId();
    const bool inRoster = roster && !dataId.isEmpty() && roster->isUserInRoster2(dataId);
    NavigationController* nav = navigationController();
    QPointer<AlarmsViewController> weak(this);
    switch (entry->alarmType()) {
    case AlarmDto::FriendRequests:
        ViewControllerFactory::goVerificationsViewController(nav);
        break;
    case AlarmDto::StrangerChat:
        if (inRoster) {
            IMClientUi& ui = IMClientUi::current();
            auto* alert = new AlertController(ui.localizedString(QStringLiteral("general_prompt")),
                LanguageManager::sharedManager()
                    .localizedString(QStringLiteral("alarm_stranger_now_friend"))
                    .arg(entry->title()));
            alert->addAction({ ui.localizedString(QStringLiteral("general_got_it")), AlertAction::Style::Default,
                [weak, entry] {
                    if (!weak || !weak->alarms_)
                        return;
                    weak->alarms_->updateAlarmType(AlarmDto::StrangerChat, entry->dataId(), AlarmDto::FriendChat, true);
                    gotoSingleChattingViewController(
                        weak->navigationController(), entry->dataId(), entry->title(), QString());
                } });
            presentViewController(alert, true);
        } else {
            gotoSingleChattingViewController(nav, dataId, entry->title(), QString());
        }
        break;
    case AlarmDto::FriendChat:
        if (!inRoster)
            alarms_->updateAlarmType(AlarmDto::FriendChat, dataId, AlarmDto::StrangerChat, true);
        gotoSingleChattingViewController(nav, dataId, entry->title(), QString());
        break;
    case AlarmDto::FriendRequestDeclined:
        if (!dataId.isEmpty())
            QueryFriendInfoAsync::gotoWatchUserInfo(dataId, nullptr, nav, view(), this);
        break;
    case AlarmDto::AddFriendFailed: {
        auto* alert = new AlertController(entry->title(), entry->alarmContent());
        alert->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("general_got_it")),
            AlertAction::Style::Default, {} });
        presentViewController(alert, true);
        break;
    }
    case AlarmDto::GroupChat:
        if (!dataId.isEmpty() && !entry->title().isEmpty())
            ViewControllerFactory::goGroupChattingViewController(nav, dataId, entry->title(), true, true, QString());
        break;
    case AlarmDto::HelpRow:
        if (AppDelegate* app = AppDelegate::sharedInstance())
            app->showGuideView();
        break;
    case AlarmDto::QAndARow: {
        // The double slash belongs to the page's path on the web host.
        const QString host = FileServlets::webBase().chopped(QStringLiteral("sparrowtalk-pro/").size());
        if (BasicTool::isChineseSimple())
            ViewControllerFactory::goWebViewController(host + QStringLiteral("sparrowtalk-pro//clause/qna_cn.html?v=6"),
                LanguageManager::sharedManager().localizedString(QStringLiteral("alarm_faq")), nav);
        else
            ViewControllerFactory::goWebViewController(
                host + QStringLiteral("sparrowtalk-pro//clause/qna.html"), QStringLiteral("FAQ"), nav);
        break;
    }
    default:
        IMClientUi::current().showToastWarn(
            LanguageManager::sharedManager().localizedString(QStringLiteral("alarm_type_unsupported")));
        break;
    }
}

QList<AlarmSwipeAction> AlarmsViewController::swipeActionsForRow(int row) const
{
    const AlarmsProvider::Row entry = model_ ? model_->entryAt(row) : nullptr;
    return entry ? AlarmSwipeActions::of(*entry) : QList<AlarmSwipeAction>();
}

bool AlarmsViewController::runSwipeAction(int row, AlarmSwipeAction::Kind kind)
{
    const AlarmsProvider::Row entry = model_ ? model_->entryAt(row) : nullptr;
    if (!entry || !alarms_)
        return false;
    switch (kind) {
    case AlarmSwipeAction::Pin:
        alarms_->setAlwaysTop(!entry->isAlwaysTop(), entry);
        return true;
    case AlarmSwipeAction::ReadState:
        alarms_->setupReadOrUnread(entry, BasicTool::getIntValue(entry->flagNum(), 0) != 0);
        return true;
    case AlarmSwipeAction::Delete: {
        if (AlarmsProvider::isSystemDefineAlarm(entry->alarmType(), entry->dataId())) {
            IMClientUi::current().showToastInfo(
                LanguageManager::sharedManager().localizedString(QStringLiteral("alarm_system_undeletable")));
            return false;
        }
        // The model's row may lag a queued notice; the store's index is the truth.
        const int at = int(alarms_->getAlarmsData().indexOf(entry));
        if (at < 0)
            return false;
        alarms_->removeAlarm(at, true);
        return true;
    }
    }
    return false;
}

void AlarmsViewController::showSwipeMenu(int row)
{
    const QList<AlarmSwipeAction> actions = swipeActionsForRow(row);
    if (actions.isEmpty())
        return;
    auto* sheet = new AlertController(QString(), QString(), AlertController::Style::ActionSheet);
    QPointer<AlarmsViewController> weak(this);
    const AlarmsProvider::Row entry = model_->entryAt(row);
    // Innermost first, as the buttons read from the left.
    for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
        const AlarmSwipeAction::Kind kind = it->kind;
        sheet->addAction({ it->title, it->destructive ? AlertAction::Style::Destructive : AlertAction::Style::Default,
            [weak, entry, kind] {
                if (!weak || !weak->model_)
                    return;
                const int at = int(weak->alarms_ ? weak->alarms_->getAlarmsData().indexOf(entry) : -1);
                if (at >= 0)
                    weak->runSwipeAction(at, kind);
            } });
    }
    sheet->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel")),
        AlertAction::Style::Cancel, {} });
    presentViewController(sheet, true);
}

void AlarmsViewController::onCustomMoreTap(QWidget* button)
{
    plusButton_ = button;
    doMores();
}

void AlarmsViewController::doMores()
{
    static const QStringList icons { QStringLiteral("main_alarms_floatmenu_adduser"),
        QStringLiteral("main_alarms_floatmenu_addgroup"), QStringLiteral("main_alarms_floatmenu_scan"),
        QStringLiteral("ic_func_meeting") };
    delete moreMenu_;
    moreMenu_ = new QMenu(view());
    moreMenu_->setObjectName(QStringLiteral("messages.moreMenu"));
    moreMenu_->setAttribute(Qt::WA_DeleteOnClose);
    moreMenu_->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QMenu { background: @white; border: none; padding: 0; }")));
    const QStringList titles = moreMenuTitles();
    QPointer<AlarmsViewController> weak(this);
    for (int i = 0; i < titles.size(); ++i) {
        auto* entry = new QPushButton(titles[i]);
        entry->setObjectName(QStringLiteral("messages.moreMenu.item%1").arg(i + 1));
        entry->setFixedSize(150, 56);
        entry->setFlat(true);
        entry->setIcon(QIcon(QPixmap::fromImage(AlarmIcons::image(icons.value(i), QSize(24, 24)))));
        entry->setIconSize(QSize(24, 24));
        entry->setStyleSheet(hostpalette::sheet(
            QStringLiteral("QPushButton { border: none; background: @white; text-align: left; padding-left: 16px;"
                           " font-size: 15px; color: @grey7; }"
                           "QPushButton:pressed { background: @pressedFill; }")));
        auto* action = new QWidgetAction(moreMenu_);
        action->setDefaultWidget(entry);
        moreMenu_->addAction(action);
        QMenu* menu = moreMenu_;
        connect(entry, &QPushButton::clicked, this, [weak, menu, i] {
            menu->close();
            if (weak)
                weak->onMoreMenuItem(i + 1);
        });
    }
    QWidget* anchor = plusButton_ ? plusButton_.data() : view();
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    moreMenu_->popup(PopupPlacement::topLeft(anchorRect, moreMenu_->sizeHint(), view()->window()->geometry()));
}

QStringList AlarmsViewController::moreMenuTitles() const
{
    return { text(QStringLiteral("add_friend")), text(QStringLiteral("create_group")), text(QStringLiteral("scan")),
        text(QStringLiteral("meeting")) };
}

void AlarmsViewController::onMoreMenuItem(int item)
{
    if (item == 2)
        ViewControllerFactory::goCreateGroupVeneerViewController(navigationController(), QString());
    else if (item == 3)
        gotoQRCodeScan();
    else if (item == 4)
        gotoMeetingList();
    else
        RootViewController::onMoreMenuItem(item);
}

void AlarmsViewController::funcButtonClicked(int tag)
{
    switch (tag) {
    case 100:
        IMClientUi::current().showToastInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("alarm_recommend")));
        break;
    case 101:
        gotoMeetingList();
        break;
    case 102:
        IMClientUi::current().showToastInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("alarm_circles")));
        break;
    case 103:
        gotoQRCodeScan();
        break;
    default:
        break;
    }
}

void AlarmsViewController::gotoQRCodeScan()
{
    gotoScan();
}

void AlarmsViewController::gotoMeetingList()
{
    ViewControllerFactory::goMeetingViewController(navigationController());
}

void AlarmsViewController::doSearchFromBar()
{
    doSearch();
}

void AlarmsViewController::doContacts()
{
    ViewControllerFactory::goContactsViewController(navigationController());
}

void AlarmsViewController::doAllRead()
{
    IMClientUi& ui = IMClientUi::current();
    auto* alert = new AlertController(
        text(QStringLiteral("mark_all_read_confirm_title")), text(QStringLiteral("mark_all_read_confirm_msg")));
    QPointer<AlarmsViewController> weak(this);
    alert->addAction({ ui.localizedString(QStringLiteral("general_ok")), AlertAction::Style::Destructive, [weak] {
                          if (!weak)
                              return;
                          weak->clearAllAlarmsAndBBSUnread();
                          weak->clearUnreadFriendReqNum();
                      } });
    alert->addAction({ ui.localizedString(QStringLiteral("general_cancel")), AlertAction::Style::Cancel, {} });
    presentViewController(alert, true);
}

void AlarmsViewController::clearAllAlarmsAndBBSUnread()
{
    if (!alarms_)
        return;
    alarms_->resetAllFlagNum(true);
    alarms_->getBBSAlarmData().resetFlagNum();
}

void AlarmsViewController::clearUnreadFriendReqNum()
{
    if (const auto requests = IMClientManager::sharedInstance().getFriendsReqProvider())
        requests->clearUnreadCount(true);
    UserDefaultsToolKits::setHasReadLatestFriendReqTimestamp(TimeTool::getIOSDefaultDate());
}
