#include "cards/CardTransferPage.h"

#include "cards/CardRechargeRules.h"
#include "cards/CardsUi.h"
#include "finance/FinanceCalls.h"
#include "kit/ElidedLabel.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "kyc/RemitAppBar.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace cards {
namespace {

const QString kSheet = QStringLiteral("cardTransferSheet");

QString textOf(const QJsonObject& o, const char* key, const QString& fallback = {})
{
    return CardMoney::textOf(o.value(QLatin1String(key))).value_or(fallback);
}

QString l(const QWidget* context, const char* key)
{
    return cardsText(context, QStringLiteral("cardTransfer.") + QLatin1String(key));
}

// A small card face: "Tolvana" at its top left and the scheme at its bottom
// right, set smaller where a long scheme ("MASTERCARD") needs it to fit.
QWidget* miniFace(const QString& scheme, const QString& name, QWidget* parent)
{
    const bool visa = scheme.toUpper().contains(QLatin1String("VISA"));
    auto* face = new finance::GradientBox(visa ? QList<QColor> { palette::blue48, palette::blue60 }
                                               : QList<QColor> { palette::slate26, palette::slate46 },
        6, parent);
    face->setFixedSize(52, 34);
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(0);
    column->addWidget(label({}, QStringLiteral("Tolvana"), palette::white, 7, 700, face), 0, Qt::AlignLeft);
    column->addStretch(1);
    auto* schemeLabel = new finance::FitLabel(scheme, 7, face, 4);
    finance::styleLabel(schemeLabel, palette::white, 7, 600);
    schemeLabel->setObjectName(name);
    column->addWidget(schemeLabel, 0, Qt::AlignRight);
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    return face;
}

} // namespace

