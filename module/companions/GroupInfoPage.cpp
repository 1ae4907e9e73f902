#include "GroupInfoPage.h"

#include "Avatar.h"
#include "CompanionDialog.h"
#include "CompanionLook.h"
#include "CompanionValues.h"
#include "GroupMemberGrid.h"
#include "ToggleSwitch.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "shell/AppStrings.h"
#include "ui/TextLimit.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

namespace companions {
namespace {

constexpr int kNoticeLines = 4;
constexpr int kNoticeMax = 300;
constexpr int kTrailingWidth = 160;
constexpr int kOwnerNameWidth = 120;

// The text laid out in at most `lines` lines of `width`; the last shown line
// ends with an ellipsis when more would follow.
QString elideLines(const QString& text, const QFont& font, int width, int lines)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList out;
    int end = 0;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        out << text.mid(line.textStart(), line.textLength());
        end = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (end >= text.size() || out.isEmpty())
        return text;
    const QString last = out.takeLast() + QStringLiteral("…");
    out << QFontMetrics(font).elidedText(last.trimmed() + QStringLiteral("……"), Qt::ElideRight, width);
    for (QString& l : out)
        l = l.trimmed();
    return out.join(QLatin1Char('\n'));
}

} // namespace

GroupInfoPage::GroupInfoPage(GroupInfoValues values, std::function<void()> onBack, QWidget* parent)
    : CompanionPage(QStringLiteral("groupInfo"), QStringLiteral("groupinfo"), Back::backAction, parent)
    , state_(std::move(values))
    , onBack_(std::move(onBack))
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    const QColor accent = CompanionLook::get().accent;
    done_ = new QPushButton(this);
    done_->setObjectName(QStringLiteral("groupInfo.done"));
    done_->setFlat(true);
    done_->setStyleSheet(kit::textStyle(accent, kit::FontSize::callout, 600) + QStringLiteral(" border: none;"));
    connect(done_, &QPushButton::clicked, this, [this] {
        state_.isDeleteMode = false;
        refresh();
    });
    QVBoxLayout* outer = startColumn({ done_ });
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("groupInfo.scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll_);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(0);

    const auto label = [&](const QString& name, const QColor& color, int size, int weight = 0) {
        return kit::plainLabel(kit::textStyle(color, size, weight), nullptr, {}, QStringLiteral("groupInfo.") + name);
    };
    const auto section = [&](const QString& name) {
        QLabel* l = label(name, theme.secondaryText(), kit::FontSize::subhead);
        l->setContentsMargins(16, 14, 16, 6);
        column->addWidget(l);
        return l;
    };
    const auto hairline = [&](QWidget* parent, int indent) {
        auto* holder = new QWidget(parent);
        auto* h = new QHBoxLayout(holder);
        h->setContentsMargins(indent, 0, 0, 0);
        auto* line = new QFrame(holder);
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background: %1;").arg(kit::css(theme.hairline())));
        h->addWidget(line);
        holder->setFixedHeight(1);
        return holder;
    };
    const auto card = [&](const QList<QWidget*>& rows) {
        auto* box = new QWidget(content);
        box->setAutoFillBackground(true);
        QPalette pal = box->palette();
        pal.setColor(QPalette::Window, theme.white());
        box->setPalette(pal);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(hairline(box, 0));
        for (int i = 0; i < rows.size(); ++i) {
            if (i > 0)
                v->addWidget(hairline(box, 16));
            rows.at(i)->setParent(box);
            v->addWidget(rows.at(i));
        }
        v->addWidget(hairline(box, 0));
        column->addWidget(box);
        return box;
    };
    const auto chevron = [&] {
        QLabel* c = label(QString(), theme.secondaryText(), kit::FontSize::title3);
        c->setObjectName(QString());
        c->setText(QStringLiteral("›"));
        return c;
    };
    // A list row: the title, then at the end the trailing text (grey, cut at
    // 160 points), the trailing element and a chevron; the row is the tap target.
    const auto listRow = [&](const QString& name, QLabel*& title, kit::ElidedLabel** value, QWidget* trailing,
                             std::function<void()> onTap, bool withChevron = true) -> QWidget* {
        auto* inner = new QWidget();
        auto* line = new QHBoxLayout(inner);
        line->setContentsMargins(16, 14, 12, 14);
        line->setSpacing(6);
        title = label(name + QStringLiteral("Title"), theme.mainText(), kit::FontSize::headline);
        line->addWidget(title);
        line->addStretch(1);
        if (value) {
            *value = new kit::ElidedLabel;
            (*value)->setObjectName(QStringLiteral("groupInfo.") + name + QStringLiteral("Value"));
            (*value)->setStyleSheet(kit::textStyle(theme.secondaryText(), kit::FontSize::callout));
            (*value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            (*value)->setLimit(kTrailingWidth);
            line->addWidget(*value);
        }
        if (trailing)
            line->addWidget(trailing);
        if (withChevron)
            line->addWidget(chevron());
        auto* row = new kit::CellGestureDetector(inner, std::move(onTap));
        row->setObjectName(QStringLiteral("groupInfo.") + name + QStringLiteral("Row"));
        return row;
    };
    const auto switchRow = [&](const QString& name, QLabel*& title, QAbstractButton*& button, const char* method,
                               const char* key, bool GroupInfoValues::* field) -> QWidget* {
        auto* row = new QWidget();
        row->setObjectName(QStringLiteral("groupInfo.") + name + QStringLiteral("Row"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 10, 16, 10);
        title = label(name + QStringLiteral("Title"), theme.mainText(), kit::FontSize::headline);
        line->addWidget(title);
        line->addStretch(1);
        button = new ToggleSwitch(QStringLiteral("groupInfo.") + name + QStringLiteral("Switch"), row);
        line->addWidget(button);
        const QString m = QString::fromLatin1(method);
        const QString k = QString::fromLatin1(key);
        connect(button, &QAbstractButton::clicked, this, [this, m, k, field](bool on) {
            state_.v.*field = on;
            this->toggle(m, k, on, field);
        });
        return row;
    };

    // The members.
    auto* members = new QWidget(content);
    members->setAutoFillBackground(true);
    QPalette membersPal = members->palette();
    membersPal.setColor(QPalette::Window, theme.white());
    members->setPalette(membersPal);
    auto* membersColumn = new QVBoxLayout(members);
    membersColumn->setContentsMargins(8, 10, 8, 4);
    membersColumn->setSpacing(0);
    grid_ = new GroupMemberGrid(members);
    membersColumn->addWidget(grid_);
    expandLine_ = hairline(members, 0);
    membersColumn->addWidget(expandLine_);
    expand_ = new QPushButton(members);
    expand_->setObjectName(QStringLiteral("groupInfo.expand"));
    expand_->setFlat(true);
    expand_->setFixedHeight(40);
    expand_->setStyleSheet(
        kit::textStyle(theme.secondaryText(), kit::FontSize::body) + QStringLiteral(" border: none;"));
    membersColumn->addWidget(expand_);
    column->addWidget(members);
    connect(grid_, &GroupMemberGrid::tapped, this, [this](int row) { onCellTapped(row); });
    connect(grid_, &GroupMemberGrid::longPressed, this, [this](int row) { onCellLongPressed(row); });
    connect(expand_, &QPushButton::clicked, this, [this] { onExpandTapped(); });

    // Basic settings.
    basicLabel_ = section(QStringLiteral("basicSection"));
    auto* qrIcon = label(QStringLiteral("qrIcon"), theme.secondaryText(), kit::FontSize::title3);
    qrIcon->setText(QStringLiteral("▦"));
    card({ listRow(QStringLiteral("name"), nameTitle_, &nameValue_, nullptr, [this] { editGroupName(); }),
        listRow(QStringLiteral("qr"), qrTitle_, nullptr, qrIcon,
            [this] { tell(QStringLiteral("openGroupQRCode"), groupArgs()); }) });

    // The notice.
    noticeLabel_ = section(QStringLiteral("noticeSection"));
    {
        auto* inner = new QWidget();
        auto* line = new QHBoxLayout(inner);
        line->setContentsMargins(16, 14, 12, 14);
        notice_ = label(QStringLiteral("notice"), theme.mainText(), kit::FontSize::callout);
        notice_->setWordWrap(true);
        line->addWidget(notice_, 1);
        noticeChevron_ = chevron();
        line->addWidget(noticeChevron_);
        auto* row = new kit::CellGestureDetector(inner, [this] {
            if (state_.v.isGroupOwner)
                editGroupNotice();
        });
        row->setObjectName(QStringLiteral("groupInfo.noticeRow"));
        card({ row });
    }

    // Nickname and switches.
    column->addSpacing(12);
    noAddFriendRow_ = switchRow(QStringLiteral("noAddFriend"), noAddFriendTitle_, noAddFriend_, "setNoAddFriend",
        "noAddFriend", &GroupInfoValues::noAddFriend);
    card({ listRow(QStringLiteral("nickname"), nicknameTitle_, &nicknameValue_, nullptr, [this] { editMyNickname(); }),
        switchRow(
            QStringLiteral("showNick"), showNickTitle_, showNick_, "setShowNick", "show", &GroupInfoValues::showNick),
        switchRow(QStringLiteral("mute"), muteTitle_, mute_, "setMsgMuted", "muted", &GroupInfoValues::msgMuted),
        switchRow(QStringLiteral("pin"), pinTitle_, pin_, "setPinned", "pinned", &GroupInfoValues::isPinned),
        noAddFriendRow_ });

    // The owner.
    column->addSpacing(12);
    {
        auto* avatarHolder = new QWidget();
        auto* stack = new QHBoxLayout(avatarHolder);
        stack->setContentsMargins(0, 0, 0, 0);
        ownerAvatar_ = new CachedAvatar(32, 6, avatarHolder);
        ownerAvatar_->setObjectName(QStringLiteral("groupInfo.ownerAvatar"));
        ownerInitial_ = label(QStringLiteral("ownerInitial"), theme.secondaryText(), kit::FontSize::callout);
        ownerInitial_->setFixedSize(32, 32);
        ownerInitial_->setAlignment(Qt::AlignCenter);
        ownerInitial_->setStyleSheet(ownerInitial_->styleSheet()
            + QStringLiteral(" background: %1; border-radius: 6px;").arg(kit::css(palette::groupInfo::placeholder)));
        stack->addWidget(ownerAvatar_);
        stack->addWidget(ownerInitial_);
        ownerName_ = label(QStringLiteral("ownerName"), theme.secondaryText(), kit::FontSize::callout);
        ownerName_->setMaximumWidth(kOwnerNameWidth);
        auto* trailing = new QWidget();
        auto* tl = new QHBoxLayout(trailing);
        tl->setContentsMargins(0, 0, 0, 0);
        tl->setSpacing(8);
        tl->addWidget(avatarHolder);
        tl->addWidget(ownerName_);
        card({ listRow(QStringLiteral("owner"), ownerTitle_, nullptr, trailing,
            [this] { tell(QStringLiteral("viewUserInfo"), one(QStringLiteral("userId"), state_.v.groupOwnerUid)); }) });
    }

    // The chat history.
    historyLabel_ = section(QStringLiteral("historySection"));
    card({ listRow(QStringLiteral("search"), searchTitle_, nullptr, nullptr,
               [this] { tell(QStringLiteral("searchHistory"), groupArgs()); }),
        listRow(QStringLiteral("clear"), clearTitle_, nullptr, nullptr, [this] { clearHistory(); }) });

    // The closing actions.
    ownerActionsLabel_ = section(QStringLiteral("ownerSection"));
    ownerActions_ = card({ listRow(QStringLiteral("transfer"), transferTitle_, nullptr, nullptr,
                               [this] { tell(QStringLiteral("transferOwner"), groupArgs()); }),
        listRow(QStringLiteral("disband"), disbandTitle_, nullptr, nullptr, [this] {
            confirmThenEnd(QStringLiteral("disbandDialog"), t("disband"), t("disbandContent"), t("disbandConfirm"),
                QStringLiteral("dismissGroup"));
        }) });
    disbandTitle_->setStyleSheet(kit::textStyle(palette::groupInfo::danger, kit::FontSize::headline));
    column->addSpacing(12);
    {
        auto* inner = new QWidget();
        auto* line = new QHBoxLayout(inner);
        line->setContentsMargins(16, 14, 16, 14);
        leaveTitle_ = label(QStringLiteral("leaveTitle"), palette::groupInfo::danger, kit::FontSize::headline);
        leaveTitle_->setAlignment(Qt::AlignCenter);
        line->addWidget(leaveTitle_, 1);
        auto* row = new kit::CellGestureDetector(inner, [this] {
            confirmThenEnd(QStringLiteral("leaveDialog"), t("leave"), t("leaveContent"), t("leaveConfirm"),
                QStringLiteral("exitGroup"));
        });
        row->setObjectName(QStringLiteral("groupInfo.leaveRow"));
        leaveCard_ = card({ row });
    }
    column->addStretch(1);
    scroll_->setWidget(content);
    content->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_, 1);

    retranslate();
    loadGroupMembers();
    installHandler();
}

QVariantMap GroupInfoPage::groupArgs(const QString& key, const QVariant& value) const
{
    QVariantMap args { { QStringLiteral("groupId"), state_.v.groupId } };
    if (!key.isEmpty())
        args.insert(key, value);
    return args;
}

QString GroupInfoPage::t(const char* key) const
{
    return shell::S(this).text(QStringLiteral("groupInfo.") + QLatin1String(key));
}

bool GroupInfoPage::doneOrSay(const veneer::MethodResponse& r, const char* failedKey)
{
    if (!r.isSuccess())
        showToast(t(failedKey));
    return r.isSuccess();
}

void GroupInfoPage::showToast(const QString& text)
{
    toasts_ << text;
    showMessage(text, false);
}

void GroupInfoPage::onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    if (call.method == QLatin1String("reloadGroupInfo")) {
        answerAfter(reloadGroupInfo(), reply, {});
        return;
    }
    CompanionPage::onHostCall(call, reply);
}

