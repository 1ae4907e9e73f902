#include "cards/ChainTransferPage.h"

#include "cards/CardsUi.h"
#include "cards/HighlightAddressField.h"
#include "finance/FinanceCalls.h"
#include "kit/BottomSheets.h"
#include "kit/FinanceLook.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kyc/RemitAppBar.h"
#include "os/Log.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace cards {
namespace {

QLineEdit* lineField(const QString& name, int size, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumHeight(44);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 10px; "
                                       "padding: 0 10px; font-size: %2px; color: %3; }")
            .arg(palette::css(palette::finance::panel))
            .arg(size)
            .arg(palette::css(palette::finance::nearBlack)));
    return edit;
}

QLabel* errorLabel(const QString& name, QWidget* parent)
{
    QLabel* error = label(name, {}, palette::finance::red, 12, 400, parent);
    error->hide();
    return error;
}

QVariantMap preferenceRead()
{
    return { { QStringLiteral("key"), ChainTransferPage::kHistoryKey }, { QStringLiteral("defaultValue"), QString() },
        { QStringLiteral("type"), QStringLiteral("string") } };
}

QVariantMap preferenceWrite(const QStringList& history)
{
    return { { QStringLiteral("key"), ChainTransferPage::kHistoryKey },
        { QStringLiteral("value"), ChainTransferRules::encodeHistory(history) },
        { QStringLiteral("type"), QStringLiteral("string") } };
}

} // namespace