CardTransferPage::CardTransferPage(QWidget* parent)
    : CardsPage(parent)
    , engine_(shell::EngineRef::current())
{
    QVBoxLayout* outer = kyc::remitPageFrame(this, QStringLiteral("cardTransfer"),
        palette::css(palette::finance::panel), QStringLiteral("cardTransfer"), &title_);
    finance::PageBody page = cardsPageBody(
        QStringLiteral("cardTransfer"),
        [this] {
            // A failed detail is tried again for the card the user chose.
            if (detailFailed_ && !cards_.isEmpty())
                _loadSelectedCardDetail(textOf(currentCard(), "id"));
            else
                _loadCards();
            if (balancesFailed_)
                _loadFiatBalances();
        },
        this);
    body_ = page.stack;
    outer->addWidget(body_, 1);
    errorText_ = page.faces.message;
    retry_ = page.faces.button;
    content_ = page.column->parentWidget();
    QVBoxLayout* column = page.column;

    auto* emptyPage = new QWidget(body_);
    auto* emptyColumn = new QVBoxLayout(emptyPage);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(
        label({}, QStringLiteral("🚫"), palette::finance::grey, 40, 400, emptyPage), 0, Qt::AlignCenter);
    empty_ = label(QStringLiteral("cardTransfer.empty"), {}, palette::finance::grey, 14, 400, emptyPage);
    empty_->setWordWrap(true);
    empty_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(empty_);
    emptyColumn->addStretch(2);
    body_->addWidget(emptyPage);

    QVBoxLayout* directionColumn = nullptr;
    column->addWidget(whiteCard(QStringLiteral("cardTransfer.direction"), content_, &directionColumn));
    directionLabel_ = label({}, {}, palette::finance::nearBlack, 14, 600, content_);
    directionColumn->addWidget(directionLabel_);
    auto* directionRow = new QHBoxLayout;
    toCard_
        = button(QStringLiteral("cardTransfer.toCard"), {}, palette::finance::blue, palette::white, content_, 12, 64);
    toAccount_ = button(
        QStringLiteral("cardTransfer.toAccount"), {}, palette::finance::blue, palette::white, content_, 12, 64);
    connect(toCard_, &QPushButton::clicked, this, [this] { setDirection(true); });
    connect(toAccount_, &QPushButton::clicked, this, [this] { setDirection(false); });
    directionRow->addWidget(toCard_, 1);
    directionRow->addWidget(toAccount_, 1);
    directionColumn->addLayout(directionRow);

    QVBoxLayout* cardColumn = nullptr;
    column->addWidget(whiteCard(QStringLiteral("cardTransfer.cards"), content_, &cardColumn));
    auto* cardHeader = new QHBoxLayout;
    selectLabel_ = label({}, {}, palette::finance::nearBlack, 14, 600, content_);
    count_ = label(QStringLiteral("cardTransfer.count"), {}, palette::finance::grey, 12, 400, content_);
    cardHeader->addWidget(selectLabel_, 1);
    cardHeader->addWidget(count_);
    cardColumn->addLayout(cardHeader);
    cardList_ = new QVBoxLayout;
    cardColumn->addLayout(cardList_);

    detailSpinner_ = new finance::Spinner(20, palette::finance::blue, content_);
    detailSpinner_->setObjectName(QStringLiteral("cardTransfer.detailSpinner"));
    column->addWidget(detailSpinner_, 0, Qt::AlignCenter);
    QVBoxLayout* detailColumn = nullptr;
    detailBox_ = whiteCard(QStringLiteral("cardTransfer.detail"), content_, &detailColumn);
    detailHeading_
        = label(QStringLiteral("cardTransfer.detailHeading"), {}, palette::finance::nearBlack, 14, 600, content_);
    detailColumn->addWidget(detailHeading_);
    detailWarning_ = label(QStringLiteral("cardTransfer.detailWarning"), {}, palette::orange40, 12, 500, content_);
    detailColumn->addWidget(detailWarning_);
    const auto infoRow = [&](QLabel** name, QLabel** value, const QString& valueName) {
        auto* row = new QHBoxLayout;
        *name = label({}, {}, palette::finance::grey, 13, 400, content_);
        *value = label(valueName, {}, palette::finance::nearBlack, 13, 600, content_);
        row->addWidget(*name, 1);
        row->addWidget(*value);
        detailColumn->addLayout(row);
    };
    infoRow(&feeLabel_, &fee_, QStringLiteral("cardTransfer.fee"));
    infoRow(&minimumLabel_, &minimum_, QStringLiteral("cardTransfer.minimum"));
    infoRow(&maximumLabel_, &maximum_, QStringLiteral("cardTransfer.maximum"));
    column->addWidget(detailBox_);

    QVBoxLayout* amountColumn = nullptr;
    column->addWidget(whiteCard(QStringLiteral("cardTransfer.amountCard"), content_, &amountColumn));
    auto* amountHeader = new QHBoxLayout;
    amountLabel_ = label({}, {}, palette::finance::nearBlack, 14, 600, content_);
    available_ = label(QStringLiteral("cardTransfer.available"), {}, palette::finance::grey, 12, 400, content_);
    amountHeader->addWidget(amountLabel_, 1);
    amountHeader->addWidget(available_);
    amountColumn->addLayout(amountHeader);
    auto* amountRow = new QHBoxLayout;
    amount_ = new QLineEdit(content_);
    amount_->setObjectName(QStringLiteral("cardTransfer.amount"));
    amount_->setPlaceholderText(QStringLiteral("0.00"));
    amount_->setMinimumHeight(44);
    amount_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 10px; "
                                          "padding: 0 10px; font-size: 20px; color: %2; }")
            .arg(palette::css(palette::finance::panel), palette::css(palette::finance::nearBlack)));
    amountRow->addWidget(amount_, 1);
    currencySuffix_ = label({}, {}, palette::finance::grey, 14, 500, content_);
    amountRow->addWidget(currencySuffix_);
    amountColumn->addLayout(amountRow);

    submit_ = button(QStringLiteral("cardTransfer.submit"), {}, palette::finance::blue, palette::white, content_);
    connect(submit_, &QPushButton::clicked, this, [this] { _onSubmitTap(); });
    column->addWidget(submit_);
    column->addStretch(1);
    retranslate();
}

void CardTransferPage::start()
{
    _loadCards();
    _loadFiatBalances();
}