void GroupInfoPage::handleBack()
{
    if (state_.isDeleteMode) {
        state_.isDeleteMode = false;
        refresh();
        return;
    }
    if (onBack_)
        onBack_();
}

QCoro::Task<void> GroupInfoPage::loadGroupMembers()
{
    if (state_.isLoadingMembers)
        co_return;
    QPointer<GroupInfoPage> self(this);
    state_.isLoadingMembers = true;
    refresh();
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getGroupMembers"), groupArgs());
    if (!self)
        co_return;
    // A failed list keeps the group's own count and says so where the
    // members would be, with a way to try again.
    membersFailed_ = !r.isSuccess() || !state_.takeFirstPage(r.value);
    if (membersFailed_)
        // text-check: allow (log text)
        log(QStringLiteral("【群聊信息】加载群成员失败: ")
            + (r.isSuccess() ? QStringLiteral("unexpected reply") : errorText(r)));
    state_.isLoadingMembers = false;
    refresh();
}

QCoro::Task<void> GroupInfoPage::loadMoreMembers()
{
    if (state_.isLoadingMembers || !state_.hasMoreMembers)
        co_return;
    QPointer<GroupInfoPage> self(this);
    state_.isLoadingMembers = true;
    refresh();
    const veneer::MethodResponse r
        = co_await ask(QStringLiteral("getMoreGroupMembers"), groupArgs(QStringLiteral("offset"), state_.memberOffset));
    if (!self)
        co_return;
    if (r.isSuccess())
        state_.takeNextPage(r.value);
    state_.isLoadingMembers = false;
    refresh();
}

