#include "ChatInfoPage.h"

#include "Avatar.h"
#include "CompanionDialog.h"
#include "CompanionLook.h"
#include "CompanionValues.h"
#include "ToggleSwitch.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "shell/AppStrings.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace companions {

namespace {

QString say(const QWidget* context, const char* key)
{
    return shell::S(context).text(QString::fromLatin1(key));
}

} // namespace

ChatInfoValues ChatInfoValues::fromReply(const QVariantMap& m)
{
    return { text(m, "uid"), text(m, "nickname"), text(m, "avatarUrl"), flag(m, "isAlwaysTop"), flag(m, "isMuted"),
        flag(m, "isFriend") };
}

QString ChatInfoValues::shownName(const QString& userText) const
{
    return nickname.isEmpty() ? userText + uid : nickname;
}

// The page ------------------------------------------------------------------

ChatInfoPage::ChatInfoPage(const ChatInfoValues& values, std::function<void()> onBack, QWidget* parent)
    : CompanionPage(QStringLiteral("chatInfo"), QStringLiteral("chatinfo"), Back::popOrFalse, parent)
    , values_(values)
    , onBack_(std::move(onBack))
    , isAlwaysTop_(values.isAlwaysTop)
    , isMuted_(values.isMuted)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    const QColor accent = CompanionLook::get().accent;
    // The top bar and the gaps between the white blocks share the page's grey.
    QVBoxLayout* column = startColumn({}, theme.lightGrey());
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("chatInfo.body"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("#chatInfo\\.body { background: %1; }").arg(kit::css(theme.lightGrey())));
    auto* blocks = new QVBoxLayout(body);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(10);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // 1. The person and the create-group tile.
    QWidget* personCard = card(body, QStringLiteral("personCard"));
    auto* personRow = new QHBoxLayout(personCard);
    personRow->setContentsMargins(16, 16, 16, 12);
    personRow->setSpacing(16);
    const auto tile = [&](const QString& name) {
        auto* button = new QPushButton(personCard);
        button->setObjectName(QStringLiteral("chatInfo.") + name);
        button->setFlat(true);
        button->setFixedSize(54, 78);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        auto* inside = new QVBoxLayout(button);
        inside->setContentsMargins(0, 0, 0, 0);
        inside->setSpacing(4);
        personRow->addWidget(button);
        return std::pair { button, inside };
    };
    auto [person, personColumn] = tile(QStringLiteral("person"));
    person_ = person;
    auto* face = new QWidget(person_);
    face->setFixedSize(54, 54);
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    avatar_ = new CachedAvatar(54, 6, face);
    avatar_->setObjectName(QStringLiteral("chatInfo.avatar"));
    initial_ = kit::plainLabel(
        kit::textStyle(theme.white(), 23, 700), face, Qt::AlignCenter, QStringLiteral("chatInfo.initial"));
    initial_->setGeometry(0, 0, 54, 54);
    initial_->setStyleSheet(
        initial_->styleSheet() + QStringLiteral(" background: %1; border-radius: 6px;").arg(kit::css(accent)));
    personColumn->addWidget(face);
    name_ = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::caption), person_, Qt::AlignCenter,
        QStringLiteral("chatInfo.name"));
    name_->setFixedWidth(54);
    name_->setAttribute(Qt::WA_TransparentForMouseEvents);
    personColumn->addWidget(name_);
    connect(person_, &QPushButton::clicked, this, [this] {
        if (values_.isFriend)
            tell(QStringLiteral("openFriendInfo"), {}, QStringLiteral("openFriendInfo error: "));
    });

    auto [create, createColumn] = tile(QStringLiteral("createGroup"));
    create_ = create;
    QLabel* plus = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::title1), create_,
        Qt::AlignCenter, QStringLiteral("chatInfo.plus"));
    plus->setText(QStringLiteral("+"));
    plus->setFixedSize(54, 54);
    plus->setStyleSheet(plus->styleSheet()
        + QStringLiteral(" border: 1px solid %1; border-radius: 6px;").arg(kit::css(theme.hairline())));
    plus->setAttribute(Qt::WA_TransparentForMouseEvents);
    createColumn->addWidget(plus);
    createLabel_ = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::caption), create_,
        Qt::AlignCenter, QStringLiteral("chatInfo.createGroupText"));
    createLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    createColumn->addWidget(createLabel_);
    personRow->addStretch();
    connect(create_, &QPushButton::clicked, this,
        [this] { tell(QStringLiteral("createGroup"), {}, QStringLiteral("createGroup error: ")); });
    blocks->addWidget(personCard);

    // 2. The switches.
    QWidget* switches = card(body, QStringLiteral("switchCard"));
    auto* switchColumn = new QVBoxLayout(switches);
    switchColumn->setContentsMargins(16, 0, 16, 0);
    switchColumn->setSpacing(0);
    const auto switchRow = [&](const QString& name, QLabel*& label, bool on) {
        auto* row = new QWidget(switches);
        row->setFixedHeight(54);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        label = kit::plainLabel(kit::textStyle(theme.mainText(), kit::FontSize::headline), row);
        line->addWidget(label, 1);
        auto* toggle = new ToggleSwitch(QStringLiteral("chatInfo.") + name, row);
        toggle->setChecked(on);
        line->addWidget(toggle);
        switchColumn->addWidget(row);
        return toggle;
    };
    pin_ = switchRow(QStringLiteral("pin"), pinLabel_, isAlwaysTop_);
    auto* divider = new QWidget(switches);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(kit::css(theme.hairline())));
    switchColumn->insertWidget(1, divider);
    mute_ = switchRow(QStringLiteral("mute"), muteLabel_, isMuted_);
    connect(pin_, &QAbstractButton::clicked, this,
        [this](bool on) { setSwitch(isAlwaysTop_, QStringLiteral("setAlwaysTop"), on); });
    connect(mute_, &QAbstractButton::clicked, this,
        [this](bool on) { setSwitch(isMuted_, QStringLiteral("setMute"), on); });
    blocks->addWidget(switches);

    // 3. The search row.
    QWidget* actions = card(body, QStringLiteral("actionCard"));
    auto* actionColumn = new QVBoxLayout(actions);
    actionColumn->setContentsMargins(0, 0, 0, 0);
    search_ = new QPushButton(actions);
    search_->setObjectName(QStringLiteral("chatInfo.search"));
    search_->setFlat(true);
    search_->setFixedHeight(54);
    search_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    auto* searchLine = new QHBoxLayout(search_);
    searchLine->setContentsMargins(16, 0, 16, 0);
    searchLabel_ = kit::plainLabel(kit::textStyle(theme.mainText(), kit::FontSize::headline), search_);
    searchLine->addWidget(searchLabel_, 1);
    QLabel* chevron = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::title3), search_);
    chevron->setText(QStringLiteral("›"));
    searchLine->addWidget(chevron);
    actionColumn->addWidget(search_);
    connect(search_, &QPushButton::clicked, this,
        [this] { tell(QStringLiteral("searchHistory"), {}, QStringLiteral("searchHistory error: ")); });
    blocks->addWidget(actions);

    // 4. Clearing.
    QWidget* danger = card(body, QStringLiteral("dangerCard"));
    auto* dangerColumn = new QVBoxLayout(danger);
    dangerColumn->setContentsMargins(0, 0, 0, 0);
    clear_ = new QPushButton(danger);
    clear_->setObjectName(QStringLiteral("chatInfo.clear"));
    clear_->setFlat(true);
    clear_->setFixedHeight(54);
    clear_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; "
                                         "font-size: %2px; }")
            .arg(kit::css(theme.red()))
            .arg(kit::FontSize::headline));
    dangerColumn->addWidget(clear_);
    connect(clear_, &QPushButton::clicked, this, [this] { clearHistory(); });
    blocks->addWidget(danger);
    blocks->addStretch();

    setPerson(values);
    retranslate();
}