void CardTransferPage::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    title_->setText(s.cardTransfer());
    retry_->setText(s.retry());
    empty_->setText(s.noCardAvailable());
    directionLabel_->setText(s.transferDirection());
    toCard_->setText(QStringLiteral("→ ") + s.walletToCard() + QLatin1Char('\n') + s.rechargeToCard());
    toAccount_->setText(QStringLiteral("← ") + s.cardToWallet() + QLatin1Char('\n') + s.withdrawFromCard());
    selectLabel_->setText(s.selectCard());
    feeLabel_->setText(l(this, "fee"));
    minimumLabel_->setText(l(this, "minimum"));
    maximumLabel_->setText(l(this, "maximum"));
    amountLabel_->setText(s.transferAmount());
    rebuildCards();
    render();
}

QJsonObject CardTransferPage::currentCard() const
{
    return selected_ >= 0 && selected_ < cards_.size() ? cards_.at(selected_) : QJsonObject();
}

QString CardTransferPage::accountCurrency() const
{
    return CardRechargeRules::accountCurrencyFor(CardTransferRules::currencyOf(currentCard()));
}

Decimal CardTransferPage::accountBalance() const
{
    return CardRechargeRules::balanceFrom(userData_, CardTransferRules::currencyOf(currentCard()));
}

QString CardTransferPage::accountName() const
{
    return cardsTextWith(this, QStringLiteral("cardTransfer.accountOf"), { accountCurrency() });
}

