#include "cards/ChainRechargePage.h"

#include "cards/CardMoney.h"
#include "cards/CardsUi.h"
#include "cards/ChainTransferRules.h"
#include "cards/QrSymbolView.h"
#include "finance/FinanceCalls.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "kyc/RemitAppBar.h"
#include "os/JsonRead.h"
#include "os/Log.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace cards {

ChainRechargePage::ChainRechargePage(QWidget* parent)
    : CardsPage(parent)
    , engine_(shell::EngineRef::current())
{
    QHBoxLayout* barRow = nullptr;
    QVBoxLayout* outer = kyc::remitPageFrame(this, QStringLiteral("chainRecharge"),
        palette::css(palette::finance::panel), QStringLiteral("chainRecharge"), &title_, &barRow);
    history_
        = button(QStringLiteral("chainRecharge.history"), {}, palette::finance::blue, palette::white, this, 14, 30);
    connect(history_, &QPushButton::clicked, this, [this] { notice(t("historyNotice"), palette::finance::blue); });
    barRow->addWidget(history_);
    finance::PageBody page = cardsPageBody(QStringLiteral("chainRecharge"), [this] { _loadRechargeInfo(); }, this, 10);
    body_ = page.stack;
    outer->addWidget(body_, 1);
    errorText_ = page.faces.message;
    retry_ = page.faces.button;
    QWidget* content = page.column->parentWidget();
    QVBoxLayout* column = page.column;

    coinLabel_ = label({}, {}, palette::finance::grey, 13, 400, content);
    column->addWidget(coinLabel_);
    auto* coin = new finance::GradientBox({ palette::white }, 12, content);
    auto* coinRow = new QHBoxLayout(coin);
    QLabel* badge = label({}, QStringLiteral("₮"), palette::white, 16, 700, coin);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(30, 30);
    badge->setStyleSheet(badge->styleSheet()
        + QStringLiteral("background: %1; border-radius: 8px;").arg(palette::css(palette::emerald39)));
    coinRow->addWidget(badge);
    coinRow->addWidget(label({}, QStringLiteral("USDT"), palette::finance::nearBlack, 15, 700, coin), 1);
    column->addWidget(coin);
    networkLabel_ = label({}, {}, palette::finance::grey, 13, 400, content);
    column->addWidget(networkLabel_);
    QPushButton* network = button(
        QStringLiteral("chainRecharge.network"), {}, palette::white, palette::finance::nearBlack, content, 12, 48);
    auto* networkRow = new QHBoxLayout(network);
    networkNameLabel_
        = label(QStringLiteral("chainRecharge.networkName"), {}, palette::finance::nearBlack, 15, 600, network);
    networkNameLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    networkRow->addWidget(networkNameLabel_, 1);
    QLabel* chevron = label({}, QStringLiteral("›"), palette::finance::grey, 18, 400, network);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    networkRow->addWidget(chevron);
    connect(network, &QPushButton::clicked, this, [this] { _showNetworkPicker(); });
    column->addWidget(network);

    // The QR card: the poster is what a save puts in the album.
    auto* card = new finance::GradientBox({ palette::white }, 16, content);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(12, 12, 12, 12);
    poster_ = new PosterBoundary(card);
    poster_->setObjectName(QStringLiteral("chainRecharge.poster"));
    poster_->setAttribute(Qt::WA_StyledBackground);
    poster_->setStyleSheet(
        QStringLiteral("#chainRecharge\\.poster { background: %1; }").arg(palette::css(palette::white)));
    auto* posterColumn = new QVBoxLayout(poster_);
    posterColumn->setContentsMargins(8, 8, 8, 8);
    posterColumn->setSpacing(10);
    posterTitle_ = label(QStringLiteral("chainRecharge.posterTitle"), {}, palette::finance::blue, 13, 600, poster_);
    posterTitle_->setStyleSheet(posterTitle_->styleSheet()
        + QStringLiteral("background: %1; border-radius: 12px; padding: 4px 12px;").arg(palette::css(palette::blue95)));
    posterColumn->addWidget(posterTitle_, 0, Qt::AlignHCenter);
    qr_ = new QrSymbolView(200, 10, QrSymbolView::Style::Square, poster_);
    qr_->setObjectName(QStringLiteral("chainRecharge.qr"));
    posterColumn->addWidget(qr_, 0, Qt::AlignHCenter);
    noAddress_ = label(QStringLiteral("chainRecharge.noAddress"), {}, palette::finance::grey, 14, 400, poster_);
    noAddress_->setAlignment(Qt::AlignCenter);
    noAddress_->setFixedSize(200, 200);
    noAddress_->setStyleSheet(noAddress_->styleSheet()
        + QStringLiteral("background: %1; border-radius: 12px;").arg(palette::css(palette::grey96)));
    posterColumn->addWidget(noAddress_, 0, Qt::AlignHCenter);
    qrInfo_ = label({}, {}, palette::finance::grey, 12, 400, poster_);
    qrInfo_->setWordWrap(true);
    qrInfo_->setStyleSheet(qrInfo_->styleSheet()
        + QStringLiteral("background: %1; border-radius: 10px; padding: 8px;").arg(palette::css(palette::blue97)));
    posterColumn->addWidget(qrInfo_);
    address_ = label(QStringLiteral("chainRecharge.address"), {}, palette::finance::nearBlack, 13, 500, poster_);
    address_->setWordWrap(true);
    address_->setAlignment(Qt::AlignCenter);
    address_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    posterColumn->addWidget(address_);
    cardColumn->addWidget(poster_);
    auto* buttons = new QHBoxLayout;
    copy_ = button(QStringLiteral("chainRecharge.copy"), {}, palette::white, palette::finance::blue, card, 12, 44);
    copy_->setStyleSheet(copy_->styleSheet()
        + QStringLiteral("QPushButton { border: 1px solid %1; }").arg(palette::css(palette::finance::blue)));
    save_ = button(QStringLiteral("chainRecharge.save"), {}, palette::finance::blue, palette::white, card, 12, 44);
    connect(copy_, &QPushButton::clicked, this, [this] { _copyAddress(_currentAddress().value_or(QString())); });
    connect(save_, &QPushButton::clicked, this, [this] { _savePoster(); });
    buttons->addWidget(copy_, 1);
    buttons->addWidget(save_, 1);
    cardColumn->addLayout(buttons);
    column->addWidget(card);
    column->addStretch(1);
    retranslate();
}

