#include "WalletTransferPage.h"

#include "TransferChecks.h"
#include "WalletHomeActions.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "wallet/context/transfer/WalletTransferHandler.h"
#include "wallet/formatters/InputFormat.h"
#include "wallet/model/MutilChainUtils.h"
#include "wallet/screenutils/Utils.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/utils/BiometricConfigService.h"
#include "wallet/widgets/DrawnIcon.h"
#include "wallet/widgets/PasswordSheetInput.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"
#include "wallet/widgets/WalletTransferConfirmation.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QLineEdit* field(const QString& hint, const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setFrame(false);
    edit->setMinimumHeight(44);
    edit->setStyleSheet(palette::sheet(QStringLiteral(
        "QLineEdit { background: @grey97; border-radius: 6px; padding: 0 10px; color: @text; font-size: 15px; }")));
    return edit;
}

QPushButton* textButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 14px; border: none; padding: 0 6px; }")
            .arg(kit::CTheme::defaultTheme().accent().name()));
    return button;
}

// The recipient field keeps letters, digits and the CJK ideographs.
QString recipientCharacters(const QString& text)
{
    QString kept;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || (u >= 0x4E00 && u <= 0x9FA5))
            kept += c;
    }
    return kept.left(80);
}

} // namespace

WalletTransferPage::WalletTransferPage(
    std::shared_ptr<WalletTransferHandler> handler, std::shared_ptr<Fields> fields, Ports ports, QWidget* parent)
    : QWidget(parent)
    , handler_(std::move(handler))
    , fields_(std::move(fields))
    , ports_(std::move(ports))
{
    setObjectName(QStringLiteral("WalletTransferPage"));
    screenparts::whitePage(this);
    if (!fields_->chosen) {
        fields_->chosen = true;
        fields_->chain = handler_->chain();
        fields_->asset = handler_->state().assetBean;
        fields_->address = handler_->address();
    }
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // text-check: allow (the wallet catalogue's source key)
    column->addWidget(defaultAppBar(this, QStringLiteral("转账")));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 16);
    body->setSpacing(8);
    column->addLayout(body, 1);

    // 1. Asset and network.
    body->addWidget(screenparts::label(i18n(QStringLiteral("转账币种和网络")), 14, theme.secondaryText(), this));
    auto* selectorContent = new QWidget;
    auto* selectorRow = new QHBoxLayout(selectorContent);
    selectorRow->setContentsMargins(12, 0, 12, 0);
    const QString assetText = fields_->multiAsset ? fields_->multiAsset->name
        : fields_->asset                          ? fields_->asset->symbol
                                                  : QString();
    selectorRow->addWidget(
        screenparts::label(assetText, 15, theme.mainText(), selectorContent, QStringLiteral("transfer.assetName"), 500),
        1);
    selectorRow->addWidget(screenparts::label(
        i18n(QStringLiteral("转账网络")) + QLatin1Char(' ') + (fields_->chain ? fields_->chain->chainName : QString()),
        13, theme.secondaryText(), selectorContent, QStringLiteral("transfer.network")));
    if (fields_->multiAsset)
        selectorRow->addWidget(screenparts::label(QStringLiteral("›"), 18, theme.secondaryText(), selectorContent));
    auto* selector = new kit::CellGestureDetector(
        selectorContent,
        [this] {
            if (fields_->multiAsset) {
                [[maybe_unused]] QCoro::Task<void> t = switchAsset();
            }
        },
        this);
    selector->setObjectName(QStringLiteral("transfer.selector"));
    selector->setFixedHeight(52);
    selector->setDecoration(kit::BoxDecoration { palette::grey97, std::nullopt, 0, 8 });
    body->addWidget(selector);
    body->addSpacing(8);

    // 2. Amount and what is available.
    auto* amountHead = new QHBoxLayout;
    amountHead->addWidget(screenparts::label(i18n(QStringLiteral("转账数量")), 14, theme.secondaryText(), this), 1);
    amountHead->addWidget(screenparts::label(
        i18n(QStringLiteral("可用")) + QLatin1Char(' ') + availableShown() + QLatin1Char(' ') + unit(), 13,
        theme.secondaryText(), this, QStringLiteral("transfer.available")));
    body->addLayout(amountHead);
    auto* amountRow = new QHBoxLayout;
    amount_ = field(QStringLiteral("0.00"), QStringLiteral("transfer.amount"), this);
    attachFormatters(
        amount_, TextInputFormatters { InputFormat::frDigits(), std::make_shared<const LengthLimitFormatter>(45) });
    amount_->setText(fields_->amount);
    connect(amount_, &QLineEdit::textChanged, this, [this](const QString& text) { fields_->amount = text; });
    amountRow->addWidget(amount_, 1);
    amountRow->addWidget(screenparts::label(unit(), 14, theme.mainText(), this));
    QPushButton* all = textButton(i18n(QStringLiteral("全部")), QStringLiteral("transfer.all"), this);
    connect(all, &QPushButton::clicked, this, [this] {
        if (fields_->asset)
            amount_->setText(TransferChecks::availableText(*fields_->asset->amount));
    });
    amountRow->addWidget(all);
    body->addLayout(amountRow);
    body->addSpacing(8);

    // 3. Recipient.
    body->addWidget(screenparts::label(i18n(QStringLiteral("收款地址")), 14, theme.secondaryText(), this));
    auto* recipientRow = new QHBoxLayout;
    recipient_ = field(i18n(QStringLiteral("长按粘贴")), QStringLiteral("transfer.recipient"), this);
    recipient_->setText(fields_->recipient);
    connect(recipient_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString kept = recipientCharacters(text);
        if (kept != text)
            recipient_->setText(kept);
    });
    connect(recipient_, &QLineEdit::textChanged, this, [this](const QString& text) { fields_->recipient = text; });
    recipientRow->addWidget(recipient_, 1);
    QPushButton* book = textButton(QStringLiteral("≡"), QStringLiteral("transfer.book"), this);
    connect(book, &QPushButton::clicked, this, [this] { [[maybe_unused]] QCoro::Task<void> t = pickFromBook(); });
    recipientRow->addWidget(book);
    // The scanner is not offered while a transfer is being sent.
    const bool sending = handler_->state().loading;
    auto* scanButton = new kit::CellGestureDetector(
        DrawnIcon::iconOrDrawn(QStringLiteral("assets/img/ic_scan.png"), DrawnIcon::Kind::scan, 22,
            sending ? theme.secondaryText() : theme.mainText()),
        [this, sending] {
            if (!sending) {
                [[maybe_unused]] QCoro::Task<void> t = scan();
            }
        },
        this);
    scanButton->setObjectName(QStringLiteral("transfer.scan"));
    scanButton->setFixedSize(36, 36);
    recipientRow->addWidget(scanButton);
    body->addLayout(recipientRow);
    body->addSpacing(8);

    // 4. The fee: the chain service's estimate, not editable.
    auto* feeRow = new QHBoxLayout;
    feeRow->addWidget(screenparts::label(i18n(QStringLiteral("预估矿工费")), 14, theme.secondaryText(), this), 1);
    feeRow->addWidget(screenparts::label(handler_->state().gasUnread
            ? shell::S(this).loadFailed()
            : handler_->gas().gasFormat() + QLatin1Char(' ') + (fields_->chain ? fields_->chain->symbol : QString()),
        14, theme.mainText(), this, QStringLiteral("transfer.fee")));
    body->addLayout(feeRow);
    body->addStretch(1);

    body->addWidget(screenparts::primaryButton(
        i18n(QStringLiteral("确认")), [this] { [[maybe_unused]] QCoro::Task<void> t = confirm(); }, this,
        QStringLiteral("transfer.confirm")));

    // The tap that asked for the fee again goes on, on the page built with it.
    if (fields_->confirmWhenFeeRead && handler_->state().gasRead)
        QTimer::singleShot(0, this, [this] {
            if (!fields_->confirmWhenFeeRead)
                return;
            fields_->confirmWhenFeeRead = false;
            [[maybe_unused]] QCoro::Task<void> t = confirm();
        });
}