QCoro::Task<void> GroupInfoPage::reloadGroupInfo()
{
    QPointer<GroupInfoPage> self(this);
    state_.clearMembers();
    refresh();
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getGroupInfo"));
    if (!self)
        co_return;
    if (!r.isSuccess() || r.value.typeId() != QMetaType::QVariantMap) {
        // text-check: allow (log text)
        log(QStringLiteral("【群聊信息】重新加载失败: ")
            + (r.isSuccess() ? QStringLiteral("unexpected reply") : errorText(r)));
        // The members went with it: the grid says the load failed.
        membersFailed_ = true;
        refresh();
        co_return;
    }
    state_.v = state_.v.reloaded(r.value.toMap());
    refresh();
    co_await loadGroupMembers();
}

void GroupInfoPage::onCellTapped(int row)
{
    if (row < 0 || row >= grid_->cells()->rowCount())
        return;
    const GroupInfoState::Cell cell = grid_->cells()->cell(row);
    switch (cell.kind) {
    case GroupInfoState::CellKind::Invite:
        tell(QStringLiteral("inviteMembers"), groupArgs());
        return;
    case GroupInfoState::CellKind::Remove:
        enterDeleteMode();
        return;
    case GroupInfoState::CellKind::Member:
        if (cell.removable)
            deleteMember(state_.members.at(cell.member));
        else
            viewMemberInfo(state_.members.at(cell.member));
        return;
    }
}

