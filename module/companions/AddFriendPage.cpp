#include "AddFriendPage.h"

#include "Avatar.h"
#include "CompanionDialog.h"
#include "CompanionLook.h"
#include "CompanionValues.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "shell/AppStrings.h"
#include "ui/TextLimit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <utility>

namespace companions {
namespace {

constexpr int kMessageLength = 60;

QVariantMap requestArgs(const QString& userId, const QString& message)
{
    return { { QStringLiteral("userId"), userId }, { QStringLiteral("message"), message } };
}

} // namespace

UserResult UserResult::fromMap(const QVariantMap& m)
{
    return { text(m, "userId"), text(m, "nickname"), text(m, "avatarUrl"), text(m, "whatsUp"), flag(m, "isFriend"),
        flag(m, "isSelf"), flag(m, "isRequested"), text(m, "selfNickname") };
}

UserResult UserResult::copyWithRequested() const
{
    UserResult copy = *this;
    copy.isRequested = true;
    return copy;
}

QString UserResult::tip() const
{
    if (isFriend)
        return QStringLiteral("friend");
    if (isRequested)
        return QStringLiteral("pending");
    if (isSelf)
        return QStringLiteral("self");
    return {};
}

AddFriendPage::AddFriendPage(QWidget* parent)
    : CompanionPage(QStringLiteral("addFriend"), QStringLiteral("addfriend"), Back::popOrFalse, parent)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    QVBoxLayout* column = startColumn();
    auto* strip = new kit::DecoratedBox(this);
    strip->setDecoration(kit::BoxDecoration { theme.white(), std::nullopt, 0, 0 });
    auto* searchRow = new QHBoxLayout(strip);
    searchRow->setContentsMargins(12, 8, 12, 8);
    search_ = makeSearchField(QStringLiteral("search"));
    searchRow->addWidget(search_, 1);
    searchButton_ = makeButton(QStringLiteral("searchButton"), true, 36);
    searchButton_->setFixedWidth(64);
    searchRow->addWidget(searchButton_);
    column->addWidget(strip);

    auto* body = new QWidget(this);
    stack_ = new QStackedLayout(body);
    const auto label = [&](QWidget* parent, const QString& name, const QColor& color, int size, int weight = 0) {
        QLabel* l = kit::plainLabel(
            kit::textStyle(color, size, weight), parent, Qt::AlignCenter, QStringLiteral("addFriend.") + name);
        l->setWordWrap(true);
        return l;
    };
    hint_ = new QWidget(body);
    auto* hintColumn = new QVBoxLayout(hint_);
    hintColumn->addStretch();
    hintTitle_ = label(hint_, "hintTitle", theme.mainText(), kit::FontSize::headline, 600);
    hintText_ = label(hint_, "hintText", theme.secondaryText(), kit::FontSize::body);
    hintColumn->addWidget(hintTitle_);
    hintColumn->addWidget(hintText_);
    hintColumn->addStretch(2);
    error_ = new QWidget(body);
    auto* errorColumn = new QVBoxLayout(error_);
    errorColumn->addStretch();
    errorText_ = label(error_, "error", theme.secondaryText(), kit::FontSize::body);
    errorColumn->addWidget(errorText_);
    again_ = makeButton(QStringLiteral("searchAgain"), false, 36);
    errorColumn->addWidget(again_, 0, Qt::AlignCenter);
    errorColumn->addStretch(2);
    card_ = new QWidget(body);
    auto* cardColumn = new QVBoxLayout(card_);
    cardColumn->setContentsMargins(16, 16, 16, 16);
    auto* cardBox = new kit::DecoratedBox(card_);
    cardBox->setDecoration(kit::BoxDecoration { theme.white(), std::nullopt, 0, double(kit::Radius::box) });
    auto* cardRow = new QHBoxLayout(cardBox);
    cardRow->setContentsMargins(16, 16, 16, 16);
    avatar_ = new CachedAvatar(60, 10, cardBox);
    cardRow->addWidget(avatar_);
    auto* texts = new QVBoxLayout();
    name_ = kit::plainLabel(kit::textStyle(theme.mainText(), kit::FontSize::title3, 700), cardBox, {},
        QStringLiteral("addFriend.resultName"));
    id_ = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::subhead), cardBox, {},
        QStringLiteral("addFriend.resultId"));
    whatsUp_ = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::subhead), cardBox, {},
        QStringLiteral("addFriend.resultWhatsUp"));
    texts->addWidget(name_);
    texts->addWidget(id_);
    texts->addWidget(whatsUp_);
    cardRow->addLayout(texts, 1);
    cardColumn->addWidget(cardBox);
    tip_ = label(card_, "tip", theme.secondaryText(), kit::FontSize::body);
    cardColumn->addWidget(tip_);
    add_ = makeButton(QStringLiteral("add"), true, 48);
    cardColumn->addWidget(add_);
    cardColumn->addStretch();
    spinner_ = new QWidget(body);
    for (QWidget* w : { hint_, error_, card_, spinner_ })
        stack_->addWidget(w);
    column->addWidget(body, 1);

    connect(searchButton_, &QPushButton::clicked, this, [this] { doSearch(); });
    connect(search_, &QLineEdit::returnPressed, this, [this] { doSearch(); });
    connect(again_, &QPushButton::clicked, this, [this] {
        error_text_.reset();
        refresh();
    });
    connect(add_, &QPushButton::clicked, this, [this] { showAddDialog(); });
    installHandler();
    retranslate();
}

