#include "DappDialog.h"

#include "LongTextLabel.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "shell/Catalogue.h"
#include "wallet/l10n/WalletL10n.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/utils/AmountFormatter.h"
#include "wallet/utils/HexUtils.h"
#include "wallet/utils/WalletLocale.h"
#include "wallet/widgets/WalletDialogs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using BigInt = DappDialog::BigInt;

struct Row {
    QString caption; // translated
    QString value; // shown as given
    QString name;
    bool scrolls = false; // in a box of at most 200 points
};

// A text of the dapp screens' own that the wallet's catalogue has no source
// text for, found by its key, in the wallet's language as the sheet's others.
QString dappText(const QWidget* context, const QString& key)
{
    const auto read = [&] {
        const Locale locale = WalletL10n::normalizeLocale(Locale::parse(WalletLocale::currentLocaleText()));
        return shell::catalogue::text(shell::catalogue::find(key), locale.languageCode);
    };
    const shell::EngineRef engine = shell::EngineRef::of(context);
    return engine ? engine.run(read) : read();
}

void addDivider(QVBoxLayout* column, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(palette::sheet(QStringLiteral("background: @grey93; border: none;")));
    column->addSpacing(8);
    column->addWidget(line);
    column->addSpacing(8);
}

// Long values without blanks (addresses, hex) may break anywhere; the label
// keeps the exact value for readers.
QString breakable(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); i += 24)
        out += (i ? QStringLiteral("\u200B") : QString()) + value.mid(i, 24);
    return out;
}

void addRow(QVBoxLayout* column, QWidget* context, QWidget* parent, const Row& row)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(context);
    const QString name = QStringLiteral("dappDialog.") + row.name;
    auto* caption = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::subhead), parent,
        Qt::AlignLeft, name + QStringLiteral(".caption"));
    caption->setText(row.caption);
    column->addWidget(caption);
    column->addSpacing(4);
    const QString style = kit::textStyle(theme.mainText(), kit::FontSize::body, 500);
    QLabel* value = nullptr;
    if (row.scrolls) {
        // A long value is laid out once, not at every step of the sheet's building.
        value = new LongTextLabel(parent);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        value->setObjectName(name);
        value->setStyleSheet(style);
    } else {
        value = kit::plainLabel(style, parent, Qt::AlignLeft | Qt::AlignTop, name);
    }
    value->setWordWrap(true);
    value->setText(breakable(row.value));
    value->setProperty("value", row.value);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Short values need no box of their own.
    if (!row.scrolls || row.value.size() <= 120) {
        column->addWidget(value);
        return;
    }
    auto* box = new QScrollArea(parent);
    box->setObjectName(name + QStringLiteral(".box"));
    box->setFrameShape(QFrame::NoFrame);
    box->setWidgetResizable(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    box->setWidget(value);
    box->setMaximumHeight(200);
    // Short texts take their own height; long ones scroll inside the 200 points.
    const int width = 390 - 16 - 30;
    box->setMinimumHeight(std::min(200, value->heightForWidth(width)));
    column->addWidget(box);
}

QCoro::Task<QVariant> showSheet(QWidget* context, QString kind, QString title, DappRequester requester, QList<Row> rows)
{
    QList<Row> all;
    all.append(Row { i18nIn(context, QStringLiteral("网站")), requester.origin, QStringLiteral("origin") });
    if (!requester.chainName.isEmpty())
        all.append(Row { i18nIn(context, QStringLiteral("网络")), requester.chainName, QStringLiteral("network") });
    all.append(rows);

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("dappDialog.") + kind);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const Row& row : all) {
        addRow(column, context, body, row);
        addDivider(column, body);
    }
    column->addSpacing(10);
    column->addLayout(
        cancelConfirmRow(context, body, QStringLiteral("dappDialog.cancel"), QStringLiteral("dappDialog.confirm")));
    co_return co_await showBottomDialog(context, body, title);
}

} // namespace

QString DappDialog::feeText(const BigInt& fee, const QString& symbol)
{
    return AmountFormatter(6, 18, fee).formatString(true) + QLatin1Char(' ') + symbol;
}

QString DappDialog::amountText(const QVariantMap& params, const QString& symbol)
{
    const QVariant value = params.value(QStringLiteral("value"));
    if (!value.isValid() || value.isNull())
        return AmountFormatter(18, 18, BigInt(0)).formatString(true) + QLatin1Char(' ') + symbol;
    // The signer's own reader, so that the sheet shows what is signed.
    try {
        if (value.typeId() != QMetaType::QString)
            return {};
        return AmountFormatter(18, 18, parseQuantity(value.toString())).formatString(true) + QLatin1Char(' ') + symbol;
    } catch (const std::exception&) {
        return {};
    }
}

