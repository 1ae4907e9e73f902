#include "contacts/FindFriendViewController.h"

#include "app/LanguageManager.h"
#include "contacts/FindFriendRules.h"
#include "contacts/NativeListRows.h"
#include "im/base/BasicTool.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "im/files/FileDownloadHelper.h"
#include "im/rest/HttpRestHelper.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/LoadFailedView.h"
#include "ui/NavigationController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
QString text(const QString& key)
{
    return LanguageManager::sharedManager().localizedString(key);
}

// Paints a found user's row from the model's row role.
class FoundUserDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        index.data(FindFriendResultModel::RowRole)
            .value<FindFriendResultTableViewCell>()
            .paint(painter, option.rect, option.state & QStyle::State_MouseOver);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return { option.rect.width(), FindFriendResultTableViewCell::kHeight };
    }
};
} // namespace

FindFriendViewController::FindFriendViewController(QObject* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("FindFriendViewController"));
}

void FindFriendViewController::install()
{
    ViewControllerFactory::setMaker(QStringLiteral("FindFriendViewController"),
        [](const ScreenArguments&) { return new FindFriendViewController; });
    ViewControllerFactory::setMaker(QStringLiteral("FindFriendResultViewController"), [](const ScreenArguments& a) {
        return new FindFriendResultViewController(a.values.value(0).toString(), a.values.value(1).toString());
    });
}

QPushButton* FindFriendViewController::radio(QWidget* parent, const QString& name, const QString& titleKey, int tag)
{
    auto* button = new QPushButton(text(titleKey), parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setProperty("tag", tag);
    button->setFixedHeight(36);
    button->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "QPushButton { border: 1px solid @coolGrey96D; border-radius: 15px; color: @grey40; font-size: 14px; }"
        "QPushButton:checked { border-color: @red47; color: @red47; }")));
    return button;
}

void FindFriendViewController::viewDidLoad()
{
    setTitle(text(QStringLiteral("find_friend_title")));
    setViewBackgroundColor(hostpalette::grey97B);
    auto* column = new QVBoxLayout(view());
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    auto* tabs = new QHBoxLayout;
    tabRandomSearch_ = radio(view(), QStringLiteral("findFriend.tabRandom"), QStringLiteral("find_friend_random"), 0);
    tabPreciseSearch_
        = radio(view(), QStringLiteral("findFriend.tabPrecise"), QStringLiteral("find_friend_precise"), 1);
    for (QPushButton* tab : { tabRandomSearch_, tabPreciseSearch_ }) {
        connect(tab, &QPushButton::clicked, this, [this, tab] { clickTab(tab); });
        tabs->addWidget(tab);
    }
    column->addLayout(tabs);

    layoutRandom_ = new QWidget(view());
    layoutRandom_->setObjectName(QStringLiteral("findFriend.random"));
    auto* random = new QVBoxLayout(layoutRandom_);
    const auto group = [&](const QList<QPushButton*>& buttons, void (FindFriendViewController::*click)(QPushButton*)) {
        auto* row = new QHBoxLayout;
        for (QPushButton* b : buttons) {
            connect(b, &QPushButton::clicked, this, [this, b, click] { (this->*click)(b); });
            row->addWidget(b);
        }
        random->addLayout(row);
    };
    QPushButton* onlineAll
        = radio(layoutRandom_, QStringLiteral("findFriend.online.all"), QStringLiteral("find_friend_all"), -1);
    group({ onlineAll,
              radio(layoutRandom_, QStringLiteral("findFriend.online.online"), QStringLiteral("friend_info_online"), 0),
              radio(layoutRandom_, QStringLiteral("findFriend.online.offline"), QStringLiteral("friend_info_offline"),
                  1) },
        &FindFriendViewController::clickOnlineCondition);
    QPushButton* sexAll
        = radio(layoutRandom_, QStringLiteral("findFriend.sex.all"), QStringLiteral("find_friend_all"), -1);
    group({ sexAll, radio(layoutRandom_, QStringLiteral("findFriend.sex.man"), QStringLiteral("user_sex_man"), 1),
              radio(layoutRandom_, QStringLiteral("findFriend.sex.woman"), QStringLiteral("user_sex_woman"), 0) },
        &FindFriendViewController::clickSexCondition);
    column->addWidget(layoutRandom_);

    layoutPrecise_ = new QWidget(view());
    layoutPrecise_->setObjectName(QStringLiteral("findFriend.precise"));
    auto* precise = new QVBoxLayout(layoutPrecise_);
    precise->setContentsMargins(0, 0, 0, 0);
    editIdOrMail_ = new QLineEdit(layoutPrecise_);
    editIdOrMail_->setObjectName(QStringLiteral("findFriend.idOrMail"));
    editIdOrMail_->setPlaceholderText(text(QStringLiteral("find_friend_placeholder")));
    editIdOrMail_->setFixedHeight(48);
    editIdOrMail_->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QLineEdit { background: @white; border: 1px solid @coolGrey96D; "
                                          "border-radius: 12px; padding: 0 12px; font-size: 16px; }")));
    connect(editIdOrMail_, &QLineEdit::returnPressed, this, [this] { clickSubmit(); });
    precise->addWidget(editIdOrMail_);
    column->addWidget(layoutPrecise_);

    auto* hint = new QLabel(text(QStringLiteral("find_friend_max_hint")).arg(FindFriendRules::maxFriendText([] {
        const auto me = IMClientManager::sharedInstance().localUserInfo();
        return me ? me->maxFriend() : QString();
    }())),
        view());
    hint->setObjectName(QStringLiteral("findFriend.maxHint"));
    hint->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 13px; color: @grey60;")));
    column->addWidget(hint);
    auto* submit = new QPushButton(text(QStringLiteral("find_friend_submit")), view());
    submit->setObjectName(QStringLiteral("findFriend.submit"));
    submit->setFixedHeight(48);
    submit->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "QPushButton { background: @red47; color: @white; border: none; border-radius: 24px; font-size: 16px; }")));
    connect(submit, &QPushButton::clicked, this, [this] { clickSubmit(); });
    column->addWidget(submit);
    column->addStretch();

    // Random, both "all" conditions current; then, as the phone does, the
    // precise search alone with no tab to switch.
    currentConditionOnline_ = onlineAll;
    currentConditionSex_ = sexAll;
    onlineAll->setChecked(true);
    sexAll->setChecked(true);
    tabRandomSearch_->hide();
    tabPreciseSearch_->hide();
    layoutRandom_->hide();
    currentTab_ = tabPreciseSearch_;
    tabPreciseSearch_->setChecked(true);
}

