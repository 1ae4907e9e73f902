#include "BridgePage.h"

#include "BridgeAmounts.h"
#include "kit/BaseUIUtils.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/Palette.h"
#include "kit/SubmitButton.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/data/remote/bridge/BridgeApiGateway.h"
#include "wallet/data/remote/bridge/BridgeEvmHelper.h"
#include "wallet/data/remote/bridge/VeskDepositUsdtTxBuilder.h"
#include "wallet/data/remote/rpc/LoggableHttpClient.h"
#include "wallet/model/AddressBean.h"
#include "wallet/model/MutilChainUtils.h"
#include "wallet/service/ChainService.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/utils/WalletToastHost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using BigInt = BridgePageLogic::BigInt;
using Chains = BridgePageLogic::Chains;

QString boxStyle()
{
    return palette::sheet(QStringLiteral("background: @grey97B; border-radius: 12px;"));
}

QLabel* plainLabel(const QString& text, QWidget* parent, const QString& style = {})
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

// Chain and token icons are image addresses this build does not fetch; the
// art is the name's first letter in a round mark.
QLabel* letterMark(const QString& name, int size, const QString& background, QWidget* parent)
{
    auto* mark = plainLabel(name.trimmed().left(1).toUpper(), parent,
        palette::sheet(
            QStringLiteral("background: %1; color: @white; border-radius: %2px; font-size: %3px; font-weight: 600;"))
            .arg(background)
            .arg(size / 2)
            .arg(qMax(8, size / 2)));
    mark->setFixedSize(size, size);
    mark->setAlignment(Qt::AlignCenter);
    return mark;
}

// A chain's chip: its mark and its name on one line, cut with an ellipsis.
QWidget* chainChip(const std::shared_ptr<ChainBean>& chain, const QString& name, QWidget* parent)
{
    auto* chip = new QWidget(parent);
    chip->setObjectName(QStringLiteral("chip"));
    chip->setAttribute(Qt::WA_StyledBackground);
    chip->setStyleSheet(palette::sheet(QStringLiteral("#chip { background: @coolGrey94B; border-radius: 14px; }")));
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* h = new QHBoxLayout(chip);
    h->setContentsMargins(4, 2, 10, 2);
    h->setSpacing(6);
    h->addWidget(letterMark(chain ? chain->chainName : name, 24, palette::css(palette::text), chip));
    auto* label = plainLabel(QString(), chip, palette::sheet(QStringLiteral("color: @text; font-size: 13px;")));
    label->setText(label->fontMetrics().elidedText(name, Qt::ElideRight, 96));
    label->setToolTip(name);
    h->addWidget(label);
    return chip;
}

// A token's mark, with its chain's mark as a small badge when the chain has an icon.
QWidget* tokenMark(
    const AssetBean& asset, const QString& symbol, const std::shared_ptr<ChainBean>& chain, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setFixedSize(30, 30);
    letterMark(symbol.isEmpty() ? asset.name : symbol, 26, palette::css(palette::emerald39), box)->move(0, 0);
    if (chain && !chain->chainIcon.isEmpty()) {
        QLabel* badge = letterMark(chain->chainName, 14, palette::css(palette::text), box);
        badge->setObjectName(QStringLiteral("badge"));
        badge->move(16, 16);
    }
    return box;
}

QString sideTitle(const std::optional<AssetBean>& asset, const std::shared_ptr<ChainBean>& chain)
{
    if (asset && !asset->name.isEmpty())
        return asset->name;
    if (chain)
        return chain->chainName;
    return QStringLiteral("-");
}

} // namespace

BridgePage::BridgePage(Ports ports, QWidget* parent)
    : QWidget(parent)
    , ports_(std::move(ports))
{
    if (veneer::EngineContext* engine = veneer::EngineContext::current())
        engine_ = engine->shared_from_this();
    setObjectName(QStringLiteral("wallet/bridge"));
    build();
    quoteTimer_.setCallback([this] { fetchQuote(); });
    refresh();
}

BridgePage::~BridgePage() = default;