ChainTransferPage::ChainTransferPage(QWidget* parent)
    : CardsPage(parent)
    , engine_(shell::EngineRef::current())
{
    QHBoxLayout* barRow = nullptr;
    QVBoxLayout* outer = kyc::remitPageFrame(this, QStringLiteral("chainTransfer"),
        palette::css(palette::finance::panel), QStringLiteral("chainTransfer"), &title_, &barRow);
    info_ = button(QStringLiteral("chainTransfer.info"), {}, palette::white, palette::finance::blue, this, 14, 30);
    historyNotice_
        = button(QStringLiteral("chainTransfer.history"), {}, palette::finance::blue, palette::white, this, 14, 30);
    barRow->addWidget(info_);
    barRow->addWidget(historyNotice_);
    connect(info_, &QPushButton::clicked, this, [this] { _openTransferInstructions(); });
    connect(historyNotice_, &QPushButton::clicked, this, [this] { notice(t("historyNotice")); });

    finance::PageBody page = cardsPageBody(QStringLiteral("chainTransfer"), {}, this);
    page.stack->setCurrentIndex(2);
    body_ = page.stack;
    // Without the user's record every amount would read as more than a
    // balance of 0.00: the page says the load failed and offers it again.
    QWidget* failed = kit::failedLoadView(body_, [this] { _loadData(); });
    failed->setObjectName(QStringLiteral("chainTransfer.failed"));
    failedFace_ = body_->addWidget(failed);
    outer->addWidget(page.stack, 1);
    QWidget* content = page.column->parentWidget();
    QVBoxLayout* column = page.column;

    // Coin and network.
    QVBoxLayout* coinColumn = nullptr;
    column->addWidget(whiteCard(QStringLiteral("chainTransfer.coinCard"), content, &coinColumn));
    coinLabel_ = label({}, {}, palette::finance::grey, 13, 400, content);
    coinColumn->addWidget(coinLabel_);
    auto* coinRow = new QHBoxLayout;
    QLabel* badge = label({}, QStringLiteral("₮"), palette::white, 18, 700, content);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(36, 36);
    badge->setStyleSheet(badge->styleSheet()
        + QStringLiteral("background: %1; border-radius: 18px;").arg(palette::css(palette::emerald39)));
    coinRow->addWidget(badge);
    auto* coinNames = new QVBoxLayout;
    coinNames->addWidget(label({}, QStringLiteral("USDT"), palette::finance::nearBlack, 16, 700, content));
    coinNames->addWidget(label({}, QStringLiteral("Tether USD"), palette::finance::grey, 12, 400, content));
    coinRow->addLayout(coinNames, 1);
    coinColumn->addLayout(coinRow);
    networkLabel_ = label({}, {}, palette::finance::grey, 13, 400, content);
    coinColumn->addWidget(networkLabel_);
    auto* network = new QPushButton(content);
    network->setObjectName(QStringLiteral("chainTransfer.network"));
    network->setFlat(true);
    network->setMinimumHeight(40);
    network->setStyleSheet(QStringLiteral("border: none; text-align: left;"));
    auto* networkRow = new QHBoxLayout(network);
    networkRow->setContentsMargins(0, 0, 0, 0);
    networkName_
        = label(QStringLiteral("chainTransfer.networkName"), {}, palette::finance::nearBlack, 15, 700, network);
    networkDesc_ = label({}, {}, palette::finance::grey, 13, 400, network);
    networkRow->addWidget(networkName_);
    networkRow->addWidget(networkDesc_, 1);
    networkRow->addWidget(label({}, QStringLiteral("⌄"), palette::finance::grey, 16, 400, network));
    networkName_->setAttribute(Qt::WA_TransparentForMouseEvents);
    networkDesc_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(network, &QPushButton::clicked, this, [this] { _showNetworkPicker(); });
    coinColumn->addWidget(network);

    // Recipient address.
    QVBoxLayout* addressColumn = nullptr;
    column->addWidget(whiteCard(QStringLiteral("chainTransfer.addressCard"), content, &addressColumn));
    addressLabel_ = label({}, {}, palette::finance::nearBlack, 14, 600, content);
    addressColumn->addWidget(addressLabel_);
    address_ = new HighlightAddressField(content);
    address_->setObjectName(QStringLiteral("chainTransfer.address"));
    address_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    address_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: none; border-radius: 10px; "
                                           "padding: 6px; font-size: 14px; color: %2; }")
            .arg(palette::css(palette::finance::panel), palette::css(palette::finance::nearBlack)));
    addressColumn->addWidget(address_);
    addressError_ = errorLabel(QStringLiteral("chainTransfer.addressError"), content);
    addressColumn->addWidget(addressError_);
    auto* addressActions = new QHBoxLayout;
    addressActions->addStretch(1);
    historyButton_ = button(QStringLiteral("chainTransfer.historyButton"), QStringLiteral("🕘"),
        palette::finance::palePurple, palette::finance::purple, content, 8, 32);
    historyButton_->setFixedWidth(40);
    historyBadge_ = label(QStringLiteral("chainTransfer.historyBadge"), {}, palette::white, 10, 700, historyButton_);
    historyBadge_->setAlignment(Qt::AlignCenter);
    historyBadge_->setStyleSheet(historyBadge_->styleSheet()
        + QStringLiteral("background: %1; border-radius: 8px;").arg(palette::css(palette::finance::red)));
    historyBadge_->setGeometry(26, 0, 16, 16);
    connect(historyButton_, &QPushButton::clicked, this, [this] { _showAddressHistorySheet(); });
    addressActions->addWidget(historyButton_);
    paste_ = button(QStringLiteral("chainTransfer.paste"), QStringLiteral("📋"), palette::blue97,
        palette::finance::blue, content, 8, 32);
    paste_->setFixedWidth(40);
    connect(paste_, &QPushButton::clicked, this, [this] { _paste(); });
    addressActions->addWidget(paste_);
    addressColumn->addLayout(addressActions);

    // Amount.
    QVBoxLayout* amountColumn = nullptr;
    column->addWidget(whiteCard(QStringLiteral("chainTransfer.amountCard"), content, &amountColumn));
    auto* amountHeader = new QHBoxLayout;
    amountLabel_ = label({}, {}, palette::finance::nearBlack, 14, 600, content);
    minimumHint_ = label({}, {}, palette::finance::grey, 12, 400, content);
    // A longer language's header wraps its hint instead of widening the page.
    minimumHint_->setWordWrap(true);
    availWord_ = label({}, {}, palette::finance::grey, 12, 400, content);
    balanceText_ = label(QStringLiteral("chainTransfer.balance"), {}, palette::finance::blue, 12, 600, content);
    finance::onTap(balanceText_, [this] { _fillAllAmount(); });
    amountHeader->addWidget(amountLabel_);
    amountHeader->addWidget(minimumHint_);
    amountHeader->addStretch(1);
    amountHeader->addWidget(availWord_);
    amountHeader->addWidget(balanceText_);
    amountColumn->addLayout(amountHeader);
    auto* amountRow = new QHBoxLayout;
    amount_ = lineField(QStringLiteral("chainTransfer.amount"), 22, content);
    amount_->setPlaceholderText(QStringLiteral("0.00"));
    connect(amount_, &QLineEdit::textChanged, this, [this] { render(); });
    amountRow->addWidget(amount_, 1);
    max_ = button(QStringLiteral("chainTransfer.max"), {}, palette::blue97, palette::finance::blue, content, 8, 40);
    connect(max_, &QPushButton::clicked, this, [this] { _fillAllAmount(); });
    amountRow->addWidget(max_);
    amountColumn->addLayout(amountRow);
    auto* feeRow = new QHBoxLayout;
    feeLine_ = label(QStringLiteral("chainTransfer.feeLine"), {}, palette::orange37, 12, 500, content);
    belowMin_ = label(QStringLiteral("chainTransfer.belowMin"), {}, palette::finance::red, 11, 600, content);
    feeRow->addWidget(feeLine_, 1);
    feeRow->addWidget(belowMin_);
    amountColumn->addLayout(feeRow);
    amountError_ = errorLabel(QStringLiteral("chainTransfer.amountError"), content);
    amountColumn->addWidget(amountError_);

    // E-mail code.
    QVBoxLayout* codeColumn = nullptr;
    column->addWidget(whiteCard(QStringLiteral("chainTransfer.codeCard"), content, &codeColumn));
    codeLabel_ = label({}, {}, palette::finance::nearBlack, 14, 600, content);
    codeColumn->addWidget(codeLabel_);
    emailLine_ = label(QStringLiteral("chainTransfer.email"), {}, palette::finance::grey, 12, 400, content);
    codeColumn->addWidget(emailLine_);
    auto* codeRow = new QHBoxLayout;
    code_ = lineField(QStringLiteral("chainTransfer.code"), 16, content);
    codeRow->addWidget(code_, 1);
    getCode_ = button(
        QStringLiteral("chainTransfer.getCode"), {}, palette::transparent, palette::finance::blue, content, 8, 40);
    connect(getCode_, &QPushButton::clicked, this, [this] { _sendCaptcha(); });
    codeRow->addWidget(getCode_);
    codeColumn->addLayout(codeRow);
    codeError_ = errorLabel(QStringLiteral("chainTransfer.codeError"), content);
    codeColumn->addWidget(codeError_);
    column->addStretch(1);

    auto* bottom = new finance::GradientBox({ palette::white }, 0, this);
    auto* bottomRow = new QVBoxLayout(bottom);
    bottomRow->setContentsMargins(16, 10, 16, 16);
    confirm_ = button(QStringLiteral("chainTransfer.confirm"), {}, palette::finance::blue, palette::white, bottom);
    connect(confirm_, &QPushButton::clicked, this, [this] { _submitTransfer(); });
    bottomRow->addWidget(confirm_);
    outer->addWidget(bottom);
    retranslate();
}