void AddFriendPage::onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    if (call.method == QLatin1String("reloadAddFriend")) {
        search_->clear();
        result_.reset();
        error_text_.reset();
        searching_ = false;
        refresh();
        reply.success(true);
        return;
    }
    if (call.method == QLatin1String("rosterChanged")) {
        refreshPending();
        reply.success(QVariant());
        return;
    }
    // A declined request no longer waits: the user may be asked again.
    if (call.method == QLatin1String("friendRequestDeclined")) {
        const QString userId = text(call.arguments.toMap(), "userId");
        if (!searching_ && result_ && result_->isRequested && !result_->isFriend && result_->userId == userId) {
            result_->isRequested = false;
            refresh();
        }
        reply.success(QVariant());
        return;
    }
    CompanionPage::onHostCall(call, reply);
}

QString AddFriendPage::state() const
{
    if (searching_)
        return QStringLiteral("searching");
    if (error_text_)
        return QStringLiteral("error");
    return result_ ? QStringLiteral("result") : QStringLiteral("hint");
}

QCoro::Task<void> AddFriendPage::doSearch()
{
    const QString keyword = search_->text().trimmed();
    if (keyword.isEmpty())
        co_return;
    search_->clearFocus();
    searching_ = true;
    result_.reset();
    error_text_.reset();
    refresh();
    QPointer<AddFriendPage> self(this);
    const veneer::MethodResponse r
        = co_await ask(QStringLiteral("searchUser"), one(QStringLiteral("keyword"), keyword));
    if (!self)
        co_return;
    const shell::AppStrings s = shell::S(this);
    if (!r.isSuccess())
        error_text_ = s.addFriendSearchFailed() + QStringLiteral(": ") + errorText(r);
    else if (r.value.isNull() || r.value.typeId() != QMetaType::QVariantMap)
        error_text_ = s.addFriendNotFound();
    else
        result_ = UserResult::fromMap(r.value.toMap());
    searching_ = false;
    refresh();
}

void AddFriendPage::onShownAgain()
{
    refreshPending();
}

// A request sent from this page may have been accepted while the page was
// away or while it stays open (the host tells of every roster change): the
// user is looked up again, and a friend now shows as one.
// One lookup at a time: a change told while one runs is looked at once more
// after it, as that lookup's answer may predate it.
QCoro::Task<void> AddFriendPage::refreshPending()
{
    if (searching_ || !result_ || !result_->isRequested || result_->isFriend)
        co_return;
    if (pendingLookup_) {
        pendingLookupAgain_ = true;
        co_return;
    }
    const QString userId = result_->userId;
    pendingLookup_ = true;
    QPointer<AddFriendPage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("searchUser"), one(QStringLiteral("keyword"), userId));
    if (!self)
        co_return;
    pendingLookup_ = false;
    const bool again = std::exchange(pendingLookupAgain_, false);
    UserResult now = r.isSuccess() && r.value.typeId() == QMetaType::QVariantMap ? UserResult::fromMap(r.value.toMap())
                                                                                 : UserResult {};
    if (now.isFriend && now.userId == userId && !searching_ && result_ && result_->userId == userId) {
        now.isRequested = true;
        result_ = now;
        refresh();
    }
    if (again)
        refreshPending();
}