void CardTransferPage::rebuildCards()
{
    for (QPushButton* tile : std::as_const(cardTiles_))
        tile->deleteLater();
    cardTiles_.clear();
    for (int i = 0; i < cards_.size(); ++i) {
        const QJsonObject card = cards_.at(i);
        auto* tile = new QPushButton(content_);
        tile->setObjectName(QStringLiteral("cardTransfer.card%1").arg(i));
        tile->setMinimumHeight(60);
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(10, 6, 10, 6);
        QLabel* mark = label({}, {}, palette::white, 12, 700, tile);
        mark->setFixedSize(20, 20);
        mark->setAlignment(Qt::AlignCenter);
        row->addWidget(mark);
        row->addWidget(miniFace(textOf(card, "card_scheme"), tile->objectName() + QStringLiteral(".scheme"), tile));
        auto* names = new QVBoxLayout;
        // A remark of any length is cut at its end beside the balance.
        auto* name = new kit::ElidedLabel(CardTransferRules::cardName(card), tile);
        finance::styleLabel(name, palette::finance::nearBlack, 14, 600);
        names->addWidget(name);
        names->addWidget(label({}, CardTransferRules::maskedNumber(card), palette::finance::grey, 12, 400, tile));
        row->addLayout(names, 1);
        auto* money = new QVBoxLayout;
        QLabel* balance
            = label({}, textOf(card, "balance", QStringLiteral("--")), palette::finance::nearBlack, 14, 600, tile);
        balance->setAlignment(Qt::AlignRight);
        money->addWidget(balance);
        QLabel* currency = label({}, CardTransferRules::currencyOf(card), palette::finance::grey, 11, 400, tile);
        currency->setAlignment(Qt::AlignRight);
        money->addWidget(currency);
        row->addLayout(money);
        for (QLabel* child : tile->findChildren<QLabel*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(tile, &QPushButton::clicked, this, [this, i] { selectCard(i); });
        cardList_->addWidget(tile);
        cardTiles_ << tile;
    }
}

void CardTransferPage::render()
{
    if (loading_)
        body_->setCurrentIndex(0);
    else if (!error_.isEmpty())
        body_->setCurrentIndex(1);
    else
        body_->setCurrentIndex(cards_.isEmpty() ? 3 : 2);
    errorText_->setText(error_);
    const QString selectedStyle = QStringLiteral("QPushButton { background: %1; color: %2; border: %3; "
                                                 "border-radius: 12px; font-size: 13px; font-weight: 600; }");
    const auto styleOption = [&](QPushButton* b, bool chosen) {
        b->setStyleSheet(selectedStyle.arg(palette::css(chosen ? palette::finance::blue : palette::white),
            palette::css(chosen ? palette::white : palette::finance::text),
            chosen ? QStringLiteral("none") : QStringLiteral("1px solid ") + palette::css(palette::finance::border)));
    };
    styleOption(toCard_, accountToCard_);
    styleOption(toAccount_, !accountToCard_);
    count_->setText(QString::number(cards_.size()) + QLatin1Char(' ') + l(this, "cardsWord"));
    for (int i = 0; i < cardTiles_.size(); ++i) {
        const bool chosen = i == selected_;
        QPushButton* tile = cardTiles_.at(i);
        tile->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 12px; }")
                .arg(palette::css(chosen ? palette::blue97 : palette::white),
                    palette::css(chosen ? palette::finance::lightBlue : palette::finance::border)));
        QLabel* mark = tile->findChildren<QLabel*>().value(0);
        if (mark) {
            mark->setText(chosen ? QStringLiteral("✓") : QString());
            mark->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 10px;")
                    .arg(palette::css(palette::white), palette::css(chosen ? palette::finance::blue : palette::white),
                        palette::css(palette::finance::disabled)));
        }
    }
    detailSpinner_->setVisible(detailLoading_);
    detailBox_->setVisible(!detailLoading_ && !detail_.isEmpty());
    if (!detail_.isEmpty()) {
        const QString currency = CardTransferRules::currencyOf(detail_);
        detailHeading_->setText(accountToCard_ ? QStringLiteral("↑ ") + l(this, "rechargeInfo")
                                               : QStringLiteral("↓ ") + l(this, "withdrawInfo"));
        detailWarning_->setText(l(this, accountToCard_ ? "rechargeClosed" : "withdrawClosed"));
        detailWarning_->setVisible(!CardTransferRules::isOpen(detail_, accountToCard_));
        const CardTransferRules::Fee fee = CardTransferRules::fee(detail_, accountToCard_, l(this, "free"));
        fee_->setText(fee.label);
        finance::styleLabel(fee_, fee.isFree ? palette::finance::green : palette::finance::nearBlack, 13, 600);
        minimum_->setText(CardTransferRules::limitText(
                              detail_, accountToCard_ ? QStringLiteral("recharge_min") : QStringLiteral("withdraw_min"))
            + QLatin1Char(' ') + currency);
        maximum_->setText(CardTransferRules::limitText(
                              detail_, accountToCard_ ? QStringLiteral("recharge_max") : QStringLiteral("withdraw_max"))
            + QLatin1Char(' ') + currency);
    }
    const QJsonObject card = currentCard();
    const QString currency = CardTransferRules::currencyOf(card);
    // What the user types is what leaves the sending side, in its currency.
    const QString sent = accountToCard_ ? accountCurrency() : currency;
    const QString availableFigure
        = accountToCard_ ? CardMoney::two(accountBalance()) : textOf(card, "balance", QStringLiteral("0.00"));
    available_->setText(l(this, "available") + QStringLiteral(": ") + availableFigure + QLatin1Char(' ') + sent);
    currencySuffix_->setText(sent);
    const shell::AppStrings s = shell::S(this);
    submit_->setText(accountToCard_ ? s.confirmRechargeToCard() : s.confirmWithdrawFromCard());
    submit_->setEnabled(CardTransferRules::canSubmit(detail_, accountToCard_));
}

QCoro::Task<void> CardTransferPage::_loadCards()
{
    QPointer<CardTransferPage> self(this);
    loading_ = true;
    error_.clear();
    render();
    co_await finance::initFinanceToken(engine_);
    if (!self)
        co_return;
    const shellapi::ApiReply reply = co_await finance::financeCall(
        engine_, [](shellapi::TolvanaApiService& api) { return api.getUserCardList(); });
    if (!self)
        co_return;
    loading_ = false;
    const QJsonValue data = reply.body.value(QStringLiteral("data"));
    if (!reply.ok) {
        error_ = shell::S(this).networkError() + QStringLiteral(": ") + reply.error;
    } else if (!finance::isSuccess(reply.body) || data.isUndefined() || data.isNull()) {
        error_ = replyMessage(reply.body, shell::S(this).loadCardsFailed());
    } else {
        cards_.clear();
        for (const QJsonValue& card : data.toArray())
            cards_ << card.toObject();
        selected_ = 0;
        detail_ = {};
        rebuildCards();
    }
    render();
    if (error_.isEmpty() && !cards_.isEmpty())
        co_await _loadSelectedCardDetail(textOf(cards_.first(), "id"));
}