QString ChainTransferPage::t(const char* key) const
{
    return cardsText(this, QStringLiteral("chainTransfer.") + QLatin1String(key));
}

void ChainTransferPage::start()
{
    _loadData();
    _loadAddressHistory();
}

void ChainTransferPage::retranslate()
{
    title_->setText(t("title"));
    info_->setText(t("info"));
    historyNotice_->setText(t("history"));
    coinLabel_->setText(t("coinLabel"));
    networkLabel_->setText(t("networkLabel"));
    addressLabel_->setText(t("addressLabel"));
    address_->setPlaceholderText(t("addressHint"));
    historyButton_->setToolTip(t("historyTooltip"));
    paste_->setToolTip(t("pasteTooltip"));
    amountLabel_->setText(t("amountLabel"));
    minimumHint_->setText(QStringLiteral("(") + t("minWord") + QLatin1Char(' ')
        + CardMoney::limit(ChainTransferRules::kMinimum) + QLatin1Char(')'));
    availWord_->setText(t("availWord"));
    max_->setText(t("max"));
    belowMin_->setText(t("belowMin"));
    codeLabel_->setText(t("codeLabel"));
    code_->setPlaceholderText(t("codeHint"));
    render();
}

void ChainTransferPage::render()
{
    const ChainNetwork& network = ChainTransferRules::network(networkId_);
    networkName_->setText(network.name);
    networkDesc_->setText(network.desc);
    historyButton_->setVisible(!history_.isEmpty());
    historyBadge_->setText(QString::number(history_.size()));
    balanceText_->setText(CardMoney::two(balance_) + QStringLiteral(" USDT"));
    const Decimal amount = ChainTransferRules::amountOf(amount_->text());
    feeLine_->setText(t("feeWord") + QLatin1Char(' ') + CardMoney::limit(ChainTransferRules::kFee)
        + QStringLiteral(" USDT  |  ") + t("arrivalWord") + QLatin1Char(' ')
        + CardMoney::two(ChainTransferRules::arrival(amount)) + QStringLiteral(" USDT"));
    belowMin_->setVisible(ChainTransferRules::showsBelowMinimum(amount_->text()));
    emailLine_->setText(email_.value_or(QString()));
    emailLine_->setVisible(email_ && !email_->isEmpty());
    getCode_->setText(sendingCode_ ? t("sending") : t("getCode"));
    confirm_->setEnabled(!submitting_);
    confirm_->setText(submitting_ ? QStringLiteral("…") : t("confirmButton"));
}