bool FindFriendViewController::isPreciseTab() const
{
    return currentTab_ == tabPreciseSearch_;
}

void FindFriendViewController::clickTab(QPushButton* tab)
{
    if (tab == currentTab_) {
        tab->setChecked(true);
        return;
    }
    currentTab_->setChecked(false);
    currentTab_ = tab;
    tab->setChecked(true);
    layoutPrecise_->setVisible(isPreciseTab());
    layoutRandom_->setVisible(!isPreciseTab());
    editIdOrMail_->clearFocus();
}

void FindFriendViewController::clickOnlineCondition(QPushButton* button)
{
    if (button != currentConditionOnline_) {
        currentConditionOnline_->setChecked(false);
        currentConditionOnline_ = button;
    }
    button->setChecked(true);
}

void FindFriendViewController::clickSexCondition(QPushButton* button)
{
    if (button != currentConditionSex_) {
        currentConditionSex_->setChecked(false);
        currentConditionSex_ = button;
    }
    button->setChecked(true);
}

void FindFriendViewController::clickSubmit()
{
    editIdOrMail_->clearFocus();
    if (!isPreciseTab()) {
        ViewControllerFactory::goFindFriendResultViewController(currentConditionSex_->property("tag").toInt(),
            currentConditionOnline_->property("tag").toInt(), navigationController());
        return;
    }
    const QString query = BasicTool::trim(editIdOrMail_->text());
    switch (FindFriendRules::classify(query)) {
    case FindFriendRules::Query::Empty:
        IMClientUi::current().showToastWarn(text(QStringLiteral("find_friend_empty")));
        return;
    case FindFriendRules::Query::Invalid:
        IMClientUi::current().showToastWarn(text(QStringLiteral("find_friend_invalid")));
        return;
    case FindFriendRules::Query::Mail:
        QueryFriendInfoAsync::doIt(true, query, QString(), view(), navigationController(), true);
        return;
    case FindFriendRules::Query::Uid:
        QueryFriendInfoAsync::doIt(false, QString(), query, view(), navigationController(), true);
        return;
    }
}

int FindFriendResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(usersList.size());
}

void FindFriendResultModel::setUsers(QList<std::shared_ptr<UserEntity>> users)
{
    beginResetModel();
    usersList = std::move(users);
    endResetModel();
}

void FindFriendResultModel::loadAvatar(const UserEntity& user) const
{
    const QString uid = user.user_uid();
    if (user.userAvatarFileName().isEmpty() || avatars_.contains(uid) || loading_.contains(uid))
        return;
    loading_.insert(uid);
    QPointer<const FindFriendResultModel> weak(this);
    FileDownloadHelper::loadUserAvatarWithFileName(user.userAvatarFileName(), uid,
        QStringLiteral("FindFriendResultViewController-MyAvatar"), [weak, uid](bool ok, const QImage& image) {
            if (!weak || !ok || image.isNull())
                return;
            auto* self = const_cast<FindFriendResultModel*>(weak.data());
            self->avatars_.insert(uid, image);
            for (int row = 0; row < self->usersList.size(); ++row)
                if (self->usersList.at(row)->user_uid() == uid)
                    emit self->dataChanged(self->index(row), self->index(row), { RowRole });
        });
}