QWidget* ChatInfoPage::card(QWidget* parent, const QString& name)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("chatInfo.") + name);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(
        QStringLiteral("#chatInfo\\.%1 { background: %2; }").arg(name, kit::css(kit::CTheme::of(this).white())));
    return box;
}

void ChatInfoPage::setPerson(const ChatInfoValues& values)
{
    const bool keepAlwaysTop = isAlwaysTop_, keepMuted = isMuted_;
    values_ = values;
    isAlwaysTop_ = keepAlwaysTop;
    isMuted_ = keepMuted;
    const bool picture = !values_.avatarUrl.isEmpty();
    avatar_->setVisible(picture);
    initial_->setVisible(!picture);
    if (picture)
        avatar_->setAvatar(
            values_.avatarUrl, values_.nickname, values_.uid.isEmpty() ? QString() : userAvatarCacheKey(values_.uid));
    // The first character as written, not made a capital.
    initial_->setText(values_.nickname.isEmpty() ? QStringLiteral("?") : values_.nickname.left(1));
    person_->setCursor(values_.isFriend ? Qt::PointingHandCursor : Qt::ArrowCursor);
    retranslate();
}

void ChatInfoPage::retranslate()
{
    title_->setText(say(this, "chatInfo.title"));
    const QString shown = values_.shownName(say(this, "chatInfo.user"));
    name_->setText(name_->fontMetrics().elidedText(shown, Qt::ElideRight, 54));
    name_->setToolTip(shown);
    createLabel_->setText(say(this, "chatInfo.createGroup"));
    pinLabel_->setText(say(this, "chatInfo.pin"));
    muteLabel_->setText(say(this, "chatInfo.mute"));
    searchLabel_->setText(say(this, "chatInfo.search"));
    clear_->setText(say(this, "chatInfo.clear"));
}