void ChainTransferPage::notice(const QString& text)
{
    finance::showSnack(this, text, 2000);
}

QCoro::Task<void> ChainTransferPage::_loadData()
{
    QPointer<ChainTransferPage> self(this);
    // text-check: allow (a log line)
    const std::optional<QJsonObject> data = co_await loadUserData(engine_, QStringLiteral("获取用户信息失败: "));
    if (!self)
        co_return;
    body_->setCurrentIndex(data ? 2 : failedFace_);
    if (!data)
        co_return;
    email_ = CardMoney::textOf(data->value(QStringLiteral("email")));
    balance_ = CardMoney::read(data->value(QStringLiteral("usdt_amount"))).value_or(0);
    render();
}

QCoro::Task<void> ChainTransferPage::_loadAddressHistory()
{
    QPointer<ChainTransferPage> self(this);
    const QVariantMap arguments = preferenceRead();
    const veneer::MethodResponse response
        = co_await finance::callFinanceHost(engine_, QStringLiteral("getPreference"), arguments);
    if (!self)
        co_return;
    if (!response.isSuccess()) {
        Log::warn(QStringLiteral("【链上转账】加载地址历史失败: ") + response.message);
        co_return;
    }
    bool ok = true;
    const QStringList history = ChainTransferRules::decodeHistory(response.value.toString(), &ok);
    if (!ok) {
        Log::warn(QStringLiteral("【链上转账】加载地址历史失败: the stored value is not a list of addresses"));
        co_return;
    }
    history_ = history;
    render();
}

QCoro::Task<void> ChainTransferPage::writeHistory(QStringList history, QString failureLog)
{
    const QVariantMap arguments = preferenceWrite(history);
    const veneer::MethodResponse response
        = co_await finance::callFinanceHost(engine_, QStringLiteral("savePreference"), arguments);
    if (!response.isSuccess() && !failureLog.isEmpty())
        Log::warn(failureLog + response.message);
}

QCoro::Task<void> ChainTransferPage::_saveAddressToHistory(QString address)
{
    QPointer<ChainTransferPage> self(this);
    if (address.trimmed().isEmpty())
        co_return;
    const QStringList next = ChainTransferRules::withAddress(history_, address);
    history_ = next;
    render();
    // Written also when the page has gone meanwhile: the engine outlives it.
    co_await writeHistory(next, QStringLiteral("【链上转账】保存地址历史失败: "));
}

QCoro::Task<void> ChainTransferPage::_deleteAddressFromHistory(QString address)
{
    QPointer<ChainTransferPage> self(this);
    const QStringList next = ChainTransferRules::withoutAddress(history_, address);
    history_ = next;
    render();
    co_await writeHistory(next, QStringLiteral("【链上转账】删除地址失败: "));
}

