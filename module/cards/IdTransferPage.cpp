#include "cards/IdTransferPage.h"

#include "cards/CardsUi.h"
#include "cards/ReceivePayload.h"
#include "finance/FinanceCalls.h"
#include "kit/FinanceLook.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kyc/RemitAppBar.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace cards {
namespace {

const QString kSheet = QStringLiteral("idTransferSheet");

QLineEdit* field(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumHeight(48);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 12px; "
                                       "padding: 0 12px; font-size: 15px; color: %3; }")
            .arg(palette::css(palette::white), palette::css(palette::finance::border),
                palette::css(palette::finance::nearBlack)));
    return edit;
}

QLabel* fieldError(const QString& name, QWidget* parent)
{
    QLabel* error = label(name, {}, palette::finance::red, 12, 400, parent);
    error->hide();
    return error;
}

} // namespace

IdTransferPage::IdTransferPage(std::optional<QString> prefillEmail, QWidget* parent)
    : CardsPage(parent)
    , engine_(shell::EngineRef::current())
{
    QHBoxLayout* barRow = nullptr;
    QVBoxLayout* outer = kyc::remitPageFrame(this, QStringLiteral("idTransfer"),
        palette::css(palette::finance::pageBlue), QStringLiteral("idTransfer"), &title_, &barRow);
    title_->setAlignment(Qt::AlignCenter);
    QPushButton* scan = button(QStringLiteral("idTransfer.scan"), QStringLiteral("📷"), palette::transparent,
        palette::finance::darkBlue, this, 8, 36);
    connect(scan, &QPushButton::clicked, this, [this] { _openScanner(); });
    barRow->addWidget(scan);

    finance::PageBody page = cardsPageBody(QStringLiteral("idTransfer"), [this] { _loadData(); }, this, 10);
    body_ = page.stack;
    // Without the user's record every amount would read as more than a
    // balance of 0.00: the page says the load failed and offers it again.
    QWidget* failed = kit::failedLoadView(body_, [this] { _loadData(); });
    failed->setObjectName(QStringLiteral("idTransfer.failed"));
    failedFace_ = body_->addWidget(failed);
    outer->addWidget(body_, 1);
    QWidget* form = page.column->parentWidget();
    QVBoxLayout* column = page.column;

    auto* balanceCard = new finance::GradientBox({ palette::finance::darkBlue, palette::finance::lightBlue }, 16, form);
    auto* balanceColumn = new QVBoxLayout(balanceCard);
    balanceColumn->setContentsMargins(20, 16, 20, 16);
    balanceLabel_ = label(QStringLiteral("idTransfer.balanceLabel"), {}, palette::whiteAlpha86, 13, 400, balanceCard);
    balance_ = label(QStringLiteral("idTransfer.balance"), {}, palette::white, 30, 700, balanceCard);
    balanceColumn->addWidget(balanceLabel_);
    balanceColumn->addWidget(balance_);
    column->addWidget(balanceCard);

    recipientTitle_ = label({}, {}, palette::finance::nearBlack, 15, 600, form);
    column->addWidget(recipientTitle_);
    auto* emailRow = new QHBoxLayout;
    email_ = field(QStringLiteral("idTransfer.email"), form);
    if (prefillEmail && !prefillEmail->isEmpty())
        email_->setText(*prefillEmail);
    emailRow->addWidget(email_, 1);
    QPushButton* emailScan = button(QStringLiteral("idTransfer.emailScan"), QStringLiteral("📷"), palette::white,
        palette::finance::darkBlue, form, 12, 48);
    connect(emailScan, &QPushButton::clicked, this, [this] { _openScanner(); });
    emailRow->addWidget(emailScan);
    column->addLayout(emailRow);
    emailError_ = fieldError(QStringLiteral("idTransfer.emailError"), form);
    column->addWidget(emailError_);

    currencyTitle_ = label({}, {}, palette::finance::nearBlack, 15, 600, form);
    column->addWidget(currencyTitle_);
    auto* currencyRow = new QHBoxLayout;
    const QStringList codes = IdTransferRules::currencies();
    for (int i = 0; i < codes.size(); ++i) {
        QPushButton* segment = button(QStringLiteral("idTransfer.currency%1").arg(i), codes.at(i), palette::white,
            palette::finance::nearBlack, form, 12, 56);
        const QString code = codes.at(i);
        connect(segment, &QPushButton::clicked, this, [this, code] { selectCurrency(code); });
        currencyButtons_ << segment;
        currencyRow->addWidget(segment, 1);
    }
    column->addLayout(currencyRow);

    amountTitle_ = label({}, {}, palette::finance::nearBlack, 15, 600, form);
    column->addWidget(amountTitle_);
    auto* amountRow = new QHBoxLayout;
    amount_ = field(QStringLiteral("idTransfer.amount"), form);
    connect(amount_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString kept = IdTransferRules::filterAmount(text);
        if (kept != text)
            amount_->setText(kept);
    });
    amountRow->addWidget(amount_, 1);
    all_ = button(QStringLiteral("idTransfer.all"), {}, palette::transparent, palette::finance::blue, form, 8, 48);
    connect(all_, &QPushButton::clicked, this, [this] { _transferAll(); });
    amountRow->addWidget(all_);
    column->addLayout(amountRow);
    amountError_ = fieldError(QStringLiteral("idTransfer.amountError"), form);
    column->addWidget(amountError_);

    auto* quickRow = new QHBoxLayout;
    const QStringList quick { QStringLiteral("100"), QStringLiteral("500"), QStringLiteral("1000"),
        QStringLiteral("5000") };
    for (int i = 0; i < quick.size(); ++i) {
        QPushButton* b = button(QStringLiteral("idTransfer.quick%1").arg(i), quick.at(i), palette::white,
            palette::finance::text, form, 10, 40);
        const QString value = quick.at(i);
        connect(b, &QPushButton::clicked, this, [this, value] { amount_->setText(value); });
        quickRow->addWidget(b, 1);
    }
    column->addLayout(quickRow);

    confirm_ = button(QStringLiteral("idTransfer.confirm"), {}, palette::finance::darkBlue, palette::white, form);
    connect(confirm_, &QPushButton::clicked, this, [this] { _submitTransfer(); });
    column->addSpacing(8);
    column->addWidget(confirm_);

    QVBoxLayout* tipsColumn = nullptr;
    column->addWidget(whiteCard(QStringLiteral("idTransfer.tips"), form, &tipsColumn));
    tipsTitle_ = label({}, {}, palette::finance::nearBlack, 14, 600, form);
    tipsColumn->addWidget(tipsTitle_);
    for (int i = 0; i < 4; ++i) {
        QLabel* tip = label({}, {}, palette::finance::grey, 13, 400, form);
        tip->setWordWrap(true);
        tips_ << tip;
        tipsColumn->addWidget(tip);
    }
    column->addStretch(1);
    retranslate();
}

