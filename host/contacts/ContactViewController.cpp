#include "contacts/ContactViewController.h"

#include "app/LanguageManager.h"
#include "contacts/AlarmIcons.h"
#include "contacts/ContactListCells.h"
#include "im/base/BasicTool.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/FriendsReqProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/ListHeaderRow.h"
#include "ui/NavigationController.h"
#include "ui/PullToRefresh.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// The flattened rows of ContactListData for the list view.
class ContactListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(const QList<ContactListRow>& rows)
    {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }
    ContactListRow rowAt(int i) const { return rows_.value(i, ContactListRow::of(ContactListRow::LetterHeader)); }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_.size())
            return {};
        if (role == ContactListCells::RowRole)
            return QVariant::fromValue(rows_.at(index.row()));
        if (role == Qt::DisplayRole) {
            const ContactListRow& row = rows_.at(index.row());
            if (row.kind == ContactListRow::FixedEntry)
                return ContactListCells::fixedEntryTitle(row.fixedEntry);
            return row.kind == ContactListRow::Friend && row.cell.user ? row.cell.user->getNickNameWithRemark()
                                                                       : row.letter;
        }
        return {};
    }

private:
    QList<ContactListRow> rows_;
};

namespace {
std::shared_ptr<FriendsListProvider> roster()
{
    return IMClientManager::sharedInstance().getFriendsListProvider();
}
} // namespace

ContactViewController::ContactViewController(QObject* parent)
    : RootViewController(parent)
{
    setObjectName(QStringLiteral("contacts"));
}

ContactViewController::~ContactViewController()
{
    NotificationCenterFactory::friendRemarkChanged_REMOVE(this);
    removeObservers();
}

void ContactViewController::install()
{
    ViewControllerFactory::setMaker(
        QStringLiteral("ContactViewController"), [](const ScreenArguments&) { return new ContactViewController; });
}

void ContactViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    initGUI();
    QPointer<ContactViewController> weak(this);
    friendsDataObserver_ = makeObserver([weak](const QVariant&, const QVariant&) {
        if (weak) {
            Log::info(QStringLiteral("【好友列表界面】好友列表数据有变动"));
            weak->refreshTable();
        }
    });
    NotificationCenterFactory::friendRemarkChanged_ADD(this, [weak](const Notification& n) {
        const auto user = NotificationCenterFactory::postedObject(n).value<std::shared_ptr<UserEntity>>();
        if (!weak || !user)
            return;
        Log::info(QStringLiteral(
            "【好友备注更新】好友列表界面收到 (friendUid=%1，friendNicknameWithRemark=%2) 已修改完成的通知！")
                .arg(user->user_uid(), user->getNickNameWithRemark()));
        weak->refreshTable();
    });
    unreadCountChangedObserver_ = makeObserver([weak](const QVariant&, const QVariant&) {
        if (weak && !weak->data_.isSearching())
            weak->tableView_->viewport()->update();
    });
}