void BridgePage::build()
{
    setStyleSheet(palette::sheet(QStringLiteral("BridgePage { background: @white; }")));
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* history = new QPushButton(i18n(QStringLiteral("历史记录")));
    history->setObjectName(QStringLiteral("bridge.history"));
    history->setFlat(true);
    QObject::connect(history, &QPushButton::clicked, this, [this] {
        if (ports_.openRoute)
            ports_.openRoute(QStringLiteral("/bridge_history"));
    });
    kit::AppBarOptions bar;
    bar.title = i18n(QStringLiteral("闪兑&跨链"));
    bar.actions = { history };
    bar.backgroundColor = palette::white;
    outer->addWidget(kit::BaseUIUtils::makeAppbar(this, bar));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("bridge.body"));
    body->setStyleSheet(palette::sheet(QStringLiteral("#bridge\\.body { background: @white; }")));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);

    const auto sideBox = [&](bool source) {
        auto* box = new QWidget(body);
        box->setObjectName(source ? QStringLiteral("bridge.sourceBox") : QStringLiteral("bridge.targetBox"));
        box->setAttribute(Qt::WA_StyledBackground);
        // Object names hold a dot, which a style selector must escape.
        box->setStyleSheet(QStringLiteral("#%1 { %2 }")
                .arg(QString(box->objectName()).replace(QLatin1Char('.'), QLatin1String("\\.")), boxStyle()));
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(14, 12, 14, 12);
        auto* header = new QHBoxLayout;
        header->addWidget(plainLabel(i18n(source ? QStringLiteral("发送") : QStringLiteral("接收(预估)")), box,
            palette::sheet(QStringLiteral("color: @grey48; font-size: 13px;"))));
        header->addStretch();
        if (source) {
            sourceBalance_
                = plainLabel(QString(), box, palette::sheet(QStringLiteral("color: @grey48; font-size: 13px;")));
            sourceBalance_->setObjectName(QStringLiteral("bridge.balance"));
            header->addWidget(sourceBalance_);
            auto* all = new QPushButton(i18n(QStringLiteral("全部")), box);
            all->setObjectName(QStringLiteral("bridge.all"));
            all->setFlat(true);
            all->setStyleSheet(palette::sheet(QStringLiteral("color: @blue60; font-size: 13px; border: none;")));
            QObject::connect(all, &QPushButton::clicked, this, [this] {
                const QString balance
                    = sides_.sourceAsset ? sides_.sourceAsset->amount->formatString() : QStringLiteral("0");
                if (!balance.isEmpty())
                    amount_->setText(balance);
            });
            header->addWidget(all);
        }
        v->addLayout(header);
        auto* row = new QHBoxLayout;
        auto* token = new QPushButton(box);
        token->setObjectName(source ? QStringLiteral("bridge.sourceToken") : QStringLiteral("bridge.targetToken"));
        token->setFlat(true);
        token->setStyleSheet(palette::sheet(
            QStringLiteral("text-align: left; font-size: 17px; font-weight: 600; color: @text; border: none;")));
        QObject::connect(token, &QPushButton::clicked, this, [this, source] { pick(source); });
        auto* chainName
            = plainLabel(QString(), box, palette::sheet(QStringLiteral("color: @grey48; font-size: 12px;")));
        auto* left = new QVBoxLayout;
        left->addWidget(token);
        left->addWidget(chainName);
        row->addLayout(left, 1);
        if (source) {
            amount_ = new QLineEdit(box);
            amount_->setObjectName(QStringLiteral("bridge.amount"));
            amount_->setPlaceholderText(QStringLiteral("0"));
            amount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            amount_->setStyleSheet(palette::sheet(
                QStringLiteral("border: none; background: transparent; font-size: 22px; color: @text;")));
            QObject::connect(amount_, &QLineEdit::textChanged, this, [this] {
                inputsChanged();
                refresh();
            });
            row->addWidget(amount_, 1);
            sourceToken_ = token;
            sourceChainName_ = chainName;
        } else {
            expected_ = plainLabel(
                QStringLiteral("0"), box, palette::sheet(QStringLiteral("font-size: 22px; color: @text;")));
            expected_->setObjectName(QStringLiteral("bridge.expected"));
            expected_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row->addWidget(expected_, 1);
            targetToken_ = token;
            targetChainName_ = chainName;
        }
        v->addLayout(row);
        return box;
    };
    column->addWidget(sideBox(true));
    auto* swap = new QPushButton(QStringLiteral("⇅"), body);
    swap->setObjectName(QStringLiteral("bridge.swap"));
    swap->setFixedSize(36, 36);
    swap->setStyleSheet(
        palette::sheet(QStringLiteral("border-radius: 18px; background: @coolGrey94B; font-size: 18px;")));
    QObject::connect(swap, &QPushButton::clicked, this, [this] { swapSides(); });
    column->addWidget(swap, 0, Qt::AlignHCenter);
    column->addWidget(sideBox(false));

    estimateBox_ = new QWidget(body);
    estimateBox_->setObjectName(QStringLiteral("bridge.estimate"));
    estimateBox_->setAttribute(Qt::WA_StyledBackground);
    estimateBox_->setStyleSheet(QStringLiteral("#bridge\\.estimate { %1 }").arg(boxStyle()));
    estimateLayout_ = new QVBoxLayout(estimateBox_);
    estimateLayout_->setContentsMargins(14, 12, 14, 12);
    estimateLayout_->setSpacing(6);
    column->addWidget(estimateBox_);

    submit_ = new QPushButton(body);
    submit_->setObjectName(QStringLiteral("bridge.submit"));
    submit_->setFixedHeight(48);
    QObject::connect(submit_, &QPushButton::clicked, this, [this] { sendBridgeTransaction(); });
    column->addWidget(submit_);

    // A hash has no blanks: it wraps anywhere, so that it never widens the page, and stays selectable.
    hashLabel_ = new QPlainTextEdit(body);
    hashLabel_->setObjectName(QStringLiteral("bridge.hash"));
    hashLabel_->setReadOnly(true);
    hashLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    hashLabel_->setWordWrapMode(QTextOption::WrapAnywhere);
    hashLabel_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hashLabel_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hashLabel_->setFixedHeight(56);
    hashLabel_->setStyleSheet(palette::sheet(
        QStringLiteral("QPlainTextEdit { border: none; background: transparent; font-size: 12px; color: @text; }")));
    column->addWidget(hashLabel_);
    statusLabel_ = plainLabel(QString(), body);
    statusLabel_->setObjectName(QStringLiteral("bridge.status"));
    column->addWidget(statusLabel_);
    column->addStretch();
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    veil_ = new QWidget(this);
    veil_->setObjectName(QStringLiteral("bridge.veil"));
    veil_->setStyleSheet(palette::sheet(QStringLiteral("background: @blackAlpha16;")));
    auto* spin = new QVBoxLayout(veil_);
    spin->addWidget(
        plainLabel(QStringLiteral("…"), veil_, palette::sheet(QStringLiteral("color: @white; font-size: 28px;"))), 0,
        Qt::AlignCenter);
    veil_->hide();
}

