#include "WalletTransferConfirmation.h"

#include "WalletDialogs.h"
#include "WalletToasts.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "wallet/context/transfer/WalletTransferHandler.h"
#include "wallet/screenutils/WalletText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

void addLine(QVBoxLayout* column, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(palette::sheet(QStringLiteral("background: @grey93; border: none;")));
    column->addWidget(line);
}

// A titled value: the title in grey, the value under it, shown as given.
void addRow(QVBoxLayout* column, QWidget* parent, const QString& title, const QString& value, const QString& name)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(parent);
    auto* caption = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::body), parent, Qt::AlignLeft,
        name + QStringLiteral(".title"));
    caption->setText(title);
    column->addWidget(caption);
    auto* shown
        = kit::plainLabel(kit::textStyle(theme.mainText(), kit::FontSize::headline, 500), parent, Qt::AlignLeft, name);
    // Long addresses have no blanks to break at: the label may break anywhere
    // (invisible break points), and keeps the exact value for readers.
    QString breakable;
    for (qsizetype i = 0; i < value.size(); i += 20)
        breakable += (i ? QStringLiteral("\u200B") : QString()) + value.mid(i, 20);
    shown->setText(breakable);
    shown->setProperty("value", value);
    shown->setWordWrap(true);
    column->addWidget(shown);
}

} // namespace

QString WalletTransferConfirmation::amountLine(const QString& amountText, const AssetBean& asset)
{
    return amountText + QLatin1Char(' ') + asset.symbol;
}

QString WalletTransferConfirmation::feeLine(const QString& fee, const ChainBean& chain)
{
    return fee + QLatin1Char(' ') + chain.symbol;
}

void WalletTransferConfirmation::doubleCheckDialog(QWidget* context, Transfer transfer)
{
    [[maybe_unused]] QCoro::Task<void> flow = confirm(context, std::move(transfer));
}

QCoro::Task<void> WalletTransferConfirmation::confirm(QWidget* context, Transfer transfer)
{
    if (!transfer.handler || !transfer.chain)
        co_return;
    QPointer<QWidget> self(context);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("confirm"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    addRow(column, body, i18nIn(context, QStringLiteral("转账金额")), amountLine(transfer.amountText, transfer.asset),
        QStringLiteral("confirm.amount"));
    addLine(column, body);
    addRow(column, body, i18nIn(context, QStringLiteral("收款地址")), transfer.toAddress,
        QStringLiteral("confirm.address"));
    addLine(column, body);
    addRow(column, body, i18nIn(context, QStringLiteral("预估矿工费")) + QLatin1Char(' '),
        feeLine(transfer.handler->gas().gasFormat(), *transfer.chain), QStringLiteral("confirm.fee"));
    addLine(column, body);
    column->addSpacing(10);
    column->addLayout(cancelConfirmRow(context, body, QStringLiteral("confirm.cancel"), QStringLiteral("confirm.ok")));

    // The sheet is closed before sending, so it cannot be confirmed twice.
    const QVariant chosen = co_await showBottomDialog(context, body, i18nIn(context, QStringLiteral("确认信息")));
    if (!self || chosen != QVariant(true))
        co_return;
    const QPointer<QWidget> loading = showLoadingDialog(self);
    const shell::EngineRef engine = shell::EngineRef::of(self);
    const std::optional<TranBean> sent = co_await (engine
            ? engine.run([&] { return transfer.handler->transfer(transfer.toAddress, transfer.amountText); })
            : transfer.handler->transfer(transfer.toAddress, transfer.amountText));
    closeLoadingDialog(loading);
    if (!self)
        co_return;
    if (!sent) {
        // The user stays on the transfer screen with what was typed.
        WalletToasts::showFailToast(self, i18nIn(self, QStringLiteral("转账失败")));
        co_return;
    }
    WalletToasts::showFailToast(
        self, i18nIn(self, sent->multiSignTransaction ? QStringLiteral("多签交易已创建") : QStringLiteral("转账成功")));
    if (transfer.openTranInfo)
        transfer.openTranInfo(transfer.asset, *sent, transfer.chain);
}