void ContactViewController::initGUI()
{
    setTitle(QString());
    QWidget* root = view();
    root->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @white;")));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The screen's own title bar: top inset + 44, a hairline along its bottom.
    const int topInset = int(qMax<qreal>(0, BasicTool::getSafeAreaInsets_top()));
    customNavBarHeight_ = topInset + 44;
    auto* bar = new QWidget(root);
    bar->setObjectName(QStringLiteral("contacts.titleBar"));
    bar->setFixedHeight(customNavBarHeight_);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @grey93;")));
    auto* barColumn = new QVBoxLayout(bar);
    barColumn->setContentsMargins(0, topInset, 0, 0);
    barColumn->setSpacing(0);
    auto* barRow = new QHBoxLayout;
    barRow->setContentsMargins(0, 0, 0, 0);
    barColumn->addLayout(barRow, 1);
    // Along the bar's bottom, over its buttons: 0.33 points is one device
    // pixel on the densest screens, one pixel here.
    titleBar_ = bar;
    titleBarLine_ = new QWidget(bar);
    titleBarLine_->setObjectName(QStringLiteral("contacts.titleBar.line"));
    titleBarLine_->setAttribute(Qt::WA_StyledBackground);
    titleBarLine_->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @blackAlpha8;")));
    bar->installEventFilter(this);
    backButton_ = new QPushButton(bar);
    backButton_->setObjectName(QStringLiteral("contacts.backButton"));
    backButton_->setFixedSize(60, 44);
    backButton_->setFlat(true);
    backButton_->setIcon(
        QIcon(QPixmap::fromImage(AlarmIcons::symbol(QStringLiteral("chevron.left"), 18, hostpalette::black))));
    backButton_->setIconSize(QSize(18, 18));
    // The title stays centred (60 in from each side) with the button hidden.
    QSizePolicy keepPlace = backButton_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    backButton_->setSizePolicy(keepPlace);
    backButton_->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; padding-left: 8px; }"));
    connect(backButton_, &QPushButton::clicked, this, [this] {
        if (navigationController())
            navigationController()->popViewController(true);
    });
    auto* title
        = new QLabel(LanguageManager::sharedManager().localizedString(QStringLiteral("contacts_address_book")), bar);
    title->setObjectName(QStringLiteral("contacts.title"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 17px; font-weight: 600; color: @black;")));
    barRow->addWidget(backButton_);
    barRow->addWidget(title, 1);
    // The two actions the screen offers its bar: the gift package and the
    // more-functions menu.
    auto* gifts = new QPushButton(QStringLiteral("🎁"), bar);
    gifts->setObjectName(QStringLiteral("contacts.giftsButton"));
    auto* more = new QPushButton(QStringLiteral("⋯"), bar);
    more->setObjectName(QStringLiteral("contacts.moreButton"));
    for (QPushButton* b : { gifts, more }) {
        b->setFixedSize(30, 44);
        b->setFlat(true);
        b->setStyleSheet(
            hostpalette::sheet(QStringLiteral("QPushButton { border: none; font-size: 18px; color: @black; }")));
        barRow->addWidget(b);
    }
    connect(gifts, &QPushButton::clicked, this, [this] { doOpenGiftsPackage(); });
    connect(more, &QPushButton::clicked, this, [this, more] { doOpenMoreFunctions(more); });
    column->addWidget(bar);

    // The search field heads the list and scrolls with it.
    auto* searchStrip = new QWidget;
    searchStrip->setObjectName(QStringLiteral("contacts.searchStrip"));
    searchStrip->setFixedHeight(44);
    searchStrip->setAttribute(Qt::WA_StyledBackground);
    searchStrip->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @white;")));
    auto* searchRow = new QHBoxLayout(searchStrip);
    searchRow->setContentsMargins(8, 6, 8, 6);
    searchField_ = new QLineEdit(searchStrip);
    searchField_->setObjectName(QStringLiteral("contacts.searchField"));
    searchField_->setPlaceholderText(
        LanguageManager::sharedManager().localizedString(QStringLiteral("contacts_search_placeholder")));
    searchField_->setFixedHeight(32);
    searchField_->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "QLineEdit { background: @groupedBackground; border: none; border-radius: 8px; padding: 0 8px; }")));
    searchCancel_ = new QPushButton(
        LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel")), searchStrip);
    searchCancel_->setObjectName(QStringLiteral("contacts.searchCancel"));
    searchCancel_->setFlat(true);
    searchCancel_->hide();
    searchRow->addWidget(searchField_, 1);
    searchRow->addWidget(searchCancel_);
    searchField_->installEventFilter(this);
    connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& text) { performSearch(text); });
    // The keyboard's search key only ends editing; the result stays.
    connect(searchField_, &QLineEdit::returnPressed, searchField_, [this] { searchField_->clearFocus(); });
    connect(searchCancel_, &QPushButton::clicked, this, [this] {
        const QSignalBlocker block(searchField_);
        searchField_->clear();
        searchCancel_->hide();
        searchField_->clearFocus();
        clearSearch();
    });

    refreshControl_
        = new QLabel(LanguageManager::sharedManager().localizedString(QStringLiteral("contacts_refreshing")), root);
    refreshControl_->setObjectName(QStringLiteral("contacts.refreshControl"));
    refreshControl_->setAlignment(Qt::AlignCenter);
    refreshControl_->setFixedHeight(36);
    refreshControl_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @orange45; font-size: 13px;")));
    refreshControl_->hide();
    column->addWidget(refreshControl_);

    auto* listRow = new QHBoxLayout;
    listRow->setSpacing(0);
    model_ = new ContactListModel(this);
    tableView_ = new QListView(root);
    tableView_->setObjectName(QStringLiteral("contacts.list"));
    tableView_->setStyleSheet(hostpalette::sheet(QStringLiteral("QListView { border: none; background: @white; }")));
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QPointer<ContactViewController> weak(this);
    auto* cells
        = new ContactListCells([weak](const FriendCellDTO& cell) { return weak ? weak->avatarFor(cell) : QImage(); },
            [] {
                const auto requests = IMClientManager::sharedInstance().getFriendsReqProvider();
                const int count = requests ? requests->getUnreadCount() : 0;
                return count < 1 ? QString() : BasicTool::getBadgeViewString(count);
            },
            tableView_);
    cells->setOnInvite([weak](const QString& phone) {
        if (weak)
            weak->sendInviteSMSToPhone(phone);
    });
    ListHeaderRow::install(tableView_, model_, cells, searchStrip);
    connect(tableView_, &QListView::clicked, this, [this, cells](const QModelIndex& index) {
        // The invite button has had the tap.
        if (cells->takeInviteTap())
            return;
        if (const int row = ListHeaderRow::sourceRow(index); row >= 0)
            didSelectRow(row);
    });
    new PullToRefresh(tableView_, [weak] {
        if (weak)
            weak->handlePullToRefresh();
    });
    listRow->addWidget(tableView_, 1);
    index_ = new QWidget(root);
    index_->setObjectName(QStringLiteral("contacts.index"));
    index_->setFixedWidth(20);
    indexColumn_ = new QVBoxLayout(index_);
    indexColumn_->setContentsMargins(0, 0, 0, 0);
    indexColumn_->setSpacing(0);
    listRow->addWidget(index_);
    column->addLayout(listRow, 1);

    footer_ = new QLabel(root);
    footer_->setObjectName(QStringLiteral("contacts.footer"));
    footer_->setAlignment(Qt::AlignCenter);
    footer_->setFixedHeight(50);
    footer_->setStyleSheet(hostpalette::sheet(
        QStringLiteral("color: @captionGrey; font-size: 14px; border-top: 0.5px solid @coolGrey92;")));
    column->addWidget(footer_);
}