void ChatInfoPage::setSwitch(bool& field, const QString& method, bool value)
{
    // Shown at once; a failed call leaves the switch where the user put it.
    field = value;
    pin_->setChecked(isAlwaysTop_);
    mute_->setChecked(isMuted_);
    tell(method, one(QStringLiteral("value"), value), method + QStringLiteral(" error: "));
}

QCoro::Task<void> ChatInfoPage::clearHistory()
{
    QPointer<ChatInfoPage> self(this);
    const QVariant answer = co_await CompanionDialog::show(this, QStringLiteral("chatInfo.clearDialog"),
        say(this, "chatInfo.clear"), say(this, "chatInfo.clearQuestion"), nullptr,
        { say(this, "chatInfo.cancel"), say(this, "chatInfo.confirm") }, 1);
    if (!self || !answer.isValid() || answer.toInt() != 1)
        co_return;
    tell(QStringLiteral("clearHistory"), {}, QStringLiteral("clearHistory error: "));
}

void ChatInfoPage::handleBack()
{
    closeScreen();
}

QCoro::Task<void> ChatInfoPage::closeScreen()
{
    QPointer<ChatInfoPage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("close"));
    if (!self || r.isSuccess())
        co_return;
    if (onBack_)
        onBack_();
}

// The wrapper ---------------------------------------------------------------

ChatInfoPageWrapper::ChatInfoPageWrapper(QWidget* parent)
    : CompanionPage(QStringLiteral("chatInfoWrapper"), QStringLiteral("chatinfo"), Back::popOrFalse, parent)
{
    stack_ = new QStackedLayout(this);
    spinner_ = new QWidget(this);
    spinner_->setObjectName(QStringLiteral("chatInfoWrapper.spinner"));
    stack_->addWidget(spinner_);
    kit::Progress::show(spinner_);
    installHandler();
    loadChatInfo();
}

void ChatInfoPageWrapper::onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    if (call.method == QLatin1String("reloadChatInfo")) {
        answerAfter(loadChatInfo(), reply, QVariant());
        return;
    }
    CompanionPage::onHostCall(call, reply);
}

QCoro::Task<void> ChatInfoPageWrapper::loadChatInfo()
{
    QPointer<ChatInfoPageWrapper> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getChatInfo"), {}, true);
    if (!self)
        co_return;
    if (r.isSuccess())
        values_ = ChatInfoValues::fromReply(r.value.toMap());
    else
        log(QStringLiteral("getChatInfo error: ") + errorText(r));
    loading_ = false;
    kit::Progress::hide(spinner_);
    if (page_) {
        page_->setPerson(values_);
        co_return;
    }
    page_ = new ChatInfoPage(values_, [this] { handleBack(); }, this);
    stack_->addWidget(page_);
    stack_->setCurrentWidget(page_);
}

void ChatInfoPageWrapper::handleBack()
{
    tell(QStringLiteral("close"), {}, QStringLiteral("close error: "));
}

} // namespace companions