QCoro::Task<void> AddFriendPage::showAddDialog()
{
    if (!result_)
        co_return;
    const UserResult found = *result_;
    const shell::AppStrings s = shell::S(this);
    auto* extra = new QWidget();
    auto* column = new QVBoxLayout(extra);
    column->setContentsMargins(0, 0, 0, 0);
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    QLabel* label = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::footnote), extra, {},
        QStringLiteral("addFriend.dialog.label"));
    label->setText(s.addFriendMessageLabel());
    column->addWidget(label);
    auto* field = new QLineEdit(extra);
    field->setObjectName(QStringLiteral("addFriend.dialog.message"));
    TextLimit::limit(field, kMessageLength);
    field->setPlaceholderText(s.addFriendMessageHint());
    field->setText(s.addFriendGreeting() + QLatin1Char(' ') + found.selfNickname);
    column->addWidget(field);
    QPointer<QLineEdit> message(field);
    QPointer<AddFriendPage> self(this);
    const QVariant answer = co_await CompanionDialog::show(this, QStringLiteral("addFriend.dialog"),
        s.addFriendDialogTitle() + QLatin1Char(' ') + found.nickname, {}, extra,
        texts(s.companionCancel(), s.addFriendSend()));
    if (!self || answer != QVariant(1))
        co_return;
    const QString text = message ? message->text().trimmed() : QString("");
    // The host answers once the server has the request, which can take a
    // while; meanwhile the add button waits, so one tap sends one request.
    sendingTo_ = found.userId;
    refresh();
    const veneer::MethodResponse r = co_await ask(QStringLiteral("sendFriendRequest"), requestArgs(found.userId, text));
    if (!self)
        co_return;
    sendingTo_.clear();
    const shell::AppStrings now = shell::S(this);
    if (!r.isSuccess()) {
        messages_.append(now.addFriendSendFailed() + QStringLiteral(": ") + errorText(r));
        showMessage(messages_.last(), true);
    } else if (r.value == QVariant(false)) {
        // The host refused the request and said why in its own alert.
    } else {
        messages_.append(now.addFriendSent());
        showMessage(messages_.last(), false);
        if (result_ && result_->userId == found.userId)
            result_ = result_->copyWithRequested();
    }
    refresh();
}

void AddFriendPage::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    title_->setText(s.addFriendTitle());
    search_->setPlaceholderText(s.addFriendHint());
    searchButton_->setText(s.addFriendSearch());
    hintTitle_->setText(s.addFriendIdleTitle());
    hintText_->setText(s.addFriendIdleText());
    again_->setText(s.addFriendSearchAgain());
    add_->setText(s.addFriendTitle());
    refresh();
}

void AddFriendPage::refresh()
{
    const shell::AppStrings s = shell::S(this);
    const QString now = state();
    if (now == QLatin1String("searching")) {
        stack_->setCurrentWidget(spinner_);
        kit::Progress::show(spinner_);
        return;
    }
    kit::Progress::hide(spinner_);
    if (now == QLatin1String("error")) {
        errorText_->setText(*error_text_);
        stack_->setCurrentWidget(error_);
    } else if (now == QLatin1String("hint")) {
        stack_->setCurrentWidget(hint_);
    } else {
        const UserResult& r = *result_;
        avatar_->setAvatar(r.avatarUrl, r.nickname, r.userId.isEmpty() ? QString() : userAvatarCacheKey(r.userId));
        name_->setText(r.nickname);
        id_->setText(QStringLiteral("ID: ") + r.userId);
        whatsUp_->setText(r.whatsUp);
        whatsUp_->setVisible(!r.whatsUp.isEmpty());
        const QString tip = r.tip();
        tip_->setText(tip == QLatin1String("friend") ? QStringLiteral("✓ ") + s.addFriendAlready()
                : tip == QLatin1String("pending")    ? QStringLiteral("⌛ ") + s.addFriendPending()
                : tip == QLatin1String("self")       ? s.addFriendSelf()
                                                     : QString());
        tip_->setStyleSheet(kit::textStyle(
            tip == QLatin1String("friend") ? CompanionLook::get().accent : kit::CTheme::of(this).secondaryText(),
            kit::FontSize::body));
        tip_->setVisible(!tip.isEmpty());
        add_->setVisible(tip.isEmpty());
        add_->setEnabled(sendingTo_.isEmpty() || sendingTo_ != r.userId);
        stack_->setCurrentWidget(card_);
    }
}

} // namespace companions