void ChainTransferPage::_fillAllAmount()
{
    if (const std::optional<QString> all = ChainTransferRules::fillAll(balance_)) {
        amount_->setText(*all);
        render();
    }
}

void ChainTransferPage::_paste()
{
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    address_->setText(text.trimmed());
    render();
}

QCoro::Task<void> ChainTransferPage::_submitTransfer()
{
    QPointer<ChainTransferPage> self(this);
    const QList<ChainTransferRules::Field> checks
        = ChainTransferRules::fieldChecks(address_->text(), amount_->text(), code_->text());
    addressError_->setText(t("addressCheck"));
    addressError_->setVisible(checks.at(0) != ChainTransferRules::Field::Ok);
    amountError_->setText(
        checks.at(1) == ChainTransferRules::Field::AmountEmpty ? t("amountEmpty") : t("amountInvalid"));
    amountError_->setVisible(checks.at(1) != ChainTransferRules::Field::Ok);
    codeError_->setText(t("codeCheck"));
    codeError_->setVisible(checks.at(2) != ChainTransferRules::Field::Ok);
    for (const ChainTransferRules::Field check : checks)
        if (check != ChainTransferRules::Field::Ok)
            co_return;
    const ChainNetwork& network = ChainTransferRules::network(networkId_);
    switch (ChainTransferRules::submitCheck(amount_->text(), balance_, address_->text(), network)) {
    case ChainTransferRules::Submit::BelowMinimum:
        notice(cardsTextWith(
            this, QStringLiteral("chainTransfer.minimumNotice"), { CardMoney::limit(ChainTransferRules::kMinimum) }));
        co_return;
    case ChainTransferRules::Submit::Insufficient:
        notice(t("balanceNotice"));
        co_return;
    case ChainTransferRules::Submit::BadAddress:
        addressError_->setText(cardsTextWith(this, QStringLiteral("chainTransfer.badAddress"), { network.name }));
        addressError_->show();
        notice(addressError_->text());
        co_return;
    case ChainTransferRules::Submit::Ok:
        break;
    }
    const std::optional<bool> answer
        = co_await _showTransferConfirmDialog(ChainTransferRules::amountOf(amount_->text()));
    if (!self || answer != true)
        co_return;
    co_await _doTransfer();
}