QList<MutilChainAssetBean> BridgePage::assetList() const
{
    if (!ports_.walletHandler || !ports_.chains)
        return {};
    const Wallet& state = ports_.walletHandler->state();
    if (!state.account)
        return {};
    QList<AssetBean> inCatalogue;
    for (const AssetBean& asset : lines_) {
        if (ports_.chains->chainOf(asset.cId))
            inCatalogue << asset;
    }
    ChainMap chains;
    for (const std::shared_ptr<ChainBean>& chain : ports_.chains->chains())
        chains.insert(chain->cId, chain);
    return MutilChainUtils::coinsList(inCatalogue, *state.account->addresses, chains);
}

std::optional<AccountBean> BridgePage::account() const
{
    if (!ports_.walletHandler)
        return std::nullopt;
    return ports_.walletHandler->state().account;
}

std::optional<AssetBean> BridgePage::nativeAssetOf(const std::shared_ptr<ChainBean>& chain) const
{
    if (!chain)
        return std::nullopt;
    for (const MutilChainAssetBean& entry : assetList()) {
        for (const AssetBean& asset : entry.assets) {
            if (asset.cId == chain->cId && asset.contractAddress.isEmpty())
                return asset;
        }
    }
    AssetBean made;
    made.cId = chain->cId;
    made.aaId = BridgePageLogic::aaIdOn(account(), chain->cId);
    made.tokenId = -1;
    made.logo = chain->chainIcon;
    made.name = chain->chainName;
    made.symbol = chain->symbol;
    made.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(0, chain->decimals));
    return made;
}

