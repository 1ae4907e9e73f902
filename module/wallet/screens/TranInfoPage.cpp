#include "TranInfoPage.h"

#include "base/Common.h"
#include "kit/KitWidgets.h"
#include "kit/SubmitButton.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "ui/Toast.h"
#include "wallet/data/remote/rpc/BlockHeightController.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/utils/Dateformat.h"
#include "wallet/widgets/PImage.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"
#include "wallet/widgets/WalletToasts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// One detail row: the label (when given), the value wrapping below it, "--"
// when empty, and the copy mark when there is something to copy.
QWidget* detailRow(const QString& label, const QString& value, const QString& name, QWidget* page)
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    QColor faint = theme.mainText();
    faint.setAlphaF(0.5);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(20, 8, 20, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    if (!label.isEmpty())
        texts->addWidget(
            screenparts::label(label, 12, theme.mainText(), content, name + QStringLiteral(".label"), 500));
    // Long ids and addresses have no blanks: they may break after any letter or digit.
    QLabel* shown = screenparts::label(value.isEmpty() ? QStringLiteral("--") : kit::StringCommon::breakWord(value), 12,
        faint, content, name + QStringLiteral(".value"));
    shown->setWordWrap(true);
    shown->setProperty("value", value);
    texts->addWidget(shown);
    row->addLayout(texts, 1);
    if (!value.isEmpty())
        row->addWidget(
            new PImage(QStringLiteral("assets/img/ic_copy_2.png"), 18, 18, std::nullopt, Qt::KeepAspectRatio, content),
            0, Qt::AlignVCenter);
    QPointer<QWidget> context(page);
    auto* cell = new kit::CellGestureDetector(
        content,
        [context, value] {
            if (context && !value.isEmpty())
                WalletToasts::copyString(context, value);
        },
        page);
    cell->setObjectName(name);
    return cell;
}

} // namespace

TranInfoPage::TranInfoPage(std::optional<AssetBean> asset, std::shared_ptr<TranBean> tran,
    std::shared_ptr<ChainBean> chain, Ports ports, QWidget* parent)
    : TranslatedPage(parent)
    , asset_(std::move(asset))
    , state_(std::move(tran))
    , chain_(std::move(chain))
    , ports_(std::move(ports))
{
    setObjectName(QStringLiteral("TranInfoPage"));
    screenparts::whitePage(this);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    retranslate();
    if (!asset_ || asset_->symbol.trimmed().isEmpty()) [[maybe_unused]]
        QCoro::Task<void> t = lookUpSymbol();
    if (state_.follows()) {
        controller_ = new BlockHeightController(this);
        controller_->listen();
        connect(controller_, &BlockHeightController::heightAdded, this,
            [this](qint64 height) { [[maybe_unused]] QCoro::Task<void> t = onStreamHeight(height); });
        const qint64 cId = state_.tran().cId;
        QPointer<BlockHeightController> controller = controller_;
        [](Ports ports, qint64 cId, QPointer<BlockHeightController> controller) -> QCoro::Task<void> {
            try {
                co_await ports.listenBlocks(cId, controller);
            } catch (const std::exception& e) {
                Log::warn(QStringLiteral("block height stream ended: ") + QString::fromUtf8(e.what()));
            }
        }(ports_, cId, controller);
        [[maybe_unused]] QCoro::Task<void> first = firstHeight();
    }
}

QString TranInfoPage::symbol() const
{
    if (asset_ && !asset_->symbol.trimmed().isEmpty())
        return asset_->symbol.trimmed();
    return tokenSymbol_.value_or(QStringLiteral("--"));
}

void TranInfoPage::retranslate()
{
    // A language change arrives outside the engine's dispatch; the texts read its language.
    engine_.run([&] { render(); });
}