QCoro::Task<void> CardTransferPage::_loadFiatBalances()
{
    QPointer<CardTransferPage> self(this);
    const std::optional<QJsonObject> data
        = co_await loadUserData(engine_, QStringLiteral("【划转】加载法币余额失败: "));
    if (!self)
        co_return;
    // Without the balances an account-to-card move would read as more than
    // 0.00 available: the load is told as failed, with its retry.
    balancesFailed_ = !data;
    if (!data) {
        error_ = shell::S(this).loadFailed();
        render();
        co_return;
    }
    userData_ = *data;
    Log::info(
        QStringLiteral("【划转】账户余额: ") + accountBalance().toString() + QLatin1Char(' ') + accountCurrency());
    render();
}

QCoro::Task<void> CardTransferPage::_loadSelectedCardDetail(QString id)
{
    QPointer<CardTransferPage> self(this);
    if (id.isEmpty())
        co_return;
    detailLoading_ = true;
    detail_ = {};
    if (detailFailed_)
        error_.clear();
    detailFailed_ = false;
    render();
    Log::info(QStringLiteral("【划转】加载卡片详情: id=") + id);
    const shellapi::ApiReply reply = co_await finance::financeCall(
        engine_, [id](shellapi::TolvanaApiService& api) { return api.getCardDetail(id); });
    if (!self)
        co_return;
    const QString selectedId = textOf(currentCard(), "id");
    if (id != selectedId)
        co_return; // a reply for a card the user has left; its own request shows nothing more
    detailLoading_ = false;
    const QJsonValue data = reply.body.value(QStringLiteral("data"));
    // Without its detail a card shows no fee or limits and cannot be moved
    // to: the load is told as failed, with its retry.
    if (!reply.ok) {
        Log::warn(QStringLiteral("【划转】加载卡片详情失败: ") + reply.error);
        detailFailed_ = true;
        error_ = shell::S(this).networkError() + QStringLiteral(": ") + reply.error;
    } else if (!finance::isSuccess(reply.body) || !data.isObject()) {
        detailFailed_ = true;
        error_ = replyMessage(reply.body, shell::S(this).loadFailed());
    } else {
        if (CardTransferRules::detailMatches(data.toObject(), id, selectedId))
            detail_ = data.toObject();
        else
            Log::info(QStringLiteral("【划转】详情ID(") + textOf(data.toObject(), "id") + QStringLiteral(")与请求ID(")
                + id + QStringLiteral(")不匹配，忽略"));
    }
    render();
}

void CardTransferPage::selectCard(int index)
{
    if (index == selected_ || index < 0 || index >= cards_.size())
        return;
    selected_ = index;
    _loadSelectedCardDetail(textOf(cards_.at(index), "id"));
}

void CardTransferPage::setDirection(bool accountToCard)
{
    accountToCard_ = accountToCard;
    render();
}

void CardTransferPage::_onSubmitTap()
{
    const shell::AppStrings s = shell::S(this);
    const QString amount = amount_->text().trimmed();
    if (amount.isEmpty()) {
        finance::showSnack(this, s.pleaseEnterTransferAmount(), 2000);
        return;
    }
    if (currentCard().isEmpty()) {
        finance::showSnack(this, s.pleaseSelectCard(), 2000);
        return;
    }
    _showConfirmSheet(amount);
}