QString ChainRechargePage::t(const char* key) const
{
    return cardsText(this, QStringLiteral("chainRecharge.") + QLatin1String(key));
}

void ChainRechargePage::start()
{
    _loadRechargeInfo();
}

void ChainRechargePage::retranslate()
{
    title_->setText(t("title"));
    history_->setText(t("history"));
    retry_->setText(t("retry"));
    coinLabel_->setText(t("coinLabel"));
    networkLabel_->setText(t("networkLabel"));
    noAddress_->setText(t("noAddress"));
    qrInfo_->setText(QStringLiteral("ⓘ ") + t("qrInfo"));
    copy_->setText(t("copy"));
    render();
}

std::optional<QString> ChainRechargePage::_currentAddress() const
{
    return networkName_ == QLatin1String("BEP-20") ? bscAddress_ : tronAddress_;
}

void ChainRechargePage::render()
{
    body_->setCurrentIndex(loading_ ? 0 : (error_ ? 1 : 2));
    errorText_->setText(error_.value_or(QString()));
    networkNameLabel_->setText(networkName_);
    posterTitle_->setText(QStringLiteral("USDT ") + networkName_ + t("qrSuffix"));
    const std::optional<QString> address = _currentAddress();
    const bool shown = address && !address->isEmpty();
    qr_->setVisible(shown);
    qr_->setText(shown ? *address : QString());
    noAddress_->setVisible(!shown);
    address_->setVisible(shown);
    address_->setText(breakable(address.value_or(QString())));
    copy_->setEnabled(address.has_value());
    save_->setEnabled(address.has_value() && !saving_);
    save_->setText(saving_ ? t("saving") : t("save"));
}