QString DappDialog::callData(const QVariantMap& params)
{
    const QString data = params.value(QStringLiteral("data")).toString();
    return data.isEmpty() ? QStringLiteral("(Transfer)") : data;
}

QString DappDialog::tokenContract(const QVariantMap& token)
{
    for (const char* key : { "contract", "address" }) {
        const QVariant v = token.value(QLatin1String(key));
        if (v.isValid() && !v.isNull())
            return v.toString();
    }
    return token.value(QStringLiteral("options")).toMap().value(QStringLiteral("address")).toString();
}

QString DappDialog::shownSignText(const QString& text)
{
    if (text.size() <= kShownSignChars)
        return text;
    // Never half a character: a pair cut in two would show as a box.
    const qsizetype end = text.at(kShownSignChars - 1).isHighSurrogate() ? kShownSignChars - 1 : kShownSignChars;
    return text.left(end) + QChar(0x2026);
}

QCoro::Task<QVariant> DappDialog::showSign(QWidget* context, QString text, DappRequester requester)
{
    // The sheet shows the start of a long text, and says how long it is:
    // it is built in the time of what it shows, whatever a page sent.
    QList<Row> rows { Row {
        i18nIn(context, QStringLiteral("待签名内容")), shownSignText(text), QStringLiteral("text"), true } };
    if (text.size() > kShownSignChars)
        rows.append(Row { i18nIn(context, QStringLiteral("内容大小")),
            i18nFilled(context, QStringLiteral("共@个字符，仅显示前@个"),
                { QString::number(text.size()), QString::number(kShownSignChars) }),
            QStringLiteral("size") });
    return showSheet(
        context, QStringLiteral("sign"), i18nIn(context, QStringLiteral("验证签名")), std::move(requester), rows);
}

QCoro::Task<QVariant> DappDialog::showSendTran(
    QWidget* context, QString symbol, BigInt fee, QVariantMap params, DappRequester requester)
{
    QList<Row> rows;
    rows.append(Row { i18nIn(context, QStringLiteral("发送地址")), params.value(QStringLiteral("from")).toString(),
        QStringLiteral("from") });
    rows.append(Row { i18nIn(context, QStringLiteral("合约地址")), params.value(QStringLiteral("to")).toString(),
        QStringLiteral("to") });
    rows.append(Row { i18nIn(context, QStringLiteral("金额")), amountText(params, symbol), QStringLiteral("amount") });
    // Call data of a contract's size is shown by its start, as a long text to sign is.
    rows.append(Row {
        i18nIn(context, QStringLiteral("签名内容")), shownSignText(callData(params)), QStringLiteral("data"), true });
    // The caption carries its space, as the wallet's transfer sheet has it.
    rows.append(Row {
        i18nIn(context, QStringLiteral("预估矿工费")), i18nIn(context, feeText(fee, symbol)), QStringLiteral("fee") });
    return showSheet(
        context, QStringLiteral("sendTran"), i18nIn(context, QStringLiteral("合约调用")), std::move(requester), rows);
}

QCoro::Task<QVariant> DappDialog::showAddToken(QWidget* context, QVariantMap token, DappRequester requester)
{
    QList<Row> rows;
    rows.append(Row { i18nIn(context, QStringLiteral("合约地址")), tokenContract(token), QStringLiteral("contract") });
    rows.append(Row { i18nIn(context, QStringLiteral("币种名称")), token.value(QStringLiteral("symbol")).toString(),
        QStringLiteral("symbol") });
    rows.append(Row { i18nIn(context, QStringLiteral("精度")), token.value(QStringLiteral("decimals")).toString(),
        QStringLiteral("decimals") });
    return showSheet(
        context, QStringLiteral("addToken"), i18nIn(context, QStringLiteral("添加币种")), std::move(requester), rows);
}

QCoro::Task<QVariant> DappDialog::showConnect(QWidget* context, QString address, DappRequester requester)
{
    Row row { i18nIn(context, QStringLiteral("钱包地址")), address, QStringLiteral("address") };
    return showSheet(context, QStringLiteral("connect"), dappText(context, QStringLiteral("dappA.connectTitle")),
        std::move(requester), { row });
}

QCoro::Task<QVariant> DappDialog::showSwitchChain(QWidget* context, DappRequester requester)
{
    return showSheet(
        context, QStringLiteral("switchChain"), i18nIn(context, QStringLiteral("切换网络")), std::move(requester), {});
}