void ContactViewController::viewWillAppear(bool animated)
{
    RootViewController::viewWillAppear(animated);
    NavigationController* nav = navigationController();
    backButton_->setVisible(nav && nav->viewControllers().size() >= 2);
    if (const auto friends = roster()) {
        friends->getFriendsData().addObserver(friendsDataObserver_);
        QPointer<ContactViewController> weak(this);
        IMClientManager::sharedInstance().setLiveStatusChangeObs([weak](const QVariant&, const QVariant& data) {
            if (!weak)
                return;
            const QVariantList values = data.toList();
            if (values.size() < 3) {
                Log::warn(QStringLiteral("【ContactViewController】好友上下线状态变动观察者收到传递过来的data==nil！"));
                return;
            }
            const QString status = values.at(1).toString();
            if (status == u'1')
                Log::info(QStringLiteral("【ContactViewController】好友%1(%2)上线了！")
                        .arg(values.at(0).toString(), values.at(2).toString()));
            else if (status == u'0')
                Log::info(QStringLiteral("【ContactViewController】好友%1(%2)下线了。")
                        .arg(values.at(0).toString(), values.at(2).toString()));
            weak->tableView_->viewport()->update();
        });
    }
    if (const auto requests = IMClientManager::sharedInstance().getFriendsReqProvider())
        requests->addUnreadChangedObserver(unreadCountChangedObserver_);
    tryLoadFriendsFromLocalDBIfNeeded();
    refreshTable();
    if (!phoneContactsRead_)
        requestAndLoadPhoneContacts();
}

void ContactViewController::viewDidDisappear(bool animated)
{
    RootViewController::viewDidDisappear(animated);
    removeObservers();
}