void BridgePage::refresh()
{
    const auto chainOf = [this](const std::optional<AssetBean>& asset, const std::shared_ptr<ChainBean>& side) {
        std::shared_ptr<ChainBean> chain = asset && ports_.chains ? ports_.chains->chainOf(asset->cId) : nullptr;
        return chain ? chain : side;
    };
    const std::shared_ptr<ChainBean> sourceChain = chainOf(sides_.sourceAsset, sides_.sourceChain);
    const std::shared_ptr<ChainBean> targetChain = chainOf(sides_.targetAsset, sides_.targetChain);
    const QString symbol = sides_.sourceAsset ? sides_.sourceAsset->symbol
        : sides_.sourceChain                  ? sides_.sourceChain->symbol
                                              : QStringLiteral("-");
    sourceBalance_->setText((sides_.sourceAsset ? sides_.sourceAsset->amount->formatString() : QStringLiteral("0"))
        + QLatin1Char(' ') + symbol);
    sourceToken_->setText(sideTitle(sides_.sourceAsset, sides_.sourceChain) + QStringLiteral(" ▾"));
    sourceChainName_->setText(sourceChain ? sourceChain->chainName : QStringLiteral("-"));
    targetToken_->setText(sideTitle(sides_.targetAsset, sides_.targetChain) + QStringLiteral(" ▾"));
    targetChainName_->setText(targetChain ? targetChain->chainName : QStringLiteral("-"));

    const int sourceDecimals = sides_.sourceAsset ? sides_.sourceAsset->amount->decimals : 18;
    // The amount to receive is counted in the unit it was typed in.
    const std::optional<BigInt> receive
        = BridgeAmounts::computeVeskReceiveRaw(amount_->text().trimmed(), route_, sourceDecimals);
    expected_->setText(receive ? BridgeAmounts::formatTokenAmount(*receive, sourceDecimals) : QStringLiteral("0"));

    while (QLayoutItem* item = estimateLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QList<BridgePageLogic::EstimateRow> rows;
    if (route_) {
        estimateLayout_->addWidget(plainLabel(
            i18n(QStringLiteral("预估信息")), estimateBox_, QStringLiteral("font-weight: 600; font-size: 15px;")));
        const QString chip = sides_.sourceChain || sides_.targetChain
            ? (sides_.sourceChain ? sides_.sourceChain->chainName.trimmed() : QString()) + QStringLiteral(" → ")
                + (sides_.targetChain ? sides_.targetChain->chainName.trimmed() : QString())
            : QStringLiteral("--");
        rows << BridgePageLogic::EstimateRow { i18n(QStringLiteral("路线")), chip };
        rows << BridgePageLogic::estimateRows(*route_, sides_.sourceAsset, sides_.sourceChain, estimate_);
    } else {
        // text-check: allow (the wallet catalogue's source key)
        for (const char* label : { "兑换价格", "预计接收数量", "手续费" })
            rows << BridgePageLogic::EstimateRow { i18n(QString::fromUtf8(label)), QStringLiteral("--") };
    }
    for (const BridgePageLogic::EstimateRow& r : rows) {
        auto* line = new QWidget(estimateBox_);
        line->setObjectName(QStringLiteral("bridge.estimate.") + r.label);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(plainLabel(r.label, line, palette::sheet(QStringLiteral("color: @grey48; font-size: 13px;"))));
        h->addStretch();
        auto* value = plainLabel(r.value, line, palette::sheet(QStringLiteral("color: @text; font-size: 13px;")));
        value->setObjectName(QStringLiteral("value"));
        h->addWidget(value);
        estimateLayout_->addWidget(line);
    }
    if (route_) {
        QLabel* note = plainLabel(i18n(QStringLiteral("价格仅为预估,价格会随市场汇率调整而波动")), estimateBox_,
            palette::sheet(QStringLiteral("color: @grey63; font-size: 11px;")));
        // Longer in some languages than the box: it wraps rather than widen the page.
        note->setWordWrap(true);
        estimateLayout_->addWidget(note);
    }

    const BridgePageLogic::MainButton button
        = BridgePageLogic::mainButton(route_.has_value(), amount_->text(), quoting_, sending_);
    submit_->setText(button.spinner ? QStringLiteral("…") : button.text);
    submit_->setEnabled(button.enabled);
    submit_->setStyleSheet(button.enabled
            ? palette::sheet(QStringLiteral("background: @text; color: @white; border-radius: 24px; font-size: 16px;"))
            : palette::sheet(
                  QStringLiteral("background: @grey79; color: @white; border-radius: 24px; font-size: 16px;")));
    hashLabel_->setVisible(!hash_.isEmpty());
    const QString hashText = i18n(QStringLiteral("交易哈希")) + QStringLiteral(": ") + hash_;
    if (hashLabel_->toPlainText() != hashText)
        hashLabel_->setPlainText(hashText);
    statusLabel_->setVisible(status_.has_value());
    if (status_) {
        statusLabel_->setText(
            i18n(QStringLiteral("跨链状态")) + QStringLiteral(": ") + BridgePageLogic::statusText(*status_));
        statusLabel_->setStyleSheet(
            QStringLiteral("font-size: 13px; color: %1;").arg(BridgePageLogic::statusColor(*status_).name()));
    }
    veil_->setGeometry(rect());
    veil_->setVisible(loading_);
    if (loading_)
        veil_->raise();
}

void BridgePage::rebuildRoute()
{
    const Chains catalogue = ports_.chains ? ports_.chains->chains() : Chains();
    std::optional<VeskBridgeConfigItem> next = BridgePageLogic::findVeskConfigItem(routes_, sides_, catalogue);
    // A pair the route does not move cannot be swapped: its quote would name a token that never arrives.
    if (next && !BridgePageLogic::carriesSides(*next, routes_, sides_))
        next.reset();
    if (!next)
        estimate_.reset();
    route_ = next;
}

void BridgePage::inputsChanged()
{
    quoteTimer_.stop();
    if (BridgePageLogic::quoteBlocker(sides_, route_, amount_->text()).isEmpty())
        quoteTimer_.start(kQuoteDelayMs, false);
}

void BridgePage::setSides(BridgeSides sides)
{
    sides_ = std::move(sides);
    rebuildRoute();
    inputsChanged();
    refresh();
}

void BridgePage::walletChanged()
{
    if (!ports_.walletHandler)
        return;
    const Wallet& state = ports_.walletHandler->state();
    const std::optional<qint64> accountId
        = state.account ? std::optional<qint64>(state.account->accountId) : std::nullopt;
    if (accountId != linesAccount_ || !state.balanceList.isSharedWith(linesSeen_)) {
        readLines();
        return;
    }
    refresh();
}

QCoro::Task<void> BridgePage::readLines()
{
    QPointer<BridgePage> self(this);
    const int read = ++linesReads_;
    const std::optional<AccountBean> owner = account();
    if (ports_.walletHandler) {
        linesAccount_ = owner ? std::optional<qint64>(owner->accountId) : std::nullopt;
        linesSeen_ = ports_.walletHandler->state().balanceList;
    }
    QList<AssetBean> lines;
    if (owner && ports_.walletHandler) {
        try {
            lines = co_await ports_.walletHandler->balanceLines(-1);
        } catch (const std::exception& e) {
            // The lines read before stay.
            if (self)
                Log::warn(QStringLiteral("bridge balances not read: ") + QString::fromUtf8(e.what()));
            co_return;
        }
    }
    if (!self || read != linesReads_)
        co_return;
    lines_ = std::move(lines);
    const auto current = [&](std::optional<AssetBean>& side) {
        if (!side)
            return;
        const QString contract = side->contractAddress.trimmed();
        for (const AssetBean& line : lines_) {
            const bool same = side->balanceId ? line.balanceId == side->balanceId
                                              : line.balanceId && !contract.isEmpty() && line.cId == side->cId
                    && line.contractAddress.trimmed().compare(contract, Qt::CaseInsensitive) == 0;
            if (same) {
                side = line;
                return;
            }
        }
    };
    current(sides_.sourceAsset);
    current(sides_.targetAsset);
    refresh();
}

void BridgePage::swapSides()
{
    BridgeSides swapped { sides_.targetChain, sides_.sourceChain, sides_.targetAsset, sides_.sourceAsset };
    setSides(std::move(swapped));
}

QCoro::Task<void> BridgePage::loadChains()
{
    QPointer<BridgePage> self(this);
    loading_ = true;
    refresh();
    co_await readLines();
    if (!self)
        co_return;
    try {
        const VeskBridgeConfigResponse config = co_await [&] {
            veneer::EngineContext::Scope scope(engine_.get());
            return BridgeApiGateway::getVeskConfig();
        }();
        if (!self)
            co_return;
        routes_ = BridgePageLogic::enabledRoutes(config.items);
        const Chains catalogue = ports_.chains ? ports_.chains->chains() : Chains();
        bridgeChains_ = BridgePageLogic::bridgeChains(routes_, catalogue);
        BridgePageLogic::fillDefaultSides(sides_, routes_, catalogue, assetList(), account());
        rebuildRoute();
        inputsChanged();
    } catch (const std::exception& e) {
        if (self) {
            const QString text = QString::fromUtf8(e.what());
            if (ports_.toast)
                ports_.toast(text);
            else
                WalletToastHost::show(this, text);
        }
    }
    if (!self)
        co_return;
    loading_ = false;
    refresh();
}

QCoro::Task<void> BridgePage::fetchQuote()
{
    QPointer<BridgePage> self(this);
    ++quotesStarted_;
    const QString amountText = amount_->text().trimmed();
    Log::debug(QStringLiteral("fetchQuote: from %1 %2 to %3 %4, amount: %5")
            .arg(sides_.sourceChain ? sides_.sourceChain->chainName : QString(),
                sides_.sourceAsset ? sides_.sourceAsset->symbol : QString(),
                sides_.targetChain ? sides_.targetChain->chainName : QString(),
                sides_.targetAsset ? sides_.targetAsset->symbol : QString(), amountText));
    QString reason = BridgePageLogic::quoteBlocker(sides_, route_, amountText);
    if (!reason.isEmpty()) {
        Log::error(QStringLiteral("fetchQuote failed: ") + i18n(reason));
        co_return;
    }
    // The inputs as they were when the quote started; the user may change them meanwhile.
    const BridgeSides sides = sides_;
    const VeskBridgeConfigItem route = *route_;
    // The made-up sides become tokens of the wallet before the quote's own checks.
    co_await ensureTokensAdded();
    if (!self)
        co_return;
    std::shared_ptr<AddressBean> source, target;
    const auto has = [this](const std::shared_ptr<ChainBean>& chain) {
        for (const LifiChain& c : bridgeChains_) {
            if (c.id == chain->networkId)
                return true;
        }
        return false;
    };
    if (!has(sides.sourceChain) || !has(sides.targetChain)) {
        // text-check: allow (the wallet catalogue's source key)
        reason = QStringLiteral("该链暂不支持桥接");
    } else {
        source = BridgeSendFlow::addressByNetwork(account(), *ports_.chains, sides.sourceChain->networkId);
        target = BridgeSendFlow::addressByNetwork(account(), *ports_.chains, sides.targetChain->networkId);
        if (!source)
            // text-check: allow (the wallet catalogue's source key)
            reason = QStringLiteral("当前钱包不支持该来源链地址");
        else if (!target || !BridgeSendFlow::isValidEvmAddress(target->address))
            // text-check: allow (the wallet catalogue's source key)
            reason = QStringLiteral("当前钱包没有目标链地址");
    }
    if (!reason.isEmpty()) {
        Log::error(QStringLiteral("fetchQuote failed: ") + i18n(reason));
        co_return;
    }
    const QString token = sides.sourceAsset->contractAddress.trimmed().isEmpty()
        ? QString::fromLatin1(VeskDepositUsdtTxBuilder::kZeroAddress)
        : sides.sourceAsset->contractAddress.trimmed();
    std::shared_ptr<HttpClientBase> http = [&]() -> std::shared_ptr<HttpClientBase> {
        veneer::EngineContext::Scope scope(engine_.get());
        return LoggableHttpClient::shared();
    }();
    // The amount in the token's own unit: a made-up line's 18 decimals are a guess.
    int decimals = sides.sourceChain->decimals > 0 ? sides.sourceChain->decimals : 18;
    if (!BridgeEvmHelper::isNativeToken(token)) {
        try {
            const std::shared_ptr<ChainBean> chain = sides.sourceChain;
            decimals = co_await BridgeEvmHelper::readDecimals(chain->rpcUrl, token, http);
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("fetchQuote vesk estimate error: ") + QString::fromUtf8(e.what()));
            co_return;
        }
        if (!self)
            co_return;
    }
    const std::optional<BigInt> amount = BridgeAmounts::toAmountInWei(amountText, decimals);
    if (!amount || *amount <= 0) {
        Log::error(QStringLiteral("fetchQuote failed: ") + i18n(QStringLiteral("数量格式错误")));
        co_return;
    }
    quoting_ = true;
    hash_.clear();
    status_.reset();
    estimate_.reset();
    refresh();
    try {
        const BridgeRouteEstimate estimate = co_await estimateBridgeRoute(route, source->address, *amount,
            sides.sourceChain, token, target->address, sides.targetChain->networkId, http);
        if (self)
            estimate_ = estimate;
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("fetchQuote vesk estimate error: ") + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    quoting_ = false;
    refresh();
}

QCoro::Task<void> BridgePage::ensureTokensAdded()
{
    QPointer<BridgePage> self(this);
    std::shared_ptr<HttpClientBase> http = [&]() -> std::shared_ptr<HttpClientBase> {
        veneer::EngineContext::Scope scope(engine_.get());
        return LoggableHttpClient::shared();
    }();
    for (bool source : { true, false }) {
        const std::optional<AssetBean> asset = source ? sides_.sourceAsset : sides_.targetAsset;
        const std::shared_ptr<ChainBean> chain = source ? sides_.sourceChain : sides_.targetChain;
        const QString address = asset ? asset->contractAddress.trimmed() : QString();
        // Only a token the page made up (no balance row) is added to the wallet.
        if (!asset || !chain || asset->balanceId || address.isEmpty() || BridgeEvmHelper::isNativeToken(address))
            continue;
        const std::shared_ptr<AddressBean> owner
            = BridgeSendFlow::addressByNetwork(account(), *ports_.chains, chain->networkId);
        try {
            // The token's own decimals, not an assumed 18.
            const int decimals = co_await BridgeEvmHelper::readDecimals(chain->rpcUrl, address, http);
            if (!self)
                co_return;
            co_await [&] {
                veneer::EngineContext::Scope scope(engine_.get());
                return ports_.chains->addToken(chain->cId, address, QString::number(decimals), 1, asset->symbol,
                    owner ? std::optional<qint64>(owner->aaId) : std::nullopt, std::nullopt, false);
            }();
            Log::debug(QStringLiteral("Added token %1 (%2) to system for chain %3")
                    .arg(asset->symbol, address, chain->chainName));
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("Adding token %1 failed: %2").arg(address, QString::fromUtf8(e.what())));
        }
        if (!self)
            co_return;
    }
}