QString WalletTransferPage::feeUnreadText(QWidget* on)
{
    // The fee line's own words for an estimate not read.
    return i18nIn(on, QStringLiteral("预估矿工费")) + QStringLiteral(": ") + shell::S(on).loadFailed();
}

QString WalletTransferPage::unit() const
{
    if (fields_->multiAsset)
        return fields_->multiAsset->name;
    return fields_->asset ? fields_->asset->symbol : QString();
}

QString WalletTransferPage::availableShown() const
{
    if (fields_->multiAsset)
        return fields_->multiAsset->amount;
    return fields_->asset ? fields_->asset->amount->formatString() : QString();
}

void WalletTransferPage::toast(const QString& source)
{
    if (ports_.screens.toast)
        ports_.screens.toast(source, QVariant());
}

QCoro::Task<void> WalletTransferPage::confirm()
{
    QPointer<WalletTransferPage> self(this);
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    const std::shared_ptr<WalletTransferHandler> handler = handler_;
    const std::shared_ptr<Fields> fields = fields_;
    if (!fields->asset || !fields->chain || !fields->address)
        co_return;
    const AssetBean asset = *fields->asset;
    TransferChecks::Input input;
    input.amountText = fields->amount;
    input.recipient = fields->recipient;
    // Said before the password, with where its words go in again.
    if (const std::optional<AccountBean> account = ports_.currentAccount ? ports_.currentAccount() : std::nullopt)
        input.secretLost = account->secretLost();
    if (const std::shared_ptr<ChainBean> sending = ports_.chainOf ? ports_.chainOf(fields->address->cId) : nullptr)
        input.sendingCoinType = sending->chainId;
    input.selectedCoinType = fields->chain->chainId;
    input.native = fields->multiAsset ? !fields->multiAsset->isToken : !asset.isToken();
    input.balance = asset.amount->value;
    input.decimals = asset.amount->decimals;
    input.isValid = ports_.isValidAddress;
    // A fee not read for this asset and network is asked again before
    // anything is decided on it; its answer builds the page again.
    if (!handler->state().gasRead && !input.amountText.isEmpty() && !input.recipient.isEmpty()) {
        QWidget* routeWidget = kit::CustomPop::routeOf(this);
        const QPointer<QWidget> route(routeWidget ? routeWidget : this);
        const WalletScreenPorts screens = ports_.screens;
        fields->confirmWhenFeeRead = true;
        try {
            co_await handler->refreshGas();
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("transfer: the fee could not be estimated: ") + QString::fromUtf8(e.what()));
        }
        if (handler->state().gasRead)
            co_return;
        fields->confirmWhenFeeRead = false;
        if (route && screens.toast)
            screens.toast(feeUnreadText(route), QVariant());
        co_return;
    }
    input.fee = handler->gas().value;
    if (!input.native && !input.amountText.isEmpty() && !input.recipient.isEmpty()) {
        try {
            input.nativeBalance = (co_await handler->getConAsset()).value;
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("transfer: the native balance could not be read: ") + QString::fromUtf8(e.what()));
        }
        if (!self)
            co_return;
    }
    const TransferChecks::Result checked = TransferChecks::check(input);
    if (!checked.passed()) {
        toast(checked.failure);
        co_return;
    }
    if (!co_await unlock() || !self)
        co_return;
    WalletTransferConfirmation::Transfer transfer;
    transfer.handler = handler;
    transfer.asset = asset;
    transfer.chain = fields->chain;
    transfer.toAddress = fields->recipient;
    transfer.amountText = checked.amount;
    // The route outlives this build of the page, which the sending state replaces.
    QWidget* routeWidget = kit::CustomPop::routeOf(this);
    QPointer<QWidget> route(routeWidget ? routeWidget : this);
    const WalletScreenPorts screens = ports_.screens;
    transfer.openTranInfo
        = [route, screens](const AssetBean& a, const TranBean& tran, const std::shared_ptr<ChainBean>& chain) {
              if (route && screens.replaceRoute)
                  screens.replaceRoute(route, QStringLiteral("/tran_info"), RouteArguments::list({ a, tran, chain }));
          };
    co_await WalletTransferConfirmation::confirm(route, std::move(transfer));
}

