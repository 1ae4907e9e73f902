#include "GroupsPage.h"

#include "Avatar.h"
#include "CompanionRows.h"
#include "CompanionValues.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "shell/AppStrings.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace companions {

GroupItem GroupItem::fromMap(const QVariantMap& m)
{
    GroupItem g { text(m, "id"), text(m, "name"), text(m, "avatarUrl"), text(m, "memberCount"), text(m, "createTime"),
        flag(m, "isOwner"), flag(m, "isMuted") };
    if (!m.contains(QStringLiteral("memberCount")))
        g.memberCount = QStringLiteral("0");
    return g;
}

GroupsPage::GroupsPage(QWidget* parent)
    : CompanionPage(QStringLiteral("groups"), QStringLiteral("groups"), Back::popOrFalse, parent)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    add_ = new QPushButton(QStringLiteral("+"), this);
    add_->setObjectName(QStringLiteral("groups.add"));
    add_->setFlat(true);
    add_->setFixedSize(44, 44);
    add_->setStyleSheet(kit::textStyle(theme.mainText(), kit::FontSize::title1) + QStringLiteral(" border: none;"));
    QVBoxLayout* column = startColumn({ add_ });
    list_ = addList(column);
    empty_ = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch();
    emptyTitle_ = kit::plainLabel(kit::textStyle(theme.mainText(), kit::FontSize::headline, 600), empty_,
        Qt::AlignCenter, QStringLiteral("groups.emptyTitle"));
    emptyText_ = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::body), empty_, Qt::AlignCenter,
        QStringLiteral("groups.emptyText"));
    emptyColumn->addWidget(emptyTitle_);
    emptyColumn->addWidget(emptyText_);
    emptyCreate_ = makeButton(QStringLiteral("emptyCreate"), true, 44);
    emptyCreate_->setFixedWidth(160);
    emptyColumn->addWidget(emptyCreate_, 0, Qt::AlignCenter);
    emptyColumn->addStretch(2);
    column->addWidget(empty_, 1);

    // text-check: allow (log text)
    const auto create = [this] { tell(QStringLiteral("createGroup"), {}, QStringLiteral("创建群聊失败: ")); };
    connect(add_, &QPushButton::clicked, this, create);
    connect(emptyCreate_, &QPushButton::clicked, this, create);
    connect(list_, &CompanionListView::pulledToRefresh, this, [this] { refreshByPull(loadGroups()); });
    connect(list_, &CompanionListView::tapped, this, [this](int row, int) {
        const int i = row - (hintRow_ ? 1 : 0);
        if (i < 0 || i >= groups_.size())
            return;
        const QVariantMap args { { QStringLiteral("groupId"), groups_.at(i).id },
            { QStringLiteral("groupName"), groups_.at(i).name } };
        if (context_.selectionMode)
            // text-check: allow (log text)
            tell(QStringLiteral("selectGroup"), args, QStringLiteral("选择群聊失败: "));
        else
            // text-check: allow (log text)
            tell(QStringLiteral("gotoGroupChat"), args, QStringLiteral("跳转群聊失败: "));
    });
    installHandler();
    retranslate();
    loadSelectionContext();
    loadGroups();
}

void GroupsPage::onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    if (call.method == QLatin1String("reloadGroups")) {
        loadGroups();
        reply.success();
        return;
    }
    if (call.method == QLatin1String("reloadGroupsContext")) {
        answerAfter(loadSelectionContext(), reply, QVariant());
        return;
    }
    CompanionPage::onHostCall(call, reply);
}

QCoro::Task<void> GroupsPage::loadGroups()
{
    QPointer<GroupsPage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getGroups"), {}, true);
    if (!self)
        co_return;
    if (!r.isSuccess()) {
        log(QStringLiteral("【群组页面】加载失败: ") + errorText(r));
        loading_ = false;
        refresh();
        co_return;
    }
    if (r.value.isNull())
        co_return;
    groups_.clear();
    for (const QVariant& v : companions::list(r.value.toMap(), "groups"))
        groups_.append(GroupItem::fromMap(v.toMap()));
    loading_ = false;
    refresh();
}

void GroupsPage::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    title_->setText(
        context_.selectionMode ? (context_.title.isEmpty() ? s.groupsSelectTitle() : context_.title) : s.groupsTitle());
    add_->setToolTip(s.groupsCreate());
    emptyTitle_->setText(s.groupsEmpty());
    emptyText_->setText(s.groupsEmptyHint());
    emptyCreate_->setText(s.groupsCreate());
    refresh();
}

void GroupsPage::refresh()
{
    const shell::AppStrings s = shell::S(this);
    add_->setVisible(!context_.selectionMode);
    showBusy(list_, loading_ || isRefreshing());
    const bool empty = !loading_ && groups_.isEmpty();
    empty_->setVisible(empty);
    list_->setVisible(!empty);
    QList<ListRow> rows;
    hintRow_ = context_.selectionMode && !context_.hint.isEmpty() && !groups_.isEmpty();
    if (hintRow_) {
        ListRow hint = makeRow(QStringLiteral("hint"), Row::Kinds::Hint);
        hint.set(Row::Title, context_.hint);
        rows.append(hint);
    }
    for (int i = 0; i < groups_.size() && !loading_; ++i) {
        const GroupItem& g = groups_.at(i);
        ListRow row = makeRow(QStringLiteral("group:%1:%2").arg(i).arg(g.id), Row::Kinds::Person);
        QString title = g.name.isEmpty() ? s.groupsUnknown() : g.name;
        if (g.isOwner)
            title += QStringLiteral("  [") + s.groupsOwner() + QLatin1Char(']');
        if (g.isMuted)
            title += QStringLiteral("  🔕");
        row.set(Row::Title, title);
        QString second = fill(s.groupsMembers(), g.memberCount);
        if (!g.createTime.isEmpty())
            second += QStringLiteral(" · ") + fill(s.groupsCreatedAt(), g.createTime);
        row.set(Row::Subtitle, second);
        row.set(Row::AvatarUrl, g.avatarUrl);
        row.set(Row::AvatarKey, g.id.isEmpty() ? QString() : groupAvatarCacheKey(g.id));
        row.set(Row::AvatarGroup, true);
        row.set(Row::AvatarSize, 48);
        row.set(Row::AvatarRadius, 8);
        row.set(Row::Height, 68);
        if (context_.selectionMode)
            row.set(Row::Pill, s.companionSelect());
        else
            row.set(Row::Chevron, true);
        rows.append(row);
    }
    list_->rows()->setRows(rows);
}

} // namespace companions