QWidget* CardTransferPage::party(QWidget* parent, const QString& name, bool account, const QString& currency,
    const QString& label_, const QString& cardBalance, bool from)
{
    const shell::AppStrings s = shell::S(this);
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 4, 0, 4);
    QLabel* icon = label({}, account ? QStringLiteral("👛") : QStringLiteral("💳"), palette::white, 18, 400, box);
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(40, 40);
    icon->setStyleSheet(icon->styleSheet()
        + QStringLiteral("background: %1; border-radius: 10px;")
            .arg(palette::css(account ? palette::emerald96 : palette::blue95)));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->addWidget(label({}, from ? s.transferFrom() : s.transferTo(), palette::finance::grey, 11, 400, box));
    const QString title = account ? accountName() : label_;
    QLabel* titleLabel = label(name + QStringLiteral("Title"), {}, palette::finance::nearBlack, 14, 600, box);
    titleLabel->setText(titleLabel->fontMetrics().elidedText(title, Qt::ElideRight, 240));
    texts->addWidget(titleLabel);
    const QString line = account
        ? l(this, "balance") + QStringLiteral(": ") + CardMoney::two(accountBalance()) + QLatin1Char(' ')
            + accountCurrency()
        : l(this, "cardBalance") + QStringLiteral(": ") + cardBalance + QLatin1Char(' ') + currency;
    texts->addWidget(label(name + QStringLiteral("Balance"), line, palette::finance::grey, 12, 400, box));
    row->addLayout(texts, 1);
    return box;
}

QCoro::Task<void> CardTransferPage::_showConfirmSheet(QString amount)
{
    QPointer<CardTransferPage> self(this);
    const shell::AppStrings s = shell::S(this);
    const QJsonObject card = currentCard();
    const bool toCard = accountToCard_;
    const QString cardCurrency = CardTransferRules::currencyOf(card);
    // The amount in the currency of the side it leaves.
    const QString currency = toCard ? accountCurrency() : cardCurrency;
    const QString cardBalance = textOf(detail_, "balance", textOf(card, "balance", QStringLiteral("--")));
    const QString cardId = textOf(card, "id");
    const QString cardLabel = CardTransferRules::cardLabel(card);
    const CardTransferRules::Fee fee = CardTransferRules::fee(detail_, toCard, l(this, "free"));

    QVBoxLayout* column = nullptr;
    QWidget* sheet = sheetPanel(kSheet, QStringLiteral("⇄  ") + s.transferConfirmTitle(), this, &column);
    QVBoxLayout* parties = nullptr;
    column->addWidget(whiteCard(kSheet + QStringLiteral(".parties"), sheet, &parties));
    const QString from = kSheet + QStringLiteral(".from");
    const QString to = kSheet + QStringLiteral(".to");
    QWidget* fiatParty = party(sheet, toCard ? from : to, true, cardCurrency, cardLabel, cardBalance, toCard);
    QWidget* cardParty = party(sheet, toCard ? to : from, false, cardCurrency, cardLabel, cardBalance, !toCard);
    parties->addWidget(toCard ? fiatParty : cardParty);
    parties->addWidget(label({}, QStringLiteral("↓"), palette::finance::grey, 16, 400, sheet), 0, Qt::AlignHCenter);
    parties->addWidget(toCard ? cardParty : fiatParty);
    QVBoxLayout* amountBox = nullptr;
    column->addWidget(whiteCard(kSheet + QStringLiteral(".amountCard"), sheet, &amountBox));
    amountBox->addWidget(label({}, s.transferAmount(), palette::finance::grey, 12, 400, sheet));
    amountBox->addWidget(label(kSheet + QStringLiteral(".amount"), amount + QLatin1Char(' ') + currency,
        palette::finance::nearBlack, 26, 700, sheet));
    amountBox->addWidget(label(kSheet + QStringLiteral(".fee"), l(this, "fee") + QStringLiteral(": ") + fee.label,
                             fee.isFree ? palette::finance::green : palette::orange53, 12, 600, sheet),
        0, Qt::AlignLeft);
    QPushButton* confirm = sheetActions(sheet, column, kSheet, s.cancel(), s.confirmTransfer(), palette::finance::blue);
    QPointer<QWidget> handle(sheet);
    connect(confirm, &QPushButton::clicked, sheet, [self, handle, toCard, cardId, amount, cardLabel, currency] {
        confirmInSheet(self, handle, toCard, cardId, amount, cardLabel, currency);
    });
    const QVariant outcome = co_await present(this, sheet, true);
    if (!self || !outcome.isValid())
        co_return;
    const QVariantMap result = outcome.toMap();
    co_await _showResultDialog(amount, cardLabel, currency, toCard, result.value(QStringLiteral("success")).toBool(),
        result.value(QStringLiteral("msg")).toString());
}

