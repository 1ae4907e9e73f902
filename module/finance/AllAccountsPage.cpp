#include "finance/AllAccountsPage.h"

#include "cards/CardAccountPage.h"
#include "cards/CardCatalogue.h"
#include "cards/CardFace.h"
#include "cards/MyCardsPage.h"
#include "finance/AccountSwitch.h"
#include "finance/BalanceVisibilityService.h"
#include "finance/ExchangeRateService.h"
#include "finance/FiatAccountPage.h"
#include "finance/FinanceAmount.h"
#include "finance/FinanceCalls.h"
#include "finance/FinanceRoutes.h"
#include "finance/FinanceText.h"
#include "finance/KwoAccountPage.h"
#include "finance/UsdtAccountPage.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/JsonRead.h"
#include "os/Log.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace finance {
namespace {

enum BodyIndex { kSpinner = 0, kError = 1, kSections = 2 };

QString textOr(const QJsonObject& map, std::initializer_list<const char*> keys, const QString& fallback)
{
    for (const char* key : keys) {
        const QJsonValue value = map.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull())
            return JsonRead::text(value, JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
                .value_or(QStringLiteral("0"));
    }
    return fallback;
}

GradientBox* whiteCard(QWidget* parent, const QString& name = {})
{
    auto* card = new GradientBox({ palette::white }, 16, parent);
    if (!name.isEmpty())
        card->setObjectName(name);
    return card;
}

} // namespace

CardRowData CardRowData::of(const QJsonObject& card, const QString& language)
{
    CardRowData row;
    row.number = AllAccountsPage::formatCardNumber(textOr(card, { "card_no", "card_number" }, QStringLiteral("****")));
    row.typeName = textOr(card, { "card_type_name", "card_type" }, QStringLiteral("Card"));
    // The back end names the kind in English; the person reads it in the app's language.
    const QString kind = row.typeName.trimmed().toLower();
    if (kind == QLatin1String("virtual") || kind == QLatin1String("physical"))
        row.typeName = cards::CardCatalogue::typeDisplay(QJsonObject { { "card_type", kind } }, language);
    row.balance = textOr(card, { "balance" }, QStringLiteral("0.00"));
    row.currency = textOr(card, { "currency" }, QStringLiteral("USD"));
    row.typeId = textOr(card, { "card_type_id" }, QString());
    row.scheme = textOr(card, { "card_scheme", "organization" }, row.typeName);
    return row;
}

QString AllAccountsPage::formatCardNumber(const QString& number)
{
    if (number.size() < 16)
        return number;
    QStringList groups;
    for (int i = 0; i < 16; i += 4)
        groups << number.mid(i, 4);
    return groups.join(QLatin1Char('-'));
}