QCoro::Task<bool> BridgePage::showConfirmDialog(BridgeSendFlow::Confirmation c)
{
    QPointer<BridgePage> self(this);
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("bridge.confirm"));
    auto* v = new QVBoxLayout(card);
    v->setSpacing(12);
    const QString labelStyle = palette::sheet(QStringLiteral("color: @grey48; font-size: 13px;"));
    const QString valueStyle = palette::sheet(QStringLiteral("color: @text; font-size: 14px; font-weight: 600;"));
    v->addWidget(plainLabel(i18n(QStringLiteral("跨链路由")), card, labelStyle));
    auto* route = new QHBoxLayout;
    route->addWidget(chainChip(c.sourceChain, c.sourceBridgeChain.name, card));
    route->addWidget(plainLabel(QStringLiteral("→"), card, valueStyle));
    route->addWidget(chainChip(c.targetChain, c.targetBridgeChain.name, card));
    route->addStretch();
    v->addLayout(route);
    const auto tokenRow = [&](const char* label, const AssetBean& asset, const QString& symbol,
                              const std::shared_ptr<ChainBean>& chain) {
        auto* row = new QHBoxLayout;
        row->addWidget(plainLabel(i18n(QString::fromUtf8(label)), card, labelStyle));
        row->addStretch();
        row->addWidget(tokenMark(asset, symbol, chain, card));
        row->addWidget(plainLabel(symbol, card, valueStyle));
        v->addLayout(row);
    };
    // text-check: allow (the wallet catalogue's source key)
    tokenRow("来源代币", c.sourceAsset, c.sourceSymbol, c.sourceChain);
    // text-check: allow (the wallet catalogue's source key)
    tokenRow("目标代币", c.targetAsset, c.targetSymbol, c.targetChain);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(plainLabel(i18n(QStringLiteral("桥接数量")), card, labelStyle));
    amountRow->addStretch();
    amountRow->addWidget(plainLabel(c.amountText + QLatin1Char(' ') + c.sourceSymbol, card, valueStyle));
    v->addLayout(amountRow);
    v->addStretch();
    auto* buttons = new QHBoxLayout;
    QPointer<QWidget> guard(card);
    auto* cancel = kit::whiteSubmitButton(
        [guard] {
            if (guard)
                kit::CustomPop::pop(guard, false);
        },
        i18n(QStringLiteral("取消")));
    cancel->setObjectName(QStringLiteral("bridge.confirm.cancel"));
    auto* ok = kit::primarySubmitButton(
        [guard] {
            if (guard)
                kit::CustomPop::pop(guard, true);
        },
        i18n(QStringLiteral("确认")));
    ok->setObjectName(QStringLiteral("bridge.confirm.ok"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    v->addLayout(buttons);
    const QVariant result
        = co_await kit::showSelvaneStyleBottomDialog(this, card, i18n(QStringLiteral("确认桥接交易")));
    co_return self&& result.typeId() == QMetaType::Bool&& result.toBool();
}

RouteArguments BridgePage::selectCoinArguments(bool source) const
{
    const Chains catalogue = ports_.chains ? ports_.chains->chains() : Chains();
    QList<std::shared_ptr<MutilChainAssetBean>> entries;
    for (const MutilChainAssetBean& entry : assetList())
        entries << std::make_shared<MutilChainAssetBean>(entry);
    const std::shared_ptr<ChainBean>& chain = source ? sides_.sourceChain : sides_.targetChain;
    return RouteArguments::list(
        { BridgePageLogic::chainFilterList(account(), catalogue), entries, qint64(chain ? chain->cId : -1) });
}

std::optional<AssetBean> BridgePage::pickedAsset(const QVariant& chosen) const
{
    const auto entry = chosen.value<std::shared_ptr<MutilChainAssetBean>>();
    if (!entry)
        return std::nullopt;
    return BridgePageLogic::toSingleChainAsset(*entry, account(), ports_.chains ? ports_.chains->chains() : Chains());
}

QCoro::Task<void> BridgePage::pick(bool source)
{
    if (!ports_.pickAsset)
        co_return;
    QPointer<BridgePage> self(this);
    const std::optional<AssetBean> asset = co_await ports_.pickAsset(source);
    if (!self || !asset)
        co_return;
    BridgeSides next = sides_;
    std::shared_ptr<ChainBean> chain = asset->cId >= 1 && ports_.chains ? ports_.chains->chainOf(asset->cId) : nullptr;
    if (source) {
        next.sourceAsset = asset;
        if (chain)
            next.sourceChain = chain;
    } else {
        next.targetAsset = asset;
        if (chain)
            next.targetChain = chain;
    }
    setSides(std::move(next));
}

BridgeSendFlow::Ports BridgePage::sendFlowPorts()
{
    QPointer<BridgePage> self(this);
    BridgeSendFlow::Ports ports;
    ports.chains = ports_.chains;
    ports.engine = engine_;
    ports.keyOf = ports_.keyOf;
    ports.confirm = ports_.confirm ? ports_.confirm
                                   : [this](BridgeSendFlow::Confirmation c) { return showConfirmDialog(std::move(c)); };
    ports.toast = [this, self](const QString& text) {
        if (!self)
            return;
        if (ports_.toast)
            ports_.toast(text);
        else
            WalletToastHost::show(this, text);
    };
    WalletHandler* handler = ports_.walletHandler;
    ports.refreshBalance = [handler]() -> QCoro::Task<void> {
        if (handler)
            co_await handler->fetchOwnBalance();
    };
    return ports;
}

QCoro::Task<void> BridgePage::sendBridgeTransaction()
{
    QPointer<BridgePage> self(this);
    BridgeSendFlow::Ports ports = sendFlowPorts();
    auto flow = std::make_shared<BridgeSendFlow>(std::move(ports));
    flow->onHash = [this, self](const QString& hash) {
        if (!self)
            return;
        hash_ = hash;
        refresh();
    };
    flow->onStatus = [this, self](const std::optional<LifiStatus>& status) {
        if (!self)
            return;
        status_ = status;
        refresh();
    };
    flow->onSending = [this, self](bool on) {
        if (!self)
            return;
        sending_ = on;
        refresh();
    };
    BridgeSendFlow::Input input;
    input.sourceChain = sides_.sourceChain;
    input.targetChain = sides_.targetChain;
    input.sourceAsset = sides_.sourceAsset;
    input.targetAsset = sides_.targetAsset;
    input.route = route_;
    input.amountText = amount_->text();
    input.totalGasCost = estimate_ ? estimate_->totalGasCost : BigInt(0);
    input.bridgeChains = bridgeChains_;
    input.account = account();
    input.nativeAsset = nativeAssetOf(sides_.sourceChain);
    co_await flow->run(std::move(input));
}