QVariant FindFriendResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= usersList.size())
        return {};
    const UserEntity& u = *usersList.at(index.row());
    if (role == UidRole)
        return u.user_uid();
    if (role == Qt::DisplayRole)
        return u.getNickNameWithRemark();
    if (role != RowRole)
        return {};
    FindFriendResultTableViewCell cell;
    cell.nickName = u.getNickNameWithRemark();
    cell.content = u.whatsUp().isEmpty() ? text(QStringLiteral("general_user_id")).arg(u.user_uid()) : u.whatsUp();
    cell.male = u.isMan();
    cell.online = u.isOnline();
    cell.avatar = avatars_.value(u.user_uid());
    loadAvatar(u);
    return QVariant::fromValue(cell);
}

FindFriendResultViewController::FindFriendResultViewController(
    const QString& sexCondition, const QString& onlineCondition, QObject* parent)
    : ViewController(parent)
    , sexConditionForInit_(sexCondition)
    , onlineConditionForInit_(onlineCondition)
{
    setObjectName(QStringLiteral("FindFriendResultViewController"));
}

void FindFriendResultViewController::viewDidLoad()
{
    setTitle(text(QStringLiteral("find_friend_result_title")));
    setRightBarButtonItem({ QStringLiteral("↻"), {}, [this] { doLoadData(); } });
    setViewBackgroundColor(hostpalette::white);
    auto* column = new QVBoxLayout(view());
    column->setContentsMargins(0, 0, 0, 0);
    model_ = new FindFriendResultModel(this);
    tableView_ = new QListView(view());
    tableView_->setObjectName(QStringLiteral("findFriendResult.list"));
    tableView_->setModel(model_);
    tableView_->setItemDelegate(new FoundUserDelegate(tableView_));
    tableView_->setUniformItemSizes(true);
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(tableView_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() < model_->usersList.size())
            ViewControllerFactory::goFriendInfoViewController(
                navigationController(), model_->usersList.at(index.row()), true);
    });
    column->addWidget(tableView_);
    layoutTableEmptyHint_ = new QLabel(text(QStringLiteral("find_friend_no_result")), view());
    layoutTableEmptyHint_->setObjectName(QStringLiteral("findFriendResult.empty"));
    layoutTableEmptyHint_->setAlignment(Qt::AlignCenter);
    layoutTableEmptyHint_->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 15px; color: @grey60;")));
    column->addWidget(layoutTableEmptyHint_);
    failedView_ = LoadFailedView::standard([this] { loadData(); }, view());
    column->addWidget(failedView_);
    refreshUI();
    loadData();
}

void FindFriendResultViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (tableView_)
        tableView_->viewport()->update();
}

void FindFriendResultViewController::doLoadData()
{
    auto* alert = new AlertController(
        text(QStringLiteral("find_friend_reload_title")), text(QStringLiteral("find_friend_reload_message")));
    QPointer<FindFriendResultViewController> weak(this);
    alert->addAction({ text(QStringLiteral("find_friend_reload_ok")), AlertAction::Style::Default, [weak] {
                          if (weak)
                              weak->loadData();
                      } });
    alert->addAction({ text(QStringLiteral("general_cancel")), AlertAction::Style::Cancel, {} });
    presentViewController(alert, true);
}

void FindFriendResultViewController::loadData()
{
    model_->setUsers({});
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    QPointer<FindFriendResultViewController> weak(this);
    HttpRestHelper::sharedInstance().submitGetRandomFindFriendsToServer(
        me ? me->user_uid() : QString(), sexConditionForInit_, onlineConditionForInit_,
        [weak](bool success, QList<std::shared_ptr<UserEntity>> users, RestOutcome outcome) {
            if (!weak)
                return;
            // A server that answered without a list has no more users to
            // offer; a search that failed or was refused found nothing yet.
            weak->loadFailed_ = !success && outcome != RestOutcome::Ok;
            if (!success && !weak->loadFailed_)
                BasicTool::showAlertError(text(QStringLiteral("find_friend_no_more")), weak);
            weak->model_->setUsers(std::move(users));
            weak->refreshUI();
        },
        view());
}

void FindFriendResultViewController::refreshUI()
{
    const bool empty = model_->rowCount() == 0;
    tableView_->setVisible(!empty);
    layoutTableEmptyHint_->setVisible(empty && !loadFailed_);
    failedView_->setVisible(empty && loadFailed_);
}