void ContactViewController::removeObservers()
{
    if (const auto friends = roster(); friends && friendsDataObserver_)
        friends->getFriendsData().removeObserver(friendsDataObserver_);
    if (const auto requests = IMClientManager::sharedInstance().getFriendsReqProvider();
        requests && unreadCountChangedObserver_)
        requests->removeUnreadChangedObserver(unreadCountChangedObserver_);
    if (friendsDataObserver_)
        IMClientManager::sharedInstance().setLiveStatusChangeObs({});
}

void ContactViewController::refreshTable()
{
    Log::info(QStringLiteral("【好友列表界面】列表数据刷新了哦！"));
    const auto friends = roster();
    reloadFriendsData(friends ? friends->getFriendsData().getDataList() : QList<std::shared_ptr<UserEntity>>());
}

void ContactViewController::reloadFriendsData(const QList<std::shared_ptr<UserEntity>>& friends)
{
    const int round = ++buildRound_;
    if (friends.isEmpty()) {
        data_.setIndex({}, 0);
        ++indexBuilds_;
        applyData();
        return;
    }
    QPointer<ContactViewController> weak(this);
    // The names are read here on the main queue, where users change; the
    // build on the other queue reads nothing of them.
    DispatchQueue::global().async(
        [weak, named = FriendCellDTO::namedUsers(friends), round, count = int(friends.size())] {
            const QList<FriendCellDTO::Section> sections = FriendCellDTO::fromNamedUsers(named);
            DispatchQueue::main().async([weak, sections, round, count] {
                // A later build replaces this one.
                if (!weak || round != weak->buildRound_)
                    return;
                weak->data_.setIndex(sections, count);
                ++weak->indexBuilds_;
                weak->applyData();
            });
        });
}

