#include "MemberSelectPage.h"

#include "Avatar.h"
#include "CompanionLook.h"
#include "CompanionRows.h"
#include "CompanionValues.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "shell/AppStrings.h"
#include "shell/RootApp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace companions {

InviteFriend InviteFriend::fromJson(const QVariantMap& m)
{
    return { text(m, "userId"), text(m, "nickname"), text(m, "remark"), text(m, "avatarUrl"), flag(m, "isInGroup") };
}

void InviteFriend::sort(QList<InviteFriend>& friends)
{
    std::stable_sort(friends.begin(), friends.end(), [](const InviteFriend& a, const InviteFriend& b) {
        if (a.isInGroup != b.isInGroup)
            return !a.isInGroup;
        return QString::compare(a.nickname, b.nickname, Qt::CaseSensitive) < 0;
    });
}

QList<InviteFriend> InviteFriend::search(const QList<InviteFriend>& friends, const QString& text)
{
    const QString query = text.trimmed().toLower();
    if (query.isEmpty())
        return friends;
    QList<InviteFriend> out;
    for (const InviteFriend& f : friends)
        if (f.nickname.toLower().contains(query) || f.userId.contains(query))
            out.append(f);
    return out;
}

MemberSelectPage::MemberSelectPage(QWidget* parent)
    : CompanionPage(QStringLiteral("memberSelect"), QStringLiteral("memberselect"), Back::backAction, parent)
{
    topConfirm_ = makeButton(QStringLiteral("topConfirm"), true, 30);
    // A pill: room around its text, and off the window's edge.
    topConfirm_->setStyleSheet(topConfirm_->styleSheet() + QStringLiteral(" QPushButton { padding: 0 12px; }"));
    auto* confirmHolder = new QWidget(this);
    auto* confirmRow = new QHBoxLayout(confirmHolder);
    confirmRow->setContentsMargins(0, 0, 12, 0);
    confirmRow->addWidget(topConfirm_);
    QVBoxLayout* column = startColumn({ confirmHolder });
    search_ = addSearchStrip(column);
    list_ = addList(column);
    bottom_ = new QWidget(this);
    auto* bottomColumn = new QVBoxLayout(bottom_);
    bottomColumn->setContentsMargins(16, 8, 16, 8);
    strip_ = new QWidget(bottom_);
    strip_->setFixedHeight(40);
    stripRow_ = new QHBoxLayout(strip_);
    stripRow_->setContentsMargins(0, 0, 0, 0);
    stripRow_->setSpacing(8);
    bottomColumn->addWidget(strip_);
    invite_ = makeButton(QStringLiteral("invite"), true, 48);
    bottomColumn->addWidget(invite_);
    column->addWidget(bottom_);
    shell::RootApp::keepAboveBottomInset(this, 0);

    connect(search_, &QLineEdit::textChanged, this, [this] {
        shown_ = InviteFriend::search(friends_, search_->text());
        refresh();
    });
    connect(list_, &CompanionListView::tapped, this, [this](int row, int) {
        if (row >= 0 && row < shown_.size())
            toggle(shown_.at(row));
    });
    connect(topConfirm_, &QPushButton::clicked, this, [this] { confirmInvite(); });
    connect(invite_, &QPushButton::clicked, this, [this] { confirmInvite(); });
    installHandler();
    retranslate();
    loadFriendList();
}

QCoro::Task<void> MemberSelectPage::loadFriendList()
{
    QPointer<MemberSelectPage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getFriendList"));
    if (!self)
        co_return;
    failed_ = !r.isSuccess();
    if (!r.isSuccess()) {
        log(QStringLiteral("【成员选择】加载好友列表失败: ") + errorText(r));
        loading_ = false;
        refresh();
        co_return;
    }
    const bool bare = r.value.typeId() == QMetaType::QVariantList;
    const QVariantList items = bare ? r.value.toList() : companions::list(r.value.toMap(), "friends");
    // The title is fixed now and does not follow a later language change.
    title_text_ = !bare && r.value.toMap().contains(QStringLiteral("title")) ? text(r.value.toMap(), "title")
                                                                             : shell::S(this).memberSelectTitle();
    friends_.clear();
    for (const QVariant& v : items)
        friends_.append(InviteFriend::fromJson(v.toMap()));
    InviteFriend::sort(friends_);
    shown_ = friends_;
    loading_ = false;
    retranslate();
}

void MemberSelectPage::onShownAgain()
{
    // The cached engine shows this page for one group after another: each
    // opening starts from that group's list with nothing picked.
    selection_.clear();
    sending_ = false;
    loading_ = true;
    friends_.clear();
    shown_.clear();
    search_->clear();
    refresh();
    loadFriendList();
}