AllAccountsPage::AllAccountsPage(QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::of(parent))
{
    setObjectName(QStringLiteral("AllAccountsPage"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, look::kPageBlue);
    setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 8);
    auto* back = new QPushButton(QStringLiteral("‹"), this);
    back->setObjectName(QStringLiteral("allAccounts.back"));
    back->setFlat(true);
    back->setStyleSheet(QStringLiteral("font-size: 28px; border: none; color: %1;").arg(look::kNearBlack.name()));
    connect(back, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
    title_ = textLabel({}, look::kNearBlack, 18, 700, this);
    auto* refresh = new QPushButton(QStringLiteral("⟳"), this);
    refresh->setObjectName(QStringLiteral("allAccounts.refresh"));
    refresh->setFlat(true);
    refresh->setStyleSheet(QStringLiteral("font-size: 22px; border: none; color: %1;").arg(look::kNearBlack.name()));
    connect(refresh, &QPushButton::clicked, this, [this] { loadData(); });
    bar->addWidget(back);
    bar->addStretch();
    bar->addWidget(title_);
    bar->addStretch();
    bar->addWidget(refresh);
    column->addLayout(bar);

    // Five dots and a down arrow: decoration.
    auto* dots = new QHBoxLayout;
    dots->setContentsMargins(20, 0, 20, 8);
    for (int i = 0; i < 5; ++i) {
        auto* dot = new GradientBox({ i == 0 ? look::kNearBlack : look::kDisabled }, i == 0 ? 4 : 3, this);
        dot->setFixedSize(i == 0 ? 8 : 6, i == 0 ? 8 : 6);
        dots->addWidget(dot, 0, Qt::AlignVCenter);
    }
    dots->addStretch();
    dots->addWidget(textLabel(QStringLiteral("⌄"), look::kGrey, 16, 400, this));
    column->addLayout(dots);

    const PageBody body
        = pageBody(QStringLiteral("allAccounts"), QStringLiteral("retry"), [this] { loadData(); }, false, this);
    body_ = body.stack;
    errorMessage_ = body.faces.message;
    retry_ = body.faces.button;
    sections_ = body.column;
    sections_->setContentsMargins(16, 0, 16, 24);
    sections_->setSpacing(10);
    column->addWidget(body_, 1);

    render();
    initPage();
}

QString AllAccountsPage::t(const char* key) const
{
    return financeText(this, QString::fromLatin1(key));
}

void AllAccountsPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

QCoro::Task<void> AllAccountsPage::initPage()
{
    QPointer<AllAccountsPage> self(this);
    co_await loadData();
    if (!self)
        co_return;
    co_await loadVisibilitySettings();
}

QCoro::Task<void> AllAccountsPage::loadData()
{
    QPointer<AllAccountsPage> self(this);
    loading_ = true;
    error_.reset();
    render();
    co_await initFinanceToken(engine_);
    if (!self)
        co_return;
    const auto fail = [&](const QString& why) {
        error_ = t("accounts.loadFailed") + QStringLiteral(": ") + why;
        loading_ = false;
        render();
    };
    const shellapi::ApiReply cards
        = co_await financeCall(engine_, [](shellapi::TolvanaApiService& api) { return api.getUserCardList(); });
    if (!self)
        co_return;
    if (!cards.ok) {
        fail(cards.error);
        co_return;
    }
    // A refused load is told as one: kept defaults would read as no cards and
    // balances of 0.00.
    const auto refused = [&](const QJsonObject& reply) {
        const QJsonValue msg = reply.value(QStringLiteral("msg"));
        error_ = msg.isString() && !msg.toString().isEmpty() ? msg.toString() : t("accounts.loadFailed");
        loading_ = false;
        render();
    };
    if (!isSuccess(cards.body)) {
        refused(cards.body);
        co_return;
    }
    if (cards.body.contains(QStringLiteral("data")) && !cards.body.value(QStringLiteral("data")).isNull()) {
        cards_ = cards.body.value(QStringLiteral("data")).toArray();
        render();
    }
    const shellapi::ApiReply info
        = co_await financeCall(engine_, [](shellapi::TolvanaApiService& api) { return api.getUserInfo(); });
    if (!self)
        co_return;
    if (!info.ok) {
        fail(info.error);
        co_return;
    }
    const QJsonValue data = info.body.value(QStringLiteral("data"));
    if (!isSuccess(info.body) || !data.isObject()) {
        refused(info.body);
        co_return;
    }
    applyUserInfo(data.toObject());
    loading_ = false;
    render();
}

void AllAccountsPage::applyUserInfo(const QJsonObject& data)
{
    const QString usdt = JsonRead::text(
        data.value(QStringLiteral("usdt_amount")), JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
                             .value_or(QStringLiteral("0"));
    const QString kwo = JsonRead::text(
        data.value(QStringLiteral("kwo_amount")), JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
                            .value_or(QStringLiteral("0"));
    usdtText_ = FinanceAmount::format(usdt);
    kwoText_ = FinanceAmount::format(kwo);
    fiat_ = CurrencyData::fiatOf(data);
    engine_.run([&] {
        fiatTotal_ = CurrencyData::usdTotal(fiat_);
        UsdTotal crypto;
        crypto.add(usdt);
        crypto.add(kwo, ExchangeRateService::instance().getRateToUsd(QStringLiteral("KWO")));
        cryptoTotal_ = crypto.formatted();
    });
}

QCoro::Task<void> AllAccountsPage::loadVisibilitySettings()
{
    QPointer<AllAccountsPage> self(this);
    if (!engine_)
        co_return;
    const int togglesBefore = toggles_;
    const AccountVisibilitySettings stored
        = co_await engine_.run([] { return BalanceVisibilityService::instance().getAllSettings(); });
    if (!self)
        co_return;
    // A switch tapped while the flags were read has the last word.
    if (toggles_ != togglesBefore)
        co_return;
    const bool crypto = stored.usdtVisible ? true : stored.kwoVisible;
    visible_.cardVisible = stored.cardVisible;
    visible_.fiatVisible = stored.fiatVisible;
    visible_.usdtVisible = visible_.kwoVisible = crypto;
    render();
    if (stored.usdtVisible != stored.kwoVisible) {
        for (const QString& kind : { QStringLiteral("usdt"), QStringLiteral("kwo") }) {
            if (!engine_)
                co_return;
            co_await engine_.run([&] { return BalanceVisibilityService::instance().setAccountVisible(kind, crypto); });
        }
    }
}

QCoro::Task<void> AllAccountsPage::toggleAccountVisibility(QString kind, bool visible, QString name)
{
    QPointer<AllAccountsPage> self(this);
    ++toggles_;
    (kind == QLatin1String("card") ? visible_.cardVisible : visible_.fiatVisible) = visible;
    render();
    if (engine_) {
        co_await engine_.run([&] { return BalanceVisibilityService::instance().setAccountVisible(kind, visible); });
    }
    if (!self)
        co_return;
    const QString language = languageOf(this);
    const QString suffix = financeTextIn(
        language, visible ? QStringLiteral("accounts.shownSuffix") : QStringLiteral("accounts.hiddenSuffix"));
    showSnack(this, name + suffix);
}

QCoro::Task<void> AllAccountsPage::toggleCryptoAccountVisibility(bool visible)
{
    QPointer<AllAccountsPage> self(this);
    ++toggles_;
    visible_.usdtVisible = visible_.kwoVisible = visible;
    render();
    for (const QString& kind : { QStringLiteral("usdt"), QStringLiteral("kwo") }) {
        if (!engine_)
            co_return;
        co_await engine_.run([&] { return BalanceVisibilityService::instance().setAccountVisible(kind, visible); });
    }
    if (!self)
        co_return;
    showSnack(this, t(visible ? "accounts.cryptoShown" : "accounts.cryptoHidden"));
}

QCoro::Task<void> AllAccountsPage::open(QWidget* page)
{
    QPointer<AllAccountsPage> self(this);
    co_await pushPage(this, page);
    if (!self)
        co_return;
    loadData();
}

void AllAccountsPage::render()
{
    title_->setText(t("accounts.title"));
    retry_->setText(t("accounts.retry"));
    errorMessage_->setText(error_.value_or(QString()));
    body_->setCurrentIndex(loading_ ? kSpinner : error_ ? kError : kSections);
    if (!loading_ && !error_)
        rebuildSections();
}

void AllAccountsPage::rebuildSections()
{
    while (QLayoutItem* item = sections_->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    QWidget* host = sections_->parentWidget();
    const auto divider = [&] {
        auto* line = new GradientBox({ look::kBorder }, 0, host);
        line->setFixedHeight(1);
        sections_->addWidget(line);
    };
    const auto header = [&](const QString& name, const QString& title, bool chevron, AccountSwitch* toggle,
                            std::function<void()> tap) {
        auto* row = new QWidget(host);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 4);
        auto* heading = new QWidget(row);
        heading->setObjectName(name);
        auto* headingLayout = new QHBoxLayout(heading);
        headingLayout->setContentsMargins(0, 0, 0, 0);
        headingLayout->addWidget(textLabel(title, look::kNearBlack, 17, 700, heading));
        if (chevron) {
            headingLayout->addWidget(textLabel(QStringLiteral("›"), look::kGrey, 20, 400, heading));
            onTap(heading, std::move(tap));
        }
        layout->addWidget(heading);
        layout->addStretch();
        toggle->setParent(row);
        layout->addWidget(toggle);
        sections_->addWidget(row);
    };
    const auto totalCard = [&](const QString& name, const QString& label, const QString& total) {
        auto* card = new GradientBox({ look::kDarkBlue, look::kBlue }, 16, host);
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(16, 14, 16, 14);
        layout->addWidget(textLabel(label, palette::whiteAlpha78, 13, 400, card));
        auto* amountRow = new QHBoxLayout;
        QLabel* amount = fitLabel(total, palette::white, 26, 700, card);
        amount->setObjectName(name);
        amountRow->addWidget(amount);
        amountRow->addWidget(
            textLabel(QStringLiteral("USD ⌄"), palette::whiteAlpha78, 13, 400, card), 0, Qt::AlignBottom);
        amountRow->addStretch();
        layout->addLayout(amountRow);
        sections_->addWidget(card);
    };
    const auto note = [&](const QString& name, const QString& text, std::function<void()> tap) {
        GradientBox* card = whiteCard(host, name);
        card->setMinimumHeight(64);
        auto* layout = new QVBoxLayout(card);
        layout->addWidget(textLabel(text, look::kGrey, 14, 400, card), 0, Qt::AlignCenter);
        if (tap)
            onTap(card, std::move(tap));
        sections_->addWidget(card);
    };
    const auto openCardAccount
        = [this] { open(engine_.run([] { return static_cast<QWidget*>(new cards::CardAccountPage()); })); };

    // Cards.
    divider();
    cardSwitch_ = new AccountSwitch(QStringLiteral("allAccounts.cardSwitch"),
        [this](bool on) { toggleAccountVisibility(QStringLiteral("card"), on, t("accounts.cardName")); });
    cardSwitch_->setValue(visible_.cardVisible);
    header(QStringLiteral("allAccounts.cardHeader"), t("accounts.cardAccount"), true, cardSwitch_, openCardAccount);
    if (cards_.isEmpty()) {
        note(QStringLiteral("allAccounts.noCards"), t("accounts.noCards"), openCardAccount);
    } else {
        for (int i = 0; i < cards_.size(); ++i) {
            const QJsonObject map = cards_.at(i).toObject();
            const CardRowData data = CardRowData::of(map, languageOf(this));
            GradientBox* row = whiteCard(host, QStringLiteral("allAccounts.card%1").arg(i));
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(16, 12, 12, 12);
            auto* texts = new QVBoxLayout;
            QLabel* typeName = textLabel(data.typeName, look::kGrey, 13, 400, row);
            typeName->setObjectName(QStringLiteral("allAccounts.cardType%1").arg(i));
            texts->addWidget(typeName);
            texts->addWidget(textLabel(data.number, look::kText, 13, 400, row));
            auto* balance = new QHBoxLayout;
            QLabel* amount = fitLabel(data.balance, look::kNearBlack, 22, 700, row);
            amount->setObjectName(QStringLiteral("allAccounts.cardBalance"));
            balance->addWidget(amount);
            balance->addWidget(textLabel(data.currency, look::kGrey, 13, 400, row), 0, Qt::AlignBottom);
            balance->addStretch();
            texts->addLayout(balance);
            layout->addLayout(texts, 1);
            layout->addWidget(new cards::MiniCardVisual(data.typeId, data.scheme, 100, 64, row));
            onTap(row, [this, map] {
                open(engine_.run([map] { return static_cast<QWidget*>(new cards::MyCardsPage(map)); }));
            });
            sections_->addWidget(row);
        }
    }

    // Fiat.
    divider();
    fiatSwitch_ = new AccountSwitch(QStringLiteral("allAccounts.fiatSwitch"),
        [this](bool on) { toggleAccountVisibility(QStringLiteral("fiat"), on, t("accounts.fiatName")); });
    fiatSwitch_->setValue(visible_.fiatVisible);
    header(QStringLiteral("allAccounts.fiatHeader"), t("accounts.fiatAccount"), true, fiatSwitch_,
        [this] { open(engine_.run([] { return static_cast<QWidget*>(new FiatAccountPage()); })); });
    totalCard(QStringLiteral("allAccounts.fiatTotal"), t("accounts.fiatTotal"), fiatTotal_);
    if (fiat_.isEmpty())
        note(QStringLiteral("allAccounts.noFiat"), t("accounts.noFiat"), {});
    for (const CurrencyData& currency : fiat_)
        sections_->addWidget(fiatCurrencyRow(currency, host));

    // Crypto.
    divider();
    cryptoSwitch_ = new AccountSwitch(
        QStringLiteral("allAccounts.cryptoSwitch"), [this](bool on) { toggleCryptoAccountVisibility(on); });
    cryptoSwitch_->setValue(visible_.usdtVisible && visible_.kwoVisible);
    header(QStringLiteral("allAccounts.cryptoHeader"), t("accounts.crypto"), false, cryptoSwitch_, {});
    totalCard(QStringLiteral("allAccounts.cryptoTotal"), t("accounts.cryptoTotal"), cryptoTotal_);
    const struct {
        const char* name;
        const char* ticker;
        QColor accent;
        QString amount;
        QString subtitle;
        bool usdt;
    } accounts[] = {
        { "allAccounts.usdt", "USDT", look::kGreen, usdtText_, t("accounts.mainAccount"), true },
        { "allAccounts.kwo", "KWO", look::kPurple, kwoText_, QStringLiteral("1 KWO = 0.68 USD"), false },
    };
    for (const auto& account : accounts) {
        GradientBox* card = whiteCard(host, QString::fromLatin1(account.name));
        auto* layout = new QHBoxLayout(card);
        layout->setContentsMargins(14, 12, 12, 12);
        QColor tint = account.accent;
        tint.setAlpha(30);
        // The ticker's first letter stands for the account's icon picture.
        layout->addWidget(tintedBox(
            textLabel(QString::fromLatin1(account.ticker).left(1), account.accent, 18, 700), tint, 40, 20, card));
        auto* names = new QVBoxLayout;
        names->addWidget(textLabel(
            QString::fromLatin1(account.ticker) + t("accounts.accountSuffix"), look::kNearBlack, 16, 600, card));
        names->addWidget(textLabel(account.subtitle, look::kGrey, 12, 400, card));
        layout->addLayout(names, 1);
        auto* amounts = new QVBoxLayout;
        QLabel* available = textLabel(t("accounts.available"), look::kGrey, 12, 400, card);
        available->setAlignment(Qt::AlignRight);
        QLabel* amount = fitLabel(
            account.amount + QLatin1Char(' ') + QString::fromLatin1(account.ticker), look::kNearBlack, 16, 700, card);
        amount->setObjectName(QString::fromLatin1(account.name) + QStringLiteral("Amount"));
        amount->setAlignment(Qt::AlignRight);
        amounts->addWidget(available);
        amounts->addWidget(amount);
        layout->addLayout(amounts);
        layout->addWidget(textLabel(QStringLiteral("›"), look::kGrey, 20, 400, card));
        const bool usdt = account.usdt;
        onTap(card, [this, usdt] {
            open(engine_.run(
                [usdt] { return usdt ? static_cast<QWidget*>(new UsdtAccountPage()) : new KwoAccountPage(); }));
        });
        sections_->addWidget(card);
    }
    sections_->addStretch();
}

} // namespace finance