void GroupInfoPage::onCellLongPressed(int row)
{
    if (row < 0 || row >= grid_->cells()->rowCount())
        return;
    if (grid_->cells()->cell(row).longPressable)
        enterDeleteMode();
}

void GroupInfoPage::onExpandTapped()
{
    if (state_.expandTapLoadsMore()) {
        loadMoreMembers();
        return;
    }
    state_.isExpanded = !state_.isExpanded;
    refresh();
}

void GroupInfoPage::enterDeleteMode()
{
    if (!state_.v.isGroupOwner)
        return;
    if (!state_.hasRemovableMember()) {
        showToast(t("nobodyToRemove"));
        return;
    }
    state_.isDeleteMode = true;
    refresh();
}

void GroupInfoPage::viewMemberInfo(const GroupMember& member)
{
    if (state_.v.noAddFriend) {
        showToast(t("noAddFriendBlocked"));
        return;
    }
    tell(QStringLiteral("viewUserInfo"), one(QStringLiteral("userId"), member.userId));
}

QCoro::Task<void> GroupInfoPage::deleteMember(GroupMember member)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    QPointer<GroupInfoPage> self(this);
    auto* who = new QWidget();
    who->setObjectName(QStringLiteral("groupInfo.removeDialog.member"));
    auto* row = new QHBoxLayout(who);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    const QString name = member.shownName();
    if (!member.avatarUrl.isEmpty()) {
        auto* avatar = new CachedAvatar(42, 8, who);
        avatar->setAvatar(
            member.avatarUrl, name, member.userId.isEmpty() ? QString() : userAvatarCacheKey(member.userId));
        row->addWidget(avatar);
    } else {
        QLabel* tile = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::headline)
                + QStringLiteral(" background: %1; border-radius: 8px;").arg(kit::css(palette::groupInfo::placeholder)),
            who, Qt::AlignCenter);
        tile->setFixedSize(42, 42);
        tile->setText(GroupMember::initial(name));
        row->addWidget(tile);
    }
    auto* textColumn = new QVBoxLayout();
    QLabel* nameLabel = kit::plainLabel(kit::textStyle(theme.mainText(), kit::FontSize::callout, 600), who, {},
        QStringLiteral("groupInfo.removeDialog.name"));
    nameLabel->setText(name);
    QLabel* line = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::footnote), who);
    line->setText(t("removeLine"));
    line->setWordWrap(true);
    textColumn->addWidget(nameLabel);
    textColumn->addWidget(line);
    row->addLayout(textColumn, 1);
    const QVariant choice = co_await CompanionDialog::show(this, QStringLiteral("groupInfo.removeDialog"),
        t("removeTitle"), t("removeQuestion"), who, texts(t("cancel"), t("removeButton")), 1);
    if (!self || choice != QVariant(1))
        co_return;
    const veneer::MethodResponse r
        = co_await ask(QStringLiteral("deleteMember"), groupArgs(QStringLiteral("userId"), member.userId));
    if (!self || !doneOrSay(r, "actionFailed"))
        co_return;
    state_.removeMember(member.userId);
    showToast(t("removed"));
    refresh();
}