QCoro::Task<bool> WalletTransferPage::unlock()
{
    QPointer<WalletTransferPage> self(this);
    const shell::EngineRef engine = shell::EngineRef::of(this);
    const std::shared_ptr<WalletTransferHandler> handler = handler_;
    if (!engine)
        co_return false;
    const bool biometric = co_await engine.run([] { return BiometricConfigService::isBiometricEnabled(); });
    if (!self)
        co_return false;
    // With the biometric switch on, no password is asked instead; on a phone
    // whose biometrics are gone the password is asked, or no transfer could
    // ever be confirmed.
    if (biometric && co_await deviceHasBiometric(this) && self) {
        const std::optional<kit::BiometricsType> kind = co_await startBiometric(this);
        co_return kind.has_value() && self;
    }
    if (!self)
        co_return false;
    const QString password = co_await askPassword(this, i18n(QStringLiteral("输入密码")),
        QStringLiteral("transfer.password"), [handler](QString typed) { return handler->checkPwd(std::move(typed)); });
    co_return !password.isEmpty() && self;
}

QCoro::Task<void> WalletTransferPage::pickFromBook()
{
    QPointer<WalletTransferPage> self(this);
    const std::optional<AccountBean> account = ports_.currentAccount ? ports_.currentAccount() : std::nullopt;
    if (!account || !ports_.screens.openRoute)
        co_return;
    const std::shared_ptr<Fields> fields = fields_;
    const QVariant answer = co_await ports_.screens.openRoute(
        QStringLiteral("/address_book"), RouteArguments::list({ fields->chain, *account, true }));
    const QStringList picked = answer.toStringList();
    if (!picked.isEmpty()) {
        fields->recipient = picked.first();
        if (self)
            recipient_->setText(recipientCharacters(picked.first()));
    }
}