QCoro::Task<void> CardTransferPage::confirmInSheet(QPointer<CardTransferPage> self, QPointer<QWidget> sheet,
    bool accountToCard, QString cardId, QString amount, QString label_, QString currency)
{
    if (!self || !sheet)
        co_return;
    const QString confirmText = shell::S(sheet).confirmTransfer();
    const QString busyText = shell::S(sheet).transfering();
    const auto setSubmitting = [&](bool on) { setSheetBusy(sheet, kSheet, on, confirmText, busyText); };
    setSubmitting(true);
    QJsonObject body { { QStringLiteral("card_id"), cardId }, { QStringLiteral("amount"), amount } };
    // The move carries no request id: after a lost reply it is sent again
    // only once the account shows that the first was not booked.
    const OnceBooking::Outcome booked
        = co_await self->booking_.book(self->engine_, [accountToCard, body](shellapi::TolvanaApiService& api) {
              return accountToCard ? api.cardRecharge(body) : api.cardWithdraw(body);
          });
    if (!self)
        co_return;
    const shellapi::ApiReply& reply = booked.reply;
    // The sheet's own move lost its reply: found booked later, it is this one.
    const char* lostHere = "cardTransfer.lostHere";
    if (sheet && booked.fate == OnceBooking::Fate::Unknown)
        sheet->setProperty(lostHere, true);
    if (booked.earlier && !(sheet && sheet->property(lostHere).toBool())) {
        // An earlier move went through; this one was not sent.
        self->_loadFiatBalances();
        if (!sheet)
            co_return;
        setSubmitting(false);
        showSheetError(sheet, kSheet, OnceBooking::untoldText(sheet, booked, {}));
        co_return;
    }
    if (booked.fate != OnceBooking::Fate::Booked && booked.fate != OnceBooking::Fate::Refused) {
        if (!sheet)
            co_return;
        setSubmitting(false);
        showSheetError(sheet, kSheet,
            OnceBooking::untoldText(sheet, booked, l(sheet, "failedWord") + QStringLiteral(": ") + reply.error));
        co_return;
    }
    const bool success = booked.fate == OnceBooking::Fate::Booked;
    const QString msg = success ? QString() : replyMessage(reply.body, shell::S(self).transferFailed());
    if (success)
        self->_loadFiatBalances();
    if (sheet) {
        closeRoute(sheet, QVariantMap { { QStringLiteral("success"), success }, { QStringLiteral("msg"), msg } });
        co_return;
    }
    co_await self->_showResultDialog(amount, label_, currency, accountToCard, success, msg);
}

QCoro::Task<void> CardTransferPage::_showResultDialog(
    QString amount, QString label_, QString currency, bool accountToCard, bool success, QString errorMsg)
{
    QPointer<CardTransferPage> self(this);
    const shell::AppStrings s = shell::S(this);
    ResultDialog d;
    d.prefix = QStringLiteral("cardTransferResult");
    d.success = success;
    if (success) {
        d.title = accountToCard ? s.rechargeSuccess() : s.withdrawSuccess();
        d.message = s.transferSuccessHint();
        d.amount = amount + QLatin1Char(' ') + currency;
        const QString fiat = accountName();
        d.route = accountToCard ? QStringLiteral("→ ") + fiat + QStringLiteral(" → ") + label_
                                : QStringLiteral("← ") + label_ + QStringLiteral(" → ") + fiat;
        d.buttons = { s.continueTransfer(), s.done() };
    } else {
        d.title = s.transferFailed();
        d.message = errorMsg.isEmpty() ? s.tryAgainLater() : errorMsg;
        d.buttons = { s.close() };
    }
    const QVariant chosen = co_await present(this, resultDialog(this, d), false, false);
    if (!self || !success)
        co_return;
    if (chosen.toInt() == 0) {
        amount_->clear();
        co_await _loadCards();
    } else {
        closeRoute(this, true);
    }
}

} // namespace cards