QCoro::Task<void> ChainRechargePage::_loadRechargeInfo()
{
    QPointer<ChainRechargePage> self(this);
    loading_ = true;
    error_.reset();
    render();
    co_await finance::initFinanceToken(engine_);
    if (!self)
        co_return;
    const shellapi::ApiReply reply = co_await finance::financeCall(
        engine_, [](shellapi::TolvanaApiService& api) { return api.getWalletImportInfo(); });
    if (!self)
        co_return;
    loading_ = false;
    const QJsonValue data = reply.body.value(QStringLiteral("data"));
    if (!reply.ok) {
        error_ = t("networkError") + QStringLiteral(": ") + reply.error;
    } else if (finance::isSuccess(reply.body) && data.isObject()) {
        const QJsonObject addresses = data.toObject();
        const auto addressOf = [&](const QString& networkId) {
            return CardMoney::textOf(addresses.value(ChainTransferRules::network(networkId).depositKey));
        };
        bscAddress_ = addressOf(QStringLiteral("bsc"));
        tronAddress_ = addressOf(QStringLiteral("tron"));
        Log::info(QStringLiteral("【链上充值】BSC地址: ") + bscAddress_.value_or(QString()));
        Log::info(QStringLiteral("【链上充值】TRON地址: ") + tronAddress_.value_or(QString()));
    } else if (finance::isSuccess(reply.body) && JsonRead::present(data)) {
        error_ = t("networkError") + QStringLiteral(": the deposit addresses are not a map");
    } else {
        const std::optional<QString> message = CardMoney::textOf(reply.body.value(QStringLiteral("message")));
        error_ = message && !message->isEmpty() ? *message : t("loadRefused");
    }
    render();
}

void ChainRechargePage::_copyAddress(const QString& address)
{
    QApplication::clipboard()->setText(address);
    notice(t("copied"), palette::finance::green);
}

void ChainRechargePage::_savePoster()
{
    if (saving_ || !_currentAddress())
        return;
    saving_ = true;
    render();
    try {
        QrPosterSaver::saveFromBoundary(QPointer<QWidget>(poster_.data()));
        notice(t("saved"), palette::finance::green);
    } catch (const QrPosterError& error) {
        Log::warn(QStringLiteral("【链上充值】保存二维码失败: ") + error.message());
        notice(t("saveFailed"), palette::finance::red);
    }
    saving_ = false;
    render();
}

void ChainRechargePage::selectNetwork(const QString& name)
{
    networkName_ = name;
    render();
}

void ChainRechargePage::notice(const QString& text, const QColor& color)
{
    finance::showSnack(this, text, 2000, color);
}

QCoro::Task<void> ChainRechargePage::_showNetworkPicker()
{
    QPointer<ChainRechargePage> self(this);
    auto* panel = new finance::GradientBox({ palette::white }, 20, this);
    panel->setObjectName(QStringLiteral("chainRechargeNetworks"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 8, 16, 24);
    column->addWidget(label({}, QStringLiteral("━"), palette::finance::disabled, 16, 400, panel), 0, Qt::AlignHCenter);
    column->addWidget(label({}, t("pickerTitle"), palette::finance::nearBlack, 17, 700, panel));
    const QList<ChainNetwork>& networks = ChainTransferRules::networks();
    for (int i = 0; i < networks.size(); ++i) {
        const ChainNetwork& n = networks.at(i);
        const bool chosen = n.name == networkName_;
        QPushButton* row = button(QStringLiteral("chainRechargeNetworks.row%1").arg(i),
            n.name + QLatin1Char('\n') + n.desc + (chosen ? QStringLiteral("   ✓") : QString()),
            chosen ? palette::blue95 : palette::white, chosen ? palette::finance::blue : palette::finance::nearBlack,
            panel, 10, 56);
        row->setStyleSheet(row->styleSheet() + QStringLiteral("QPushButton { text-align: left; }"));
        const QString name = n.name;
        connect(row, &QPushButton::clicked, panel, [panel, name] { closeRoute(panel, name); });
        column->addWidget(row);
    }
    const QVariant chosen = co_await present(this, panel, true);
    if (!self || chosen.typeId() != QMetaType::QString)
        co_return;
    selectNetwork(chosen.toString());
}

} // namespace cards