void TranInfoPage::render()
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    const TranBean& tran = state_.tran();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // text-check: allow (the wallet catalogue's source key)
    column->addWidget(defaultAppBar(this, tran.direction ? QStringLiteral("收款详情") : QStringLiteral("转账详情")));

    auto* scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("tranInfo.scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("tranInfo.body"));
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 20);
    rows->setSpacing(0);

    // The header: picture, amount and subtitle, 150 high.
    auto* header = new QWidget(body);
    header->setFixedHeight(150);
    auto* head = new QVBoxLayout(header);
    head->setSpacing(6);
    const QString image = state_.statusImage();
    const int imageHeight = tran.status == TransactionStatus::failed ? 40 : 80;
    QWidget* picture = image.isEmpty()
        ? new QWidget(header)
        : static_cast<QWidget*>(new PImage(image, imageHeight, imageHeight, std::nullopt, Qt::KeepAspectRatio, header));
    picture->setObjectName(QStringLiteral("tranInfo.status"));
    picture->setProperty("image", image);
    head->addWidget(picture, 0, Qt::AlignHCenter);
    const QString shownSymbol
        = TranInfoState::isContractSymbol(symbol()) ? TranInfoState::shortContractLabel(symbol()) : symbol();
    QLabel* amount = screenparts::label(state_.amountLine(shownSymbol), 20, theme.mainText(), nullptr,
        QStringLiteral("tranInfo.amount"), 500, Qt::AlignCenter);
    const QPair<QString, QString> suffix = state_.statusSuffix();
    QString status = i18n(suffix.first, suffix.second.isEmpty() ? QVariant() : QVariant(QStringList { suffix.second }));
    if (!suffix.second.isEmpty() && status.contains(QLatin1Char('@')))
        status = fillArguments(status, { suffix.second });
    if (tran.status == TransactionStatus::failed && !state_.failure().isEmpty())
        status += QStringLiteral(" (") + state_.failure() + QLatin1Char(')');
    const QString subtitle
        = (state_.isContractCall() ? i18n(QStringLiteral("合约调用"))
                                   : QLatin1Char(' ') + shownSymbol + QLatin1Char(' ')
                      + i18n(tran.direction ? QStringLiteral("收款") : QStringLiteral("转账")) + QLatin1Char(' '))
        + status;
    QColor faint = theme.mainText();
    faint.setAlphaF(0.5);
    QLabel* sub
        = screenparts::label(subtitle, 13, faint, nullptr, QStringLiteral("tranInfo.subtitle"), 500, Qt::AlignCenter);
    // A shortened contract symbol shows in full on a tap.
    const bool shortened = TranInfoState::isContractSymbol(symbol());
    for (QLabel* line : { amount, sub }) {
        if (!shortened) {
            line->setParent(header);
            head->addWidget(line);
            continue;
        }
        QPointer<TranInfoPage> self(this);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* tap = new kit::CellGestureDetector(
            line,
            [self, full = symbol().trimmed()] {
                if (self)
                    WalletToasts::showSnackBar(self, full);
            },
            header);
        tap->setObjectName(line->objectName() + QStringLiteral(".tap"));
        head->addWidget(tap);
    }
    rows->addWidget(header);

    const bool call = state_.isContractCall();
    int i = 0;
    auto add = [&](const QString& label, const QString& value) {
        rows->addWidget(detailRow(label, value, QStringLiteral("tranInfo.row%1").arg(i++), this));
    };
    add(i18n(QStringLiteral("区块")), state_.blockText() == QLatin1String("--") ? QString() : state_.blockText());
    add(i18n(QStringLiteral("交易时间")), Dateformat::formateTime(tran.time * 1000000));
    const std::shared_ptr<ChainBean> feeChain = ports_.chainOf ? ports_.chainOf(tran.cId) : chain_;
    const std::shared_ptr<ChainBean> coinChain = feeChain ? feeChain : chain_;
    add(i18n(QStringLiteral("矿工费")),
        state_.feeText(coinChain ? coinChain->chainId : 60, coinChain ? coinChain->decimals : 18));
    add(i18n(call ? QStringLiteral("发起地址") : QStringLiteral("转账地址")), tran.from);
    add(i18n(call ? QStringLiteral("合约地址") : QStringLiteral("收款地址")).trimmed(), tran.to);
    add(i18n(QStringLiteral("交易ID")), tran.txId);
    if (tran.approveList) {
        bool first = true;
        for (const QVariant& entry : *tran.approveList) {
            add(first ? i18n(QStringLiteral("授权地址")) : QString(), entry.toString());
            first = false;
        }
    }

    const std::shared_ptr<ChainBean> txChain = ports_.chainOf ? ports_.chainOf(tran.cId) : nullptr;
    const QString url = state_.explorerUrl(txChain ? txChain->chainId : 0);
    if (!url.isEmpty()) {
        QPointer<TranInfoPage> self(this);
        kit::SubmitButton* explorer = screenparts::primaryButton(
            i18n(QStringLiteral("前往区块链浏览器")).trimmed(),
            [self, url] {
                if (!self)
                    return;
                Log::info(url);
                if (!self->ports_.openUrl || !self->ports_.openUrl(url)) {
                    Log::warn(QStringLiteral("Could not launch ") + url);
                    // text-check: allow (the wallet catalogue's source key)
                    WalletToasts::showFailToast(
                        self, i18n(QStringLiteral("无法打开区块链浏览器，可复制交易ID后在浏览器中查看")));
                }
            },
            body, QStringLiteral("tranInfo.explorer"));
        auto* holder = new QHBoxLayout;
        holder->setContentsMargins(20, 20, 20, 0);
        holder->addWidget(explorer);
        rows->addLayout(holder);
    }
    rows->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    if (content_) {
        delete column_->replaceWidget(content_, content);
        content_->deleteLater();
        content_->setObjectName(QString());
    } else {
        column_->addWidget(content);
    }
    content_ = content;
}