void ContactViewController::applyData()
{
    model_->setRows(data_.rows());
    footer_->setText(data_.footerText());
    while (QLayoutItem* item = indexColumn_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList titles = data_.indexTitles();
    indexColumn_->addStretch();
    for (int i = 0; i < titles.size(); ++i) {
        auto* title = new QPushButton(titles.at(i), index_);
        title->setObjectName(QStringLiteral("contacts.index.%1").arg(i));
        title->setFlat(true);
        title->setFixedHeight(16);
        title->setStyleSheet(
            hostpalette::sheet(QStringLiteral("QPushButton { border: none; color: @grey31; font-size: 12px; }")));
        connect(title, &QPushButton::clicked, this, [this, i] { scrollToIndexTitle(i); });
        indexColumn_->addWidget(title);
    }
    indexColumn_->addStretch();
}

void ContactViewController::scrollToIndexTitle(int i)
{
    const QStringList titles = data_.indexTitles();
    if (i <= 0 || i >= titles.size()) {
        tableView_->scrollToTop();
        return;
    }
    for (int row = 0; row < model_->rowCount(); ++row) {
        const ContactListRow r = model_->rowAt(row);
        if (r.kind == ContactListRow::LetterHeader && r.letter == titles.at(i)) {
            tableView_->scrollTo(ListHeaderRow::viewIndex(tableView_, row), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void ContactViewController::performSearch(const QString& text)
{
    data_.search(text);
    applyData();
}

void ContactViewController::clearSearch()
{
    data_.search(QString());
    applyData();
}

void ContactViewController::didSelectRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    const ContactListRow r = model_->rowAt(row);
    NavigationController* nav = navigationController();
    switch (r.kind) {
    case ContactListRow::FixedEntry:
        switch (r.fixedEntry) {
        case 0:
            ViewControllerFactory::goVerificationsViewController(nav);
            break;
        case 1:
            ViewControllerFactory::goFindFriendViewController(nav);
            break;
        case 2:
            ViewControllerFactory::goGroupsViewController(nav);
            break;
        default:
            ViewControllerFactory::goCreateGroupVeneerViewController(nav, QString());
            break;
        }
        break;
    case ContactListRow::Friend:
        if (!r.cell.user) {
            Log::warn(QStringLiteral("【ContactViewController】tableView:didSelectRowAtIndexPath中，无效的数据2：取出的"
                                     "friendInfo=nil，cell点击事件无法继续处理！"));
            return;
        }
        QueryFriendInfoAsync::gotoWatchUserInfo(r.cell.user->user_uid(), nullptr, nav, view(), this);
        break;
    case ContactListRow::Invite:
        sendInviteSMSToPhone(r.contact.phone);
        tableView_->clearSelection();
        break;
    default:
        break;
    }
}

void ContactViewController::sendInviteSMSToPhone(const QString& phone)
{
    PhoneBook& book = PhoneBook::current();
    if (!book.canSendText()) {
        auto* alert = new AlertController(
            QString(), LanguageManager::sharedManager().localizedString(QStringLiteral("contacts_sms_unsupported")));
        alert->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("general_confirm_btn")),
            AlertAction::Style::Default, {} });
        presentViewController(alert, true);
        return;
    }
    const QString page = Config::instance().value(QStringLiteral("app.downloadPage")).toString();
    book.composeText(this, phone,
        LanguageManager::sharedManager().localizedString(QStringLiteral("contacts_sms_invitation")) + page);
}

void ContactViewController::requestAndLoadPhoneContacts()
{
    PhoneBook& book = PhoneBook::current();
    switch (book.authorizationStatus()) {
    case PhoneBook::Authorization::NotDetermined: {
        QPointer<ContactViewController> weak(this);
        book.requestAccess([weak](bool granted) {
            if (granted)
                DispatchQueue::main().async([weak] {
                    if (weak)
                        weak->loadPhoneContactsAsync();
                });
        });
        break;
    }
    case PhoneBook::Authorization::Authorized:
        loadPhoneContactsAsync();
        break;
    default:
        break;
    }
}

void ContactViewController::loadPhoneContactsAsync()
{
    QPointer<ContactViewController> weak(this);
    DispatchQueue::global().async([weak] {
        const QList<PhoneContactRecord> records = ContactListData::recordsOf(PhoneBook::current().fetchContacts());
        DispatchQueue::main().async([weak, records] {
            if (!weak)
                return;
            weak->phoneContactsRead_ = true;
            weak->data_.setPhoneContacts(records);
            weak->applyData();
        });
    });
}

QImage ContactViewController::avatarFor(const FriendCellDTO& cell)
{
    if (!cell.user || cell.user->userAvatarFileName().isEmpty())
        return {};
    const QString key = cell.user->user_uid() + u'/' + cell.user->userAvatarFileName();
    if (auto it = avatars_.constFind(key); it != avatars_.constEnd())
        return *it;
    if (avatarLoads_.contains(key))
        return {};
    avatarLoads_.insert(key);
    QPointer<ContactViewController> weak(this);
    FileDownloadHelper::loadUserAvatarWithFileName(cell.user->userAvatarFileName(), cell.user->user_uid(),
        QStringLiteral("ContactViewController"), [weak, key](bool ok, const QImage& image) {
            if (!weak || !ok || image.isNull())
                return;
            weak->avatars_.insert(key, image);
            weak->tableView_->viewport()->update();
        });
    return avatars_.value(key);
}

void ContactViewController::doDeleteFriendImpl(QWidget* view, const QString& uid, std::function<void(bool)> complete)
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    const QString localUid = me ? me->user_uid() : QString();
    HttpRestHelper::sharedInstance().submitDeleteFriendToServer(
        localUid, uid,
        [uid, localUid, complete](bool success, QString, RestOutcome outcome) {
            if (!success) {
                // A lost connection or a refused token is told by the REST layer's own alert.
                if (complete && outcome != RestOutcome::Transport && outcome != RestOutcome::TokenExpired)
                    complete(false);
                return;
            }
            IMClientManager& im = IMClientManager::sharedInstance();
            if (const auto alarms = im.getAlarmsProvider()) {
                const int row = alarms->getAlarmIndex(AlarmDto::FriendChat, uid);
                if (row >= 0)
                    alarms->removeAlarm(row, true, true, true);
            }
            const auto friends = im.getFriendsListProvider();
            const int index = friends ? friends->getIndex(uid) : -1;
            if (index >= 0 && friends->remove(index, uid, true)) {
                friends->deleteFriendFromLocalDB(uid, localUid);
                if (complete)
                    complete(true);
            }
        },
        view);
}