void IdTransferPage::start()
{
    _loadData();
}

void IdTransferPage::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    title_->setText(s.idTransfer());
    recipientTitle_->setText(cardsText(this, QStringLiteral("idTransfer.recipientTitle")));
    currencyTitle_->setText(cardsText(this, QStringLiteral("idTransfer.currencyTitle")));
    amountTitle_->setText(s.amount());
    email_->setPlaceholderText(cardsText(this, QStringLiteral("idTransfer.emailHint")));
    amount_->setPlaceholderText(s.enterAmount());
    all_->setText(s.all());
    confirm_->setText(s.confirmTransfer());
    tipsTitle_->setText(cardsText(this, QStringLiteral("idTransfer.tipsTitle")));
    for (int i = 0; i < tips_.size(); ++i)
        tips_.at(i)->setText(cardsText(this, QStringLiteral("idTransfer.tip%1").arg(i + 1)));
    render();
}

void IdTransferPage::render()
{
    body_->setCurrentIndex(loading_ ? 0 : loadFailed_ ? failedFace_ : 2);
    balanceLabel_->setText(cardsText(this, QStringLiteral("idTransfer.balanceLabel")) + selected_ + QLatin1Char(')'));
    balance_->setText(IdTransferRules::formatAmount(_currentBalance()) + QLatin1Char(' ') + selected_);
    const QStringList codes = IdTransferRules::currencies();
    for (int i = 0; i < currencyButtons_.size(); ++i) {
        const bool chosen = codes.at(i) == selected_;
        QPushButton* b = currencyButtons_.at(i);
        b->setText(codes.at(i) + QLatin1Char('\n') + CardMoney::two(balances_.value(codes.at(i))));
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px; "
                                        "font-size: 14px; font-weight: 600; }")
                .arg(palette::css(chosen ? palette::finance::darkBlue : palette::white),
                    palette::css(chosen ? palette::white : palette::finance::nearBlack)));
    }
}

void IdTransferPage::selectCurrency(const QString& code)
{
    selected_ = code;
    render();
}

