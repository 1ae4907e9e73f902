#include "CreateGroupPage.h"

#include "Avatar.h"
#include "CompanionRows.h"
#include "CompanionValues.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "shell/AppStrings.h"
#include "shell/RootApp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace companions {

GroupFriend GroupFriend::fromMap(const QVariantMap& m)
{
    return { text(m, "userId"), text(m, "nickname"), text(m, "avatarUrl") };
}

CreateGroupPage::CreateGroupPage(QWidget* parent)
    : CompanionPage(QStringLiteral("createGroup"), QStringLiteral("creategroup"), Back::popOrFalse, parent)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    QVBoxLayout* column = startColumn();
    count_ = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::footnote), this, Qt::AlignCenter,
        QStringLiteral("createGroup.count"));
    column->addWidget(count_);
    search_ = addSearchStrip(column);
    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("createGroup.chosen"));
    stripRow_ = new QHBoxLayout(strip_);
    stripRow_->setContentsMargins(12, 4, 12, 8);
    stripRow_->setSpacing(8);
    column->addWidget(strip_);
    // The count and the chosen strip keep their room while hidden, so that
    // the first tick does not move the rows under the finger.
    for (QWidget* w : { static_cast<QWidget*>(count_), strip_ }) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    strip_->setMinimumHeight(48);
    list_ = addList(column);
    auto* bottom = new QWidget(this);
    auto* bottomRow = new QVBoxLayout(bottom);
    bottomRow->setContentsMargins(16, 8, 16, 8);
    create_ = makeButton(QStringLiteral("create"), true, 50);
    bottomRow->addWidget(create_);
    column->addWidget(bottom);
    shell::RootApp::keepAboveBottomInset(this, 0);

    connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(list_, &CompanionListView::tapped, this, [this](int row, int) {
        if (row >= 0 && row < shown_.size())
            toggle(shown_.at(row).userId);
    });
    connect(create_, &QPushButton::clicked, this, [this] { createGroup(); });
    installHandler();
    retranslate();
    loadFriends();
}

void CreateGroupPage::onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    if (call.method == QLatin1String("reloadCreateGroup")) {
        answerAfter(reloadFromNative(), reply, true);
        return;
    }
    CompanionPage::onHostCall(call, reply);
}

QList<GroupFriend> CreateGroupPage::filtered() const
{
    const QString query = search_->text().toLower();
    if (query.isEmpty())
        return friends_;
    QList<GroupFriend> out;
    for (const GroupFriend& f : friends_)
        if (f.nickname.toLower().contains(query) || f.userId.toLower().contains(query))
            out.append(f);
    return out;
}

QCoro::Task<void> CreateGroupPage::loadFriends()
{
    QPointer<CreateGroupPage> self(this);
    loading_ = true;
    refresh();
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getFriends"), {}, true);
    if (!self)
        co_return;
    if (!r.isSuccess()) {
        log(QStringLiteral("【创建群聊】加载好友失败: ") + errorText(r));
        loading_ = false;
        refresh();
        co_return;
    }
    if (r.value.isNull())
        co_return;
    const QVariantMap m = r.value.toMap();
    friends_.clear();
    for (const QVariant& v : companions::list(m, "friends"))
        friends_.append(GroupFriend::fromMap(v.toMap()));
    if (const QString preset = text(m, "defaultSelectedUid"); !preset.isEmpty())
        selection_.add(preset);
    loading_ = false;
    refresh();
}

QCoro::Task<void> CreateGroupPage::reloadFromNative()
{
    selection_.clear();
    search_->clear();
    // A new opening starts usable, also after a group was created from this page.
    creating_ = false;
    co_await loadFriends();
}

void CreateGroupPage::onShownAgain()
{
    // After a group was made from this page the host opened its chat over it;
    // the next opening gets a button that works again.
    creating_ = false;
    refresh();
}

void CreateGroupPage::toggle(const QString& userId)
{
    selection_.toggle(userId);
    refresh();
}