QCoro::Task<std::optional<bool>> ChainTransferPage::_showTransferConfirmDialog(Decimal amount)
{
    QPointer<ChainTransferPage> self(this);
    const ChainNetwork& network = ChainTransferRules::network(networkId_);
    auto* dialog = new finance::GradientBox({ palette::white }, 20, this);
    dialog->setObjectName(QStringLiteral("chainConfirm"));
    dialog->setFixedWidth(340);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(6);
    auto* header = new finance::GradientBox({ palette::finance::blue, palette::finance::lightBlue }, 20, dialog);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(20, 18, 20, 18);
    QLabel* icon = label({}, QStringLiteral("➤"), palette::white, 20, 700, header);
    icon->setAlignment(Qt::AlignCenter);
    headerColumn->addWidget(icon);
    QLabel* title = label(QStringLiteral("chainConfirm.title"), t("dialogTitle"), palette::white, 18, 700, header);
    title->setAlignment(Qt::AlignCenter);
    headerColumn->addWidget(title);
    QLabel* subtitle = label({}, t("dialogSubtitle"), palette::whiteAlpha86, 13, 400, header);
    subtitle->setAlignment(Qt::AlignCenter);
    headerColumn->addWidget(subtitle);
    column->addWidget(header);
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(20, 6, 20, 6);
    const auto row = [&](const char* labelKey, const char* name, const QString& value, const QColor& color, bool bold) {
        rows->addWidget(
            valueRow(t(labelKey), QStringLiteral("chainConfirm.") + QLatin1String(name), value, color, bold, dialog));
    };
    row("coinRow", "coin", QStringLiteral("USDT (Tether)"), palette::finance::nearBlack, false);
    row("networkRow", "network", network.name + QStringLiteral(" · ") + network.desc, palette::finance::nearBlack,
        false);
    row("addressRow", "address", breakable(address_->text().trimmed()), palette::finance::nearBlack, false);
    row("amountRow", "amount", CardMoney::two(amount) + QStringLiteral(" USDT"), palette::finance::nearBlack, true);
    row("feeRow", "fee", CardMoney::two(ChainTransferRules::kFee) + QStringLiteral(" USDT"), palette::finance::grey,
        false);
    row("arrivalRow", "arrival", CardMoney::two(ChainTransferRules::arrival(amount)) + QStringLiteral(" USDT"),
        palette::finance::green, true);
    column->addLayout(rows);
    auto* warning = new finance::GradientBox({ palette::amber96 }, 10, dialog);
    auto* warningRow = new QHBoxLayout(warning);
    QLabel* warningText = label({}, QStringLiteral("⚠ ") + t("warning"), palette::orange37, 12, 400, warning);
    warningText->setWordWrap(true);
    warningRow->addWidget(warningText);
    auto* warningWrap = new QHBoxLayout;
    warningWrap->setContentsMargins(16, 0, 16, 0);
    warningWrap->addWidget(warning);
    column->addLayout(warningWrap);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 8, 16, 0);
    QPushButton* cancel = button(QStringLiteral("chainConfirm.cancel"), t("cancel"), palette::finance::border,
        palette::finance::text, dialog, 12, 44);
    QPushButton* ok = button(
        QStringLiteral("chainConfirm.confirm"), t("confirm"), palette::finance::blue, palette::white, dialog, 12, 44);
    connect(cancel, &QPushButton::clicked, dialog, [dialog] { closeRoute(dialog, false); });
    connect(ok, &QPushButton::clicked, dialog, [dialog] { closeRoute(dialog, true); });
    buttons->addWidget(cancel, 1);
    buttons->addWidget(ok, 2);
    column->addLayout(buttons);
    const QVariant answer = co_await present(this, dialog, false);
    if (!self || answer.typeId() != QMetaType::Bool)
        co_return std::nullopt;
    co_return answer.toBool();
}

QCoro::Task<void> ChainTransferPage::_doTransfer()
{
    QPointer<ChainTransferPage> self(this);
    submitting_ = true;
    render();
    // The request carries exactly what the user confirmed: the trimmed
    // address (already checked against its chain) and the trimmed amount.
    const QString amount = amount_->text().trimmed();
    const QString captcha = code_->text();
    const QString chain = networkId_;
    const QString address = address_->text().trimmed();
    const shellapi::ApiReply reply = co_await finance::financeCall(engine_,
        [=](shellapi::TolvanaApiService& api) { return api.walletWithdrawal(amount, address, chain, captcha); });
    if (!self)
        co_return;
    if (reply.ok && finance::isSuccess(reply.body)) {
        co_await _saveAddressToHistory(address);
        if (!self)
            co_return;
        notice(t("submitted"));
        submitting_ = false;
        closeRoute(this, true);
        co_return;
    }
    if (!reply.ok)
        notice(t("errorWord") + QStringLiteral(": ") + reply.error);
    else
        notice(replyMessage(reply.body, t("refused")));
    submitting_ = false;
    render();
}

QCoro::Task<void> ChainTransferPage::_sendCaptcha()
{
    QPointer<ChainTransferPage> self(this);
    if (sendingCode_)
        co_return;
    if (!email_ || email_->isEmpty()) {
        notice(t("emailMissing"));
        co_return;
    }
    sendingCode_ = true;
    render();
    const QString email = *email_;
    const shellapi::ApiReply reply = co_await finance::financeCall(
        engine_, [=](shellapi::TolvanaApiService& api) { return api.getEmailCode(email, QStringLiteral("export")); });
    if (!self)
        co_return;
    if (!reply.ok)
        notice(t("codeError") + QStringLiteral(": ") + reply.error);
    else if (finance::isSuccess(reply.body))
        notice(t("codeSent"));
    else
        notice(replyMessage(reply.body, t("codeRefused")));
    sendingCode_ = false;
    render();
}