void MemberSelectPage::toggle(const InviteFriend& f)
{
    if (f.isInGroup)
        return;
    selection_.toggle(f.userId);
    refresh();
}

QCoro::Task<void> MemberSelectPage::confirmInvite()
{
    if (selection_.isEmpty() || sending_)
        co_return;
    QPointer<MemberSelectPage> self(this);
    sending_ = true;
    refresh();
    const veneer::MethodResponse r
        = co_await ask(QStringLiteral("confirmInvite"), one(QStringLiteral("uids"), QVariant(selection_.ids())));
    if (!self)
        co_return;
    if (r.isSuccess()) {
        handleBack();
        co_return;
    }
    messages_.append(shell::S(this).memberSelectFailed() + QStringLiteral(": ") + errorText(r));
    showMessage(messages_.last(), true);
    sending_ = false;
    refresh();
}

void MemberSelectPage::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    title_->setText(title_text_.isNull() ? QString() : title_text_);
    search_->setPlaceholderText(s.memberSelectSearch());
    refresh();
}

void MemberSelectPage::refresh()
{
    const shell::AppStrings s = shell::S(this);
    const QString n = QString::number(selection_.size());
    showBusy(list_, loading_);
    // Friends whose membership could not be read are no list to invite from.
    showLoadFailed(list_, !loading_ && failed_, [this] {
        loading_ = true;
        refresh();
        loadFriendList();
    });
    QList<ListRow> rows;
    if (!loading_ && shown_.isEmpty()) {
        rows.append(
            emptyRow(search_->text().trimmed().isEmpty() ? s.memberSelectNoFriends() : s.memberSelectNoMatch()));
    }
    for (int i = 0; i < shown_.size() && !loading_; ++i) {
        const InviteFriend& f = shown_.at(i);
        const bool on = selection_.contains(f.userId);
        ListRow row = makeRow(QStringLiteral("friend:%1:%2").arg(i).arg(f.userId), Row::Kinds::Person);
        row.set(Row::Title, f.nickname);
        if (!f.remark.isEmpty())
            row.set(Row::Subtitle, fill(s.memberSelectRemark(), f.remark));
        row.set(Row::AvatarUrl, f.avatarUrl);
        row.set(Row::AvatarKey, f.userId.isEmpty() ? QString() : userAvatarCacheKey(f.userId));
        row.set(Row::AvatarName, f.nickname);
        row.set(Row::AvatarSize, 44);
        row.set(Row::AvatarRadius, 8);
        row.set(Row::Check, f.isInGroup ? 2 : on ? 1 : 0);
        row.set(Row::Tint, on);
        row.set(Row::Muted, f.isInGroup);
        if (f.isInGroup)
            row.set(Row::Tag, s.memberSelectInGroup());
        rows.append(row);
    }
    list_->rows()->setRows(rows);

    while (QLayoutItem* item = stripRow_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int picked = 0;
    for (const InviteFriend& f : friends_) {
        if (!selection_.contains(f.userId))
            continue;
        auto* avatar = new CachedAvatar(40, 6, strip_);
        avatar->setObjectName(QStringLiteral("memberSelect.picked") + QString::number(picked++));
        avatar->setAvatar(f.avatarUrl, f.nickname, f.userId.isEmpty() ? QString() : userAvatarCacheKey(f.userId));
        auto* remove = new QPushButton(QStringLiteral("×"), avatar);
        remove->setObjectName(avatar->objectName() + QStringLiteral(".remove"));
        remove->setGeometry(26, 0, 14, 14);
        remove->setStyleSheet(QStringLiteral(
            "QPushButton { background: %1; color: %2; border: none; border-radius: 7px; font-size: %3px; }")
                .arg(kit::css(kit::CTheme::of(this).secondaryText()), kit::css(kit::CTheme::of(this).white()))
                .arg(kit::FontSize::badge));
        connect(remove, &QPushButton::clicked, this, [this, f] { toggle(f); });
        stripRow_->addWidget(avatar);
    }
    stripRow_->addStretch();
    bottom_->setVisible(!selection_.isEmpty());
    topConfirm_->setVisible(!selection_.isEmpty());
    topConfirm_->setText(sending_ ? QString() : fill(s.memberSelectConfirm(), n));
    invite_->setText(sending_ ? QString() : fill(s.memberSelectInvite(), n));
    for (QPushButton* b : { topConfirm_, invite_ }) {
        showBusy(b, sending_);
    }
}

} // namespace companions