QCoro::Task<void> WalletTransferPage::scan()
{
    QPointer<WalletTransferPage> self(this);
    const std::shared_ptr<Fields> fields = fields_;
    QString text;
    try {
        text = co_await Utils::scanQRCode(this);
    } catch (const std::exception&) {
        if (self)
            // text-check: allow (the wallet catalogue's source key)
            toast(QStringLiteral("识别失败"));
        co_return;
    }
    fields->recipient = Utils::formatQrcodeAddress(text);
    if (self)
        recipient_->setText(fields->recipient);
}

QCoro::Task<void> WalletTransferPage::switchAsset()
{
    QPointer<WalletTransferPage> self(this);
    const std::shared_ptr<Fields> fields = fields_;
    const std::optional<AccountBean> account = ports_.currentAccount ? ports_.currentAccount() : std::nullopt;
    if (!fields->chain || !ports_.screens.openRoute)
        co_return;
    const qint64 accountId = account ? account->accountId : 0;
    const Ports ports = ports_;
    const std::shared_ptr<WalletTransferHandler> handler = handler_;
    // The wallet's networks by their order, "all" first.
    QList<qint64> ids
        = ports.screens.walletChainIds ? co_await ports.screens.walletChainIds(accountId) : QList<qint64>();
    if (!self)
        co_return;
    ids = WalletHomeActions::pickerChainIds(ids, ports.chainOf, false);
    // Only networks of the same address family.
    const qint64 family = fields->chain->chainId;
    auto sameFamily = [&](qint64 cId) {
        const std::shared_ptr<ChainBean> c = ports.chainOf(cId);
        return c && c->chainId == family;
    };
    QList<std::shared_ptr<AddressBean>> addresses;
    if (account)
        for (const auto& a : *account->addresses)
            if (sameFamily(a->cId))
                addresses << a;
    QList<AssetBean> lines;
    if (ports.cachedBalances)
        for (const AssetBean& line : co_await ports.cachedBalances(accountId))
            if (sameFamily(line.cId))
                lines << line;
    if (!self)
        co_return;
    ChainMap chains;
    for (qint64 cId : ids)
        if (const std::shared_ptr<ChainBean> c = ports.chainOf(cId))
            chains.insert(cId, c);
    QList<std::shared_ptr<MutilChainAssetBean>> entries;
    for (const MutilChainAssetBean& entry : MutilChainUtils::coinsList(lines, addresses, chains))
        entries << std::make_shared<MutilChainAssetBean>(entry);
    const QVariant answer = co_await ports.screens.openRoute(
        QStringLiteral("/select_coin"), RouteArguments::list({ ids, entries, fields->chain->cId }));
    const auto chosen = answer.value<std::shared_ptr<MutilChainAssetBean>>();
    if (!chosen)
        co_return;
    std::optional<AssetBean> asset;
    if (!chosen->assets.isEmpty())
        asset = chosen->assets.first();
    else
        for (const AssetBean& line : lines)
            if (chosen->aaId && line.aaId == *chosen->aaId && line.cId == chosen->cId && line.symbol == chosen->symbol)
                asset = line;
    if (!asset) {
        // text-check: allow (shown as written in every language)
        ports.screens.toast(QStringLiteral("当前币种不可用"), QVariant());
        co_return;
    }
    std::shared_ptr<AddressBean> from;
    for (const auto& a : addresses)
        if (a->aaId == asset->aaId)
            from = a;
    const std::shared_ptr<ChainBean> chain = ports.chainOf(asset->cId);
    if (!from || !chain) {
        // text-check: allow (shown as written in every language)
        ports.screens.toast(QStringLiteral("当前钱包不支持该网络"), QVariant());
        co_return;
    }
    fields->chain = chain;
    fields->asset = asset;
    fields->address = from;
    fields->multiAsset = chosen;
    // The handler's new state rebuilds the page with the new choice.
    handler->updateTransferContext(from, asset, chain);
}