QCoro::Task<std::optional<QString>> GroupInfoPage::showEditDialog(QString name, QString title, QString text)
{
    QPointer<GroupInfoPage> self(this);
    auto* field = new QLineEdit(text);
    field->setObjectName(QStringLiteral("groupInfo.") + name + QStringLiteral(".field"));
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 6px; padding: 8px; }"
                                        " QLineEdit:focus { border-color: %2; }")
            .arg(kit::css(kit::CTheme::of(this).hairline()), kit::css(CompanionLook::get().accent)));
    auto typed = std::make_shared<QString>(text);
    connect(field, &QLineEdit::textChanged, field, [typed](const QString& now) { *typed = now; });
    const QVariant choice = co_await CompanionDialog::show(
        this, QStringLiteral("groupInfo.") + name, title, QString(), field, texts(t("cancel"), t("save")));
    if (!self || choice != QVariant(1))
        co_return std::nullopt;
    const QString saved = typed->trimmed();
    if (saved.isEmpty())
        co_return std::nullopt;
    co_return saved;
}

QCoro::Task<bool> GroupInfoPage::showConfirmDialog(
    QString name, QString title, QString content, QString confirm, bool destructive)
{
    const QVariant choice = co_await CompanionDialog::show(this, QStringLiteral("groupInfo.") + name, title, content,
        nullptr, texts(t("cancel"), confirm), destructive ? 1 : -1);
    co_return choice == QVariant(1);
}