void TranInfoPage::stopFollowing()
{
    if (controller_) {
        controller_->cancel();
        controller_->close();
        controller_->deleteLater();
        controller_ = nullptr;
    }
}

void TranInfoPage::store()
{
    if (!ports_.store)
        return;
    const qint64 cId = chain_ ? chain_->cId : state_.tran().cId;
    [](Ports ports, TranBean tran, qint64 cId, QString own) -> QCoro::Task<void> {
        try {
            co_await ports.store(std::move(tran), cId, std::move(own));
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("transaction store failed: ") + QString::fromUtf8(e.what()));
        }
    }(ports_, state_.tran(), cId, state_.ownAddress());
}

QCoro::Task<void> TranInfoPage::firstHeight()
{
    QPointer<TranInfoPage> self(this);
    const qint64 cId = state_.tran().cId;
    qint64 height = 0;
    try {
        height = co_await engine_.run([&] { return ports_.blockNumber(cId); });
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("block height failed: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    if (!self || !self->controller_)
        co_return;
    if (self->state_.onHeight(height)) {
        self->store();
        self->stopFollowing();
    }
    self->engine_.run([&] { self->render(); });
}

QCoro::Task<void> TranInfoPage::onStreamHeight(qint64 height)
{
    QPointer<TranInfoPage> self(this);
    if (!controller_)
        co_return;
    switch (state_.onStreamHeight(height)) {
    case TranInfoState::Step::Stop:
        stopFollowing();
        co_return;
    case TranInfoState::Step::Stored:
        store();
        stopFollowing();
        [[fallthrough]];
    case TranInfoState::Step::Redraw:
        engine_.run([&] { render(); });
        co_return;
    case TranInfoState::Step::NeedsReceipt:
        break;
    }
    const TranBean tran = state_.tran();
    try {
        const TranFromChain receipt = co_await engine_.run([&] { return ports_.transactionInfo(tran.cId, tran.txId); });
        if (!self || !self->controller_)
            co_return;
        if (self->state_.onReceipt(receipt, height))
            self->store();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("transaction receipt failed: ") + QString::fromUtf8(e.what()));
    }
    if (self) {
        if (!self->state_.follows())
            self->stopFollowing();
        self->engine_.run([&] { self->render(); });
    }
}

QCoro::Task<void> TranInfoPage::lookUpSymbol()
{
    QPointer<TranInfoPage> self(this);
    const TranBean tran = state_.tran();
    try {
        const QString symbol = co_await engine_.run([&] { return tran.symbol(); });
        if (!self)
            co_return;
        self->tokenSymbol_ = symbol;
        self->engine_.run([&] { self->render(); });
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("token symbol lookup failed: ") + QString::fromUtf8(e.what()));
    }
}