QCoro::Task<void> ChainTransferPage::_showNetworkPicker()
{
    QPointer<ChainTransferPage> self(this);
    QVBoxLayout* column = nullptr;
    QWidget* panel = sheetPanel(QStringLiteral("chainNetworks"), t("pickerTitle"), this, &column);
    const QList<ChainNetwork>& networks = ChainTransferRules::networks();
    for (int i = 0; i < networks.size(); ++i) {
        const ChainNetwork& n = networks.at(i);
        const bool chosen = n.id == networkId_ && n.enabled;
        QString text = n.name + QStringLiteral("\n") + n.desc;
        if (!n.enabled)
            text = n.name + QStringLiteral("  [") + t("comingSoon") + QStringLiteral("]\n") + n.desc;
        if (chosen)
            text += QStringLiteral("   ✓");
        QPushButton* row = button(QStringLiteral("chainNetworks.row%1").arg(i), text,
            chosen ? palette::blue97 : palette::white,
            !n.enabled ? palette::finance::disabled : (chosen ? palette::finance::blue : palette::finance::nearBlack),
            panel, 10, 56);
        row->setStyleSheet(row->styleSheet() + QStringLiteral("QPushButton { text-align: left; }"));
        const QString id = n.id;
        const bool enabled = n.enabled;
        connect(row, &QPushButton::clicked, panel, [panel, id, enabled] {
            if (enabled)
                closeRoute(panel, id);
        });
        column->addWidget(row);
    }
    const QVariant chosen = co_await present(this, panel, true);
    if (!self || chosen.typeId() != QMetaType::QString)
        co_return;
    networkId_ = chosen.toString();
    render();
}