QCoro::Task<void> IdTransferPage::_loadData()
{
    QPointer<IdTransferPage> self(this);
    loading_ = true;
    render();
    const std::optional<QJsonObject> data = co_await loadUserData(engine_, QStringLiteral("【ID转账】加载数据失败: "));
    if (!self)
        co_return;
    if (data) {
        ownEmail_ = CardMoney::textOf(data->value(QStringLiteral("email"))).value_or(QString());
        balances_ = IdTransferRules::balances(*data);
    }
    loadFailed_ = !data;
    loading_ = false;
    render();
}

void IdTransferPage::_transferAll()
{
    amount_->setText(CardMoney::two(_currentBalance()));
}

QCoro::Task<void> IdTransferPage::_submitTransfer()
{
    const shell::AppStrings s = shell::S(this);
    const IdTransferRules::Email emailCheck = IdTransferRules::checkEmail(email_->text());
    const IdTransferRules::Amount amountCheck = IdTransferRules::checkAmount(amount_->text());
    emailError_->setText(emailCheck == IdTransferRules::Email::Empty ? s.pleaseEnterEmail() : s.invalidEmail());
    emailError_->setVisible(emailCheck != IdTransferRules::Email::Ok);
    amountError_->setText(amountCheck == IdTransferRules::Amount::Empty
            ? cardsText(this, QStringLiteral("idTransfer.amountEmpty"))
            : cardsText(this, QStringLiteral("idTransfer.amountCheck")));
    amountError_->setVisible(amountCheck != IdTransferRules::Amount::Ok);
    if (emailCheck != IdTransferRules::Email::Ok || amountCheck != IdTransferRules::Amount::Ok)
        co_return;
    const QString recipient = email_->text().trimmed();
    const QString amount = amount_->text().trimmed();
    switch (IdTransferRules::submitCheck(recipient, ownEmail_, amount, _currentBalance())) {
    case IdTransferRules::Submit::ToSelf:
        finance::showSnack(this, cardsText(this, QStringLiteral("idTransfer.selfCheck")), 2000, palette::finance::red);
        co_return;
    case IdTransferRules::Submit::Insufficient:
        finance::showSnack(
            this, cardsText(this, QStringLiteral("idTransfer.balanceCheck")), 2000, palette::finance::red);
        co_return;
    case IdTransferRules::Submit::Ok:
        break;
    }
    co_await _showConfirmSheet(recipient, amount);
}

QCoro::Task<void> IdTransferPage::_showConfirmSheet(QString recipient, QString amount)
{
    QPointer<IdTransferPage> self(this);
    const shell::AppStrings s = shell::S(this);
    const QString currency = selected_;
    QVBoxLayout* column = nullptr;
    QWidget* sheet = sheetPanel(kSheet, QStringLiteral("➤  ") + s.transferConfirmTitle(), this, &column);
    QVBoxLayout* amountColumn = nullptr;
    column->addWidget(whiteCard(kSheet + QStringLiteral(".amountCard"), sheet, &amountColumn));
    amountColumn->addWidget(label({}, s.transferAmount(), palette::finance::grey, 13, 400, sheet));
    amountColumn->addWidget(label(kSheet + QStringLiteral(".amount"), amount + QLatin1Char(' ') + currency,
        palette::finance::nearBlack, 28, 700, sheet));
    QLabel* recipientValue = nullptr;
    column->addWidget(valueRow(cardsText(this, QStringLiteral("idTransfer.recipientRow")),
        kSheet + QStringLiteral(".recipient"), recipient, palette::finance::nearBlack, false, sheet, &recipientValue));
    recipientValue->setWordWrap(false);
    recipientValue->setText(recipientValue->fontMetrics().elidedText(recipient, Qt::ElideMiddle, 220));
    column->addWidget(valueRow(cardsText(this, QStringLiteral("idTransfer.currencyRow")),
        kSheet + QStringLiteral(".currency"), currency, palette::finance::nearBlack, false, sheet));
    column->addWidget(valueRow(cardsText(this, QStringLiteral("idTransfer.feeRow")), kSheet + QStringLiteral(".fee"),
        cardsText(this, QStringLiteral("idTransfer.free")), palette::finance::green, true, sheet));
    QLabel* notice
        = label({}, cardsText(this, QStringLiteral("idTransfer.sheetNotice")), palette::orange40, 13, 400, sheet);
    notice->setWordWrap(true);
    column->addWidget(notice);
    QPushButton* confirm = sheetActions(sheet, column, kSheet, s.cancel(),
        cardsText(this, QStringLiteral("idTransfer.confirm")), palette::finance::darkBlue);
    QPointer<QWidget> sheetHandle(sheet);
    connect(confirm, &QPushButton::clicked, sheet, [self, sheetHandle, recipient, currency, amount] {
        confirmInSheet(self, sheetHandle, recipient, currency, amount);
    });

    const QVariant outcome = co_await present(this, sheet, true);
    if (!self || !outcome.isValid())
        co_return;
    const QVariantMap result = outcome.toMap();
    co_await _showResultDialog(amount, recipient, result.value(QStringLiteral("success")).toBool(),
        result.value(QStringLiteral("msg")).toString());
}