QCoro::Task<void> CreateGroupPage::createGroup()
{
    if (selection_.isEmpty() || creating_)
        co_return;
    QPointer<CreateGroupPage> self(this);
    creating_ = true;
    refresh();
    const veneer::MethodResponse r = co_await ask(
        QStringLiteral("createGroup"), one(QStringLiteral("selectedUserIds"), QVariant(selection_.ids())));
    if (!self)
        co_return;
    if (r.isSuccess()) {
        // The group is made: a later opening starts with nobody chosen.
        selection_.clear();
        search_->clear();
        refresh();
        co_return;
    }
    creating_ = false;
    messages_.append(shell::S(this).createGroupFailed() + QStringLiteral(": ") + errorText(r));
    showMessage(messages_.last(), true);
    refresh();
}

void CreateGroupPage::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    title_->setText(s.createGroupTitle());
    search_->setPlaceholderText(s.createGroupSearch());
    refresh();
}

void CreateGroupPage::refresh()
{
    const shell::AppStrings s = shell::S(this);
    const QString n = QString::number(selection_.size());
    count_->setText(fill(s.createGroupSelected(), n));
    count_->setVisible(!selection_.isEmpty());
    showBusy(list_, loading_);

    // The chosen strip: in the order of the friends list, only friends that are there.
    while (QLayoutItem* item = stripRow_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int chosen = 0;
    for (const GroupFriend& f : friends_) {
        if (!selection_.contains(f.userId))
            continue;
        auto* avatar = new CachedAvatar(36, 6, strip_);
        avatar->setObjectName(QStringLiteral("createGroup.chosen") + QString::number(chosen++));
        avatar->setAvatar(f.avatarUrl, f.nickname, f.userId.isEmpty() ? QString() : userAvatarCacheKey(f.userId));
        avatar->setToolTip(f.userId);
        auto* remove = new QPushButton(QStringLiteral("×"), avatar);
        remove->setObjectName(avatar->objectName() + QStringLiteral(".remove"));
        remove->setGeometry(22, 0, 14, 14);
        remove->setStyleSheet(QStringLiteral(
            "QPushButton { background: %1; color: %2; border: none; border-radius: 7px; font-size: %3px; }")
                .arg(kit::css(kit::CTheme::of(this).red()), kit::css(kit::CTheme::of(this).white()))
                .arg(kit::FontSize::badge));
        const QString id = f.userId;
        connect(remove, &QPushButton::clicked, this, [this, id] { toggle(id); });
        stripRow_->addWidget(avatar);
    }
    stripRow_->addStretch();
    strip_->setVisible(!selection_.isEmpty());

    shown_ = filtered();
    QList<ListRow> rows;
    if (!loading_ && shown_.isEmpty()) {
        rows.append(emptyRow(s.createGroupNoFriends()));
    }
    for (int i = 0; i < shown_.size() && !loading_; ++i) {
        const GroupFriend& f = shown_.at(i);
        const bool on = selection_.contains(f.userId);
        ListRow row = makeRow(QStringLiteral("friend:%1:%2").arg(i).arg(f.userId), Row::Kinds::Person);
        row.set(Row::Title, f.nickname.isEmpty() ? f.userId : f.nickname);
        row.set(Row::AvatarUrl, f.avatarUrl);
        row.set(Row::AvatarKey, f.userId.isEmpty() ? QString() : userAvatarCacheKey(f.userId));
        row.set(Row::AvatarName, f.nickname);
        row.set(Row::AvatarSize, 44);
        row.set(Row::AvatarRadius, 8);
        row.set(Row::Check, on ? 1 : 0);
        row.set(Row::Tint, on);
        rows.append(row);
    }
    if (shown_.isEmpty() && loading_)
        rows.clear();
    const int scroll = list_->verticalScrollBar() ? list_->verticalScrollBar()->value() : 0;
    list_->rows()->setRows(rows);
    if (list_->verticalScrollBar())
        list_->verticalScrollBar()->setValue(scroll);

    create_->setEnabled(!selection_.isEmpty() && !creating_);
    create_->setText(creating_     ? QString()
            : selection_.isEmpty() ? s.createGroupPick()
                                   : fill(s.createGroupConfirm(), n));
    showBusy(create_, creating_);
}

} // namespace companions