QCoro::Task<void> GroupInfoPage::editGroupName()
{
    if (!state_.v.isGroupOwner) {
        showToast(t("nameRefused"));
        co_return;
    }
    QPointer<GroupInfoPage> self(this);
    const std::optional<QString> name
        = co_await showEditDialog(QStringLiteral("nameDialog"), t("groupName"), state_.v.groupName);
    if (!self || !name)
        co_return;
    const veneer::MethodResponse r
        = co_await ask(QStringLiteral("setGroupName"), groupArgs(QStringLiteral("name"), *name));
    if (!self || !doneOrSay(r, "settingFailed"))
        co_return;
    state_.v.groupName = *name;
    refresh();
}

QCoro::Task<void> GroupInfoPage::editGroupNotice()
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    QPointer<GroupInfoPage> self(this);
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* field = new QPlainTextEdit(box);
    field->setObjectName(QStringLiteral("groupInfo.noticeDialog.field"));
    field->setPlaceholderText(t("noticeHint"));
    field->setPlainText(state_.v.groupNotice.value_or(QString()));
    const int line = field->fontMetrics().lineSpacing();
    field->setMinimumHeight(line * 3 + 16);
    field->setMaximumHeight(200);
    field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: none; border-radius: 8px; }")
            .arg(kit::css(theme.inputFill())));
    QLabel* counter = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::footnote), box,
        Qt::AlignRight, QStringLiteral("groupInfo.noticeDialog.counter"));
    column->addWidget(field);
    column->addWidget(counter);
    auto typed = std::make_shared<QString>(field->toPlainText());
    const auto update = [field, counter, typed] {
        const QString now = field->toPlainText();
        const QString cut = TextLimit::cut(now, kNoticeMax);
        if (cut != now) {
            field->setPlainText(cut);
            field->moveCursor(QTextCursor::End);
            return;
        }
        *typed = now;
        counter->setText(QStringLiteral("%1/%2").arg(TextLimit::length(now)).arg(kNoticeMax));
    };
    connect(field, &QPlainTextEdit::textChanged, field, update);
    update();
    const QVariant choice = co_await CompanionDialog::show(this, QStringLiteral("groupInfo.noticeDialog"),
        t("noticeDialog"), QString(), box, texts(t("cancel"), t("save")));
    if (!self || choice != QVariant(1))
        co_return;
    const QString notice = typed->trimmed();
    const veneer::MethodResponse r
        = co_await ask(QStringLiteral("setGroupNotice"), groupArgs(QStringLiteral("notice"), notice));
    if (!self || !doneOrSay(r, "settingFailed"))
        co_return;
    state_.v.groupNotice = notice;
    refresh();
}

