#include "TokenDetailDialog.h"

#include "DrawnIcon.h"
#include "ScreenParts.h"
#include "WalletDialogs.h"
#include "WalletToasts.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "wallet/core/AddressFormatter.h"
#include "wallet/screenutils/WalletText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// One line of the card: the label at the left, the value at the right, and a
// copy icon when the row copies.
QWidget* detailRow(
    QWidget* card, const QString& label, const QString& value, const QString& name, std::function<void()> onCopy = {})
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(8);
    row->addWidget(screenparts::label(label, 14, theme.secondaryText(), line));
    QLabel* shown = screenparts::label(
        value, 14, theme.mainText(), line, name + QStringLiteral(".value"), 500, Qt::AlignRight | Qt::AlignVCenter);
    shown->setMinimumWidth(0);
    shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(shown, 1);
    if (!onCopy) {
        line->setObjectName(name);
        return line;
    }
    row->addWidget(DrawnIcon::iconOrDrawn(
        QStringLiteral("assets/img/ic_copy_2.png"), DrawnIcon::Kind::copy, 14, theme.secondaryText()));
    auto* tap = new kit::CellGestureDetector(line, std::move(onCopy), card);
    tap->setObjectName(name);
    return tap;
}

} // namespace

QCoro::Task<QVariant> TokenDetailDialog::showCustomerDialog(QWidget* context, QWidget* content)
{
    auto* card = new kit::DecoratedBox;
    card->setObjectName(QStringLiteral("customerDialog"));
    kit::BoxDecoration box;
    box.fill = palette::white;
    box.radius = 12;
    card->setDecoration(box);
    card->setFixedWidth(330);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(content);
    co_return co_await kit::presentOverlay(kit::CustomPop::nearestNavigator(context), card, false, 0);
}

QCoro::Task<void> TokenDetailDialog::showDetailDialog(QWidget* context, ContractInfo info)
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("tokenDetail"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(screenparts::label(i18nIn(context, QStringLiteral("代币详情")), 17, theme.mainText(), content,
        QStringLiteral("tokenDetail.title"), 600, Qt::AlignCenter));
    column->addSpacing(10);
    column->addWidget(detailRow(
        content, i18nIn(context, QStringLiteral("代币简称")), info.symbol, QStringLiteral("tokenDetail.symbol")));
    column->addWidget(
        detailRow(content, i18nIn(context, QStringLiteral("代币全称")), info.name, QStringLiteral("tokenDetail.name")));
    QPointer<QWidget> where(content);
    const QString contract = info.address;
    const QString masked = contract.size() <= 20 ? contract : AddressFormatter(contract).mask(10);
    column->addWidget(detailRow(content, i18nIn(context, QStringLiteral("合约地址")), masked,
        QStringLiteral("tokenDetail.contract"), [where, contract] {
            if (where)
                WalletToasts::copyString(where, contract);
        }));
    const QString decimals = info.precision;
    column->addWidget(detailRow(content, i18nIn(context, QStringLiteral("精度")), decimals,
        QStringLiteral("tokenDetail.decimals"), [where, decimals] {
            if (where)
                WalletToasts::copyString(where, decimals);
        }));
    column->addSpacing(16);
    column->addWidget(screenparts::primaryButton(
        i18nIn(context, QStringLiteral("确定")),
        [where] {
            if (where)
                kit::CustomPop::pop(where);
        },
        content, QStringLiteral("tokenDetail.ok")));
    co_await showCustomerDialog(context, content);
}

QCoro::Task<void> TokenDetailDialog::lookUpAndShow(
    QPointer<QWidget> context, Lookup lookup, qint64 cId, QString contract)
{
    if (!context || !lookup)
        co_return;
    const QPointer<QWidget> loading = showLoadingDialog(context);
    std::optional<ContractInfo> info;
    try {
        info = co_await lookup(cId, contract);
    } catch (const std::exception& e) {
        Log::error(
            QStringLiteral("token details of ") + contract + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
    }
    closeLoadingDialog(loading);
    if (!context || !info)
        co_return;
    co_await showDetailDialog(context, *info);
}