void ContactViewController::tryLoadFriendsFromLocalDBIfNeeded()
{
    const auto friends = roster();
    if (!friends)
        return;
    if (friends->size() > 0) {
        Log::info(QStringLiteral("【好友列表界面】内存中已有 %1 个好友，无需从本地数据库加载").arg(friends->size()));
        return;
    }
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    QString ownerUid = me ? me->user_uid() : QString();
    if (ownerUid.isEmpty())
        ownerUid = UserDefaultsToolKits::getLocalUserUid();
    if (ownerUid.isEmpty()) {
        Log::warn(QStringLiteral("【好友列表界面】无法获取用户UID，跳过本地数据库加载"));
        return;
    }
    Log::info(
        QStringLiteral("【好友列表界面】内存中无好友数据，尝试从本地数据库加载（ownerUid=%1）").arg(Log::id(ownerUid)));
    friends->loadFriendsFromLocalDB(ownerUid);
}

void ContactViewController::handlePullToRefresh()
{
    const auto friends = roster();
    if (refreshing_ || !friends)
        return;
    Log::info(QStringLiteral("【好友列表界面】用户触发下拉刷新，正在重新加载好友列表..."));
    refreshing_ = true;
    refreshControl_->show();
    QPointer<ContactViewController> weak(this);
    friends->refreshFriendsDataAsync([weak](bool ok) {
        DispatchQueue::main().async([weak, ok] {
            if (!weak)
                return;
            weak->refreshing_ = false;
            weak->refreshControl_->hide();
            if (ok) {
                Log::info(QStringLiteral("【好友列表界面】下拉刷新成功"));
                weak->refreshTable();
                return;
            }
            Log::warn(QStringLiteral("【好友列表界面】下拉刷新失败"));
            BasicTool::showAlertInfo(
                LanguageManager::sharedManager().localizedString(QStringLiteral("contacts_refresh_failed")), weak);
        });
    });
}

void ContactViewController::doOpenGiftsPackage()
{
    BasicTool::showAlertInfo(
        LanguageManager::sharedManager().localizedString(QStringLiteral("contacts_gift_unsupported")), this);
}

void ContactViewController::doOpenMoreFunctions(QWidget* anchor)
{
    delete moreMenu_;
    moreMenu_ = new QMenu(view());
    moreMenu_->setObjectName(QStringLiteral("contacts.moreMenu"));
    moreMenu_->setAttribute(Qt::WA_DeleteOnClose);
    const QSize iconSize(20, 20);
    QAction* invite = moreMenu_->addAction(
        QIcon(QPixmap::fromImage(AlarmIcons::image(QStringLiteral("roster_more_ivnvite_ico"), iconSize))),
        LanguageManager::sharedManager().localizedString(QStringLiteral("contacts_invite_friends")));
    QAction* add = moreMenu_->addAction(
        QIcon(QPixmap::fromImage(AlarmIcons::image(QStringLiteral("roster_more_adduser_ico"), iconSize))),
        LanguageManager::sharedManager().localizedString(QStringLiteral("add_friend")));
    QPointer<ContactViewController> weak(this);
    connect(invite, &QAction::triggered, this, [weak] {
        if (weak)
            ViewControllerFactory::goInviteFriendViewController(weak->navigationController(), QString());
    });
    connect(add, &QAction::triggered, this, [weak] {
        if (weak)
            ViewControllerFactory::goFindFriendViewController(weak->navigationController());
    });
    QWidget* at = anchor ? anchor : view();
    moreMenu_->popup(at->mapToGlobal(QPoint(0, at->height())));
}

bool ContactViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Editing begins: the cancel button comes.
    if (watched == searchField_ && event->type() == QEvent::FocusIn)
        searchCancel_->show();
    if (titleBar_ && titleBarLine_ && watched == titleBar_ && event->type() == QEvent::Resize) {
        titleBarLine_->setGeometry(0, titleBar_->height() - 1, titleBar_->width(), 1);
        titleBarLine_->raise();
    }
    return RootViewController::eventFilter(watched, event);
}