QCoro::Task<void> GroupInfoPage::editMyNickname()
{
    QPointer<GroupInfoPage> self(this);
    const std::optional<QString> nickname = co_await showEditDialog(
        QStringLiteral("nicknameDialog"), t("myNicknameDialog"), state_.v.myNicknameInGroup.value_or(QString()));
    if (!self || !nickname)
        co_return;
    const veneer::MethodResponse r
        = co_await ask(QStringLiteral("setMyNickname"), groupArgs(QStringLiteral("nickname"), *nickname));
    if (!self || !doneOrSay(r, "settingFailed"))
        co_return;
    state_.v.myNicknameInGroup = *nickname;
    refresh();
}

QCoro::Task<void> GroupInfoPage::toggle(QString method, QString key, bool value, bool GroupInfoValues::* field)
{
    QPointer<GroupInfoPage> self(this);
    refresh();
    const veneer::MethodResponse r = co_await ask(method, groupArgs(key, value));
    if (!self || r.isSuccess())
        co_return;
    // Refused or not sent: the switch goes back to what is in force, unless
    // a later tap has moved it since.
    if (state_.v.*field == value)
        state_.v.*field = !value;
    refresh();
    showToast(t("settingFailed"));
}

QCoro::Task<void> GroupInfoPage::clearHistory()
{
    QPointer<GroupInfoPage> self(this);
    const bool confirmed = co_await showConfirmDialog(
        QStringLiteral("clearDialog"), t("clearTitle"), t("clearContent"), t("clearConfirm"), false);
    if (!self || !confirmed)
        co_return;
    const veneer::MethodResponse r = co_await ask(QStringLiteral("clearHistory"), groupArgs());
    if (self && doneOrSay(r, "actionFailed"))
        showToast(t("cleared"));
}

QCoro::Task<void> GroupInfoPage::confirmThenEnd(
    QString dialog, QString title, QString content, QString confirm, QString method)
{
    QPointer<GroupInfoPage> self(this);
    const bool confirmed = co_await showConfirmDialog(dialog, title, content, confirm, true);
    if (!self || !confirmed)
        co_return;
    const veneer::MethodResponse r = co_await ask(method, groupArgs());
    // The host closes the screen itself; the back action then ends delete mode or asks again.
    if (self && doneOrSay(r, "actionFailed"))
        handleBack();
}

QString GroupInfoPage::shownNotice() const
{
    const QString notice = state_.v.groupNotice.value_or(QString());
    if (notice.isEmpty())
        return state_.v.isGroupOwner ? t("noticeEmptyOwner") : t("noticeEmpty");
    const int width = std::max(scroll_->viewport()->width() - 60, 200);
    return elideLines(notice, notice_->font(), width, kNoticeLines);
}