QCoro::Task<void> ChainTransferPage::_showAddressHistorySheet()
{
    QPointer<ChainTransferPage> self(this);
    QVBoxLayout* column = nullptr;
    QWidget* panel = sheetPanel(QStringLiteral("addressHistory"), t("sheetTitle"), this, &column);
    auto* clearAll = button(QStringLiteral("addressHistory.clearAll"), t("clearAll"), palette::transparent,
        palette::finance::red, panel, 8, 30);
    column->addWidget(clearAll, 0, Qt::AlignRight);
    auto* list = new QWidget(panel);
    list->setObjectName(QStringLiteral("addressHistory.list"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->setMaximumHeight(int(kit::ScreenMetrics::of(this).screenHeight * 0.6) - 120);
    column->addWidget(scroll);
    fillHistorySheet(panel);
    QPointer<QWidget> sheet(panel);
    connect(clearAll, &QPushButton::clicked, panel, [self, sheet] { clearHistory(self, sheet); });
    const QVariant picked = co_await present(this, panel, true);
    if (!self || picked.typeId() != QMetaType::QString)
        co_return;
    address_->setText(picked.toString());
    render();
}

void ChainTransferPage::fillHistorySheet(QWidget* sheet)
{
    auto* list = sheet->findChild<QWidget*>(QStringLiteral("addressHistory.list"));
    auto* rows = static_cast<QVBoxLayout*>(list->layout());
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    sheet->findChild<QPushButton*>(QStringLiteral("addressHistory.clearAll"))->setVisible(!history_.isEmpty());
    if (history_.isEmpty()) {
        rows->addWidget(
            label(QStringLiteral("addressHistory.empty"), t("noHistory"), palette::finance::grey, 14, 400, list));
        return;
    }
    QPointer<ChainTransferPage> self(this);
    QPointer<QWidget> handle(sheet);
    for (int i = 0; i < history_.size(); ++i) {
        const QString address = history_.at(i);
        auto* row = new QWidget(list);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        auto* pick = new QPushButton(row);
        pick->setObjectName(QStringLiteral("addressHistory.row%1").arg(i));
        pick->setFlat(true);
        pick->setStyleSheet(QStringLiteral("border: none;"));
        pick->setMinimumHeight(40);
        auto* pickRow = new QHBoxLayout(pick);
        pickRow->setContentsMargins(0, 0, 0, 0);
        const ChainTransferRules::Emphasis e = ChainTransferRules::emphasis(address);
        QLabel* text = label({}, {}, palette::finance::nearBlack, 13, 400, pick);
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QString strong = QStringLiteral("<b style=\"color:%1\">%2</b>").arg(palette::css(palette::orange50));
        // An address has no spaces: it may break anywhere, so that it wraps
        // beside the delete button instead of running under it.
        const auto part = [](const QString& piece) { return breakable(piece).toHtmlEscaped(); };
        text->setText(e.headLength == 0 ? part(address)
                                        : strong.arg(part(address.left(e.headLength))) + QChar(0x200B)
                    + part(address.mid(e.headLength, e.tailStart - e.headLength)) + QChar(0x200B)
                    + strong.arg(part(address.mid(e.tailStart))));
        pickRow->addWidget(text);
        line->addWidget(pick, 1);
        QPushButton* remove = button(QStringLiteral("addressHistory.delete%1").arg(i), QStringLiteral("🗑"),
            palette::red94, palette::finance::red, row, 8, 32);
        remove->setFixedWidth(36);
        line->addWidget(remove);
        rows->addWidget(row);
        connect(pick, &QPushButton::clicked, sheet, [handle, address] {
            if (handle)
                closeRoute(handle, address);
        });
        connect(
            remove, &QPushButton::clicked, sheet, [self, handle, address] { removeFromSheet(self, handle, address); });
    }
    // The rows keep their own heights; room left over stays below them.
    rows->addStretch(1);
}

QCoro::Task<void> ChainTransferPage::removeFromSheet(
    QPointer<ChainTransferPage> self, QPointer<QWidget> sheet, QString address)
{
    if (!self)
        co_return;
    co_await self->_deleteAddressFromHistory(address);
    if (self && sheet)
        self->fillHistorySheet(sheet);
}

QCoro::Task<void> ChainTransferPage::clearHistory(QPointer<ChainTransferPage> self, QPointer<QWidget> sheet)
{
    if (!self || !sheet)
        co_return;
    auto* dialog = new finance::GradientBox({ palette::white }, 14, self);
    dialog->setObjectName(QStringLiteral("addressHistoryClear"));
    dialog->setFixedWidth(300);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 20, 20, 12);
    column->addWidget(label({}, self->t("clearTitle"), palette::finance::nearBlack, 17, 700, dialog));
    column->addWidget(label({}, self->t("clearText"), palette::finance::text, 14, 400, dialog));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton* no = button(QStringLiteral("addressHistoryClear.cancel"), self->t("cancel"), palette::transparent,
        palette::finance::grey, dialog, 8, 36);
    QPushButton* yes = button(QStringLiteral("addressHistoryClear.confirm"), self->t("clearConfirm"),
        palette::transparent, palette::finance::red, dialog, 8, 36);
    QObject::connect(no, &QPushButton::clicked, dialog, [dialog] { closeRoute(dialog, false); });
    QObject::connect(yes, &QPushButton::clicked, dialog, [dialog] { closeRoute(dialog, true); });
    row->addWidget(no);
    row->addWidget(yes);
    column->addLayout(row);
    const QVariant answer = co_await present(self, dialog, false);
    if (!self || answer.typeId() != QMetaType::Bool || !answer.toBool())
        co_return;
    self->history_.clear();
    self->render();
    if (sheet)
        self->fillHistorySheet(sheet);
    co_await self->writeHistory({}, {});
}

QCoro::Task<void> ChainTransferPage::_openTransferInstructions()
{
    QVBoxLayout* column = nullptr;
    QWidget* panel = sheetPanel(QStringLiteral("chainInstructions"), t("instructionsTitle"), this, &column);
    for (int i = 1; i <= 4; ++i) {
        auto* row = new QHBoxLayout;
        QLabel* number = label({}, QString::number(i), palette::white, 12, 700, panel);
        number->setAlignment(Qt::AlignCenter);
        number->setFixedSize(22, 22);
        number->setStyleSheet(number->styleSheet()
            + QStringLiteral("background: %1; border-radius: 11px;").arg(palette::css(palette::finance::blue)));
        row->addWidget(number, 0, Qt::AlignTop);
        QLabel* text = label({}, t(QStringLiteral("instruction%1").arg(i).toLatin1().constData()),
            palette::finance::text, 13, 400, panel);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        column->addLayout(row);
    }
    co_await present(this, panel, true);
}

} // namespace cards