QCoro::Task<void> IdTransferPage::confirmInSheet(
    QPointer<IdTransferPage> self, QPointer<QWidget> sheet, QString recipient, QString currency, QString amount)
{
    if (!self || !sheet)
        co_return;
    const QString confirmText = cardsText(sheet, QStringLiteral("idTransfer.confirm"));
    const QString busyText = shell::S(sheet).transfering();
    const auto setSubmitting = [&](bool on) { setSheetBusy(sheet, kSheet, on, confirmText, busyText); };
    setSubmitting(true);
    const QString requestId = self->attempt_.requestIdFor(recipient, currency, amount);
    Log::info(QStringLiteral("【ID转账】发起转账: toEmail=") + recipient + QStringLiteral(", currency=") + currency
        + QStringLiteral(", amount=") + amount + QStringLiteral(", requestId=") + requestId);
    const shellapi::ApiReply reply = co_await finance::financeCall(self->engine_,
        [=](shellapi::TolvanaApiService& api) { return api.coinTransfer(recipient, currency, amount, requestId); });
    if (!self)
        co_return;
    if (!reply.ok) {
        // No answer: the transfer may or may not be booked; the sheet stays
        // for another try with the same request id.
        if (!sheet)
            co_return;
        setSubmitting(false);
        showSheetError(sheet, kSheet,
            cardsText(sheet, QStringLiteral("idTransfer.requestFailure")) + QStringLiteral(": ") + reply.error);
        co_return;
    }
    self->attempt_.answered();
    const bool success = finance::isSuccess(reply.body);
    const QString msg
        = success ? QString() : replyMessage(reply.body, cardsText(self, QStringLiteral("idTransfer.requestFailure")));
    if (sheet) {
        closeRoute(sheet, QVariantMap { { QStringLiteral("success"), success }, { QStringLiteral("msg"), msg } });
        co_return;
    }
    // The user closed the sheet while the request ran: the outcome still shows.
    co_await self->_showResultDialog(amount, recipient, success, msg);
}

QCoro::Task<void> IdTransferPage::_showResultDialog(QString amount, QString recipient, bool success, QString errorMsg)
{
    QPointer<IdTransferPage> self(this);
    const shell::AppStrings s = shell::S(this);
    ResultDialog d;
    d.prefix = QStringLiteral("idTransferResult");
    d.success = success;
    d.title = cardsText(
        this, success ? QStringLiteral("idTransfer.successTitle") : QStringLiteral("idTransfer.failureTitle"));
    d.message = success ? cardsText(this, QStringLiteral("idTransfer.successSubtitle"))
                        : (errorMsg.isEmpty() ? s.tryAgainLater() : errorMsg);
    d.amount = amount + QLatin1Char(' ') + selected_;
    d.route = QStringLiteral("→ ") + recipient;
    d.buttons = { success ? s.done() : s.close() };
    co_await present(this, resultDialog(this, d), false, false);
    if (self && success)
        closeRoute(this, true);
}

QCoro::Task<void> IdTransferPage::_openScanner()
{
    QPointer<IdTransferPage> self(this);
    const veneer::MethodResponse response = co_await finance::callFinanceHost(engine_, QStringLiteral("openScanner"));
    if (!self)
        co_return;
    if (!response.isSuccess()) {
        Log::warn(QStringLiteral("【ID转账】扫码失败: ") + response.message);
        finance::showSnack(
            this, cardsText(this, QStringLiteral("idTransfer.scannerFailure")), 2000, palette::finance::red);
        co_return;
    }
    const QString scanned = response.value.typeId() == QMetaType::QString ? response.value.toString() : QString();
    if (scanned.isEmpty())
        co_return;
    if (const std::optional<QString> email = ReceivePayload::emailOf(scanned))
        email_->setText(*email);
}

} // namespace cards