void GroupInfoPage::retranslate()
{
    done_->setText(t("done"));
    basicLabel_->setText(t("basicSection"));
    noticeLabel_->setText(t("noticeSection"));
    historyLabel_->setText(t("historySection"));
    ownerActionsLabel_->setText(t("ownerSection"));
    nameTitle_->setText(t("groupName"));
    qrTitle_->setText(t("groupQr"));
    nicknameTitle_->setText(t("myNickname"));
    showNickTitle_->setText(t("showNick"));
    muteTitle_->setText(t("mute"));
    pinTitle_->setText(t("pin"));
    noAddFriendTitle_->setText(t("noAddFriend"));
    ownerTitle_->setText(t("ownerRow"));
    searchTitle_->setText(t("searchHistory"));
    clearTitle_->setText(t("clearHistory"));
    transferTitle_->setText(t("transfer"));
    disbandTitle_->setText(t("disband"));
    leaveTitle_->setText(t("leave"));
    refresh();
}

void GroupInfoPage::refresh()
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    const GroupInfoValues& v = state_.v;
    title_->setText(t("title").arg(v.memberCount));
    done_->setVisible(state_.isDeleteMode);
    grid_->setCells(state_, t("ownerTag"), t("invite"), t("remove"));
    showLoadFailed(grid_, membersFailed_ && !state_.isLoadingMembers, [this] { reloadGroupInfo(); });

    using Control = GroupInfoState::ExpandControl;
    const Control control = state_.expandControl();
    expandLine_->setVisible(control != Control::Hidden);
    expand_->setVisible(control != Control::Hidden);
    switch (control) {
    case Control::Hidden:
        break;
    case Control::Loading:
        expand_->setText(QStringLiteral("◌  ") + t("loading"));
        break;
    case Control::LoadMore:
        expand_->setText(QStringLiteral("⌃  ") + t("loadMore").arg(state_.memberOffset).arg(v.memberCount));
        break;
    case Control::Collapse:
        expand_->setText(QStringLiteral("⌃  ") + t("collapse"));
        break;
    case Control::Expand:
        expand_->setText(QStringLiteral("⌄  ") + t("expand"));
        break;
    }

    nameValue_->setText(v.groupName.isEmpty() ? t("notSet") : v.groupName);
    const bool hasNotice = v.groupNotice && !v.groupNotice->isEmpty();
    notice_->setStyleSheet(
        kit::textStyle(hasNotice ? theme.mainText() : theme.secondaryText(), kit::FontSize::callout));
    notice_->setText(shownNotice());
    noticeChevron_->setVisible(v.isGroupOwner);
    nicknameValue_->setText(
        v.myNicknameInGroup && !v.myNicknameInGroup->isEmpty() ? *v.myNicknameInGroup : t("notSet"));
    showNick_->setChecked(v.showNick);
    mute_->setChecked(v.msgMuted);
    pin_->setChecked(v.isPinned);
    noAddFriend_->setChecked(v.noAddFriend);
    noAddFriendRow_->setVisible(v.isGroupOwner);

    const QString ownerUrl = state_.ownerAvatarUrl();
    ownerAvatar_->setVisible(!ownerUrl.isEmpty());
    ownerInitial_->setVisible(ownerUrl.isEmpty());
    if (!ownerUrl.isEmpty())
        ownerAvatar_->setAvatar(
            ownerUrl, t("ownerTag"), v.groupOwnerUid.isEmpty() ? QString() : userAvatarCacheKey(v.groupOwnerUid));
    ownerInitial_->setText(GroupMember::initial(v.groupOwnerName));
    ownerName_->setText(QFontMetrics(ownerName_->font()).elidedText(v.groupOwnerName, Qt::ElideRight, kOwnerNameWidth));

    ownerActionsLabel_->setVisible(v.isGroupOwner);
    ownerActions_->setVisible(v.isGroupOwner);
    leaveCard_->setVisible(!v.isGroupOwner);
}

} // namespace companions
