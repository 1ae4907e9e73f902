#include "BridgeHistoryLogic.h"

#include "os/Log.h"
#include "wallet/utils/WalletI18n.h"

#include <QTimeZone>

namespace {

QString firstText(const QString& value, const QJsonObject& raw, std::initializer_list<const char*> keys)
{
    if (!value.isEmpty())
        return value;
    for (const char* key : keys) {
        const QJsonValue v = raw.value(QLatin1String(key));
        if (v.isString() && !v.toString().isEmpty())
            return v.toString();
        if (v.isDouble())
            return QString::number(v.toDouble(), 'g', 17);
    }
    return {};
}

QString orDashes(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("--") : text;
}

bool containsAny(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* w : words) {
        if (text.contains(QString::fromUtf8(w)))
            return true;
    }
    return false;
}

} // namespace

QCoro::Task<void> BridgeHistoryLogic::loadOrders(QStringList evmAddresses, bool refresh)
{
    if (evmAddresses.isEmpty()) {
        loading_ = false;
        co_return;
    }
    const std::shared_ptr<bool> alive = alive_;
    const int page = refresh ? 1 : nextPage_;
    try {
        const VeskOrderListResponse response = co_await loader_(evmAddresses.first(), page);
        if (!*alive)
            co_return;
        if (refresh) {
            orders_ = response.items;
            nextPage_ = 2;
        } else {
            orders_ << response.items;
            nextPage_ = page + 1;
        }
        morePages_ = response.items.size() >= kPageSize;
        if (refresh)
            failed_ = false;
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("bridge order list failed: ") + QString::fromUtf8(e.what()));
        if (!*alive)
            co_return;
        morePages_ = false;
        if (refresh)
            failed_ = true;
    }
    loading_ = false;
}

BridgeOrderCard BridgeHistoryLogic::card(const VeskOrderItem& order)
{
    BridgeOrderCard c;
    c.fromChain = orDashes(firstText(order.fromChain, order.raw, { "fromChain", "from_chain" }));
    c.toChain = orDashes(firstText(order.toChain, order.raw, { "toChain", "to_chain" }));
    c.amount = orDashes(firstText(order.amount, order.raw, { "amount", "fromAmount" }));
    c.received = orDashes(firstText(order.actualAmount, order.raw, { "receiveAmount", "toAmount", "receive_amount" }));
    c.symbol = firstText(order.tokenSymbol, order.raw, { "token_symbol", "tokenSymbol" });
    if (c.symbol.isEmpty())
        c.symbol = QStringLiteral("USDT");
    c.createdAt = parseCreatedAt(
        firstText(order.createdAt, order.raw, { "createTime", "created_at", "createdAt", "timestamp" }));
    c.sourceHash = order.sourceTxHash;
    c.destHash = order.destTxHash;
    const QString display = order.displayStatus.toUpper();
    // text-check: allow (status words the bridge server sends, matched by value)
    const bool success = (order.status && *order.status == 2) || containsAny(order.statusText, { "成功", "完成" })
        || containsAny(display, { "SUCCESS", "DONE", "FINISH" });
    const bool failed = (order.status && (*order.status == 3 || *order.status == 4 || *order.status == 5))
        // text-check: allow (status words the bridge server sends, matched by value)
        || containsAny(order.statusText, { "失败", "拒绝" }) || containsAny(display, { "FAIL", "ERROR", "REJECT" });
    c.badge = success ? BridgeOrderCard::Badge::Success
        : failed      ? BridgeOrderCard::Badge::Failed
                      : BridgeOrderCard::Badge::Pending;
    return c;
}

QString BridgeHistoryLogic::badgeText(BridgeOrderCard::Badge badge)
{
    switch (badge) {
    case BridgeOrderCard::Badge::Success:
        return i18n(QStringLiteral("成功"));
    case BridgeOrderCard::Badge::Failed:
        return i18n(QStringLiteral("失败"));
    case BridgeOrderCard::Badge::Pending:
        break;
    }
    return i18n(QStringLiteral("处理中"));
}

QString BridgeHistoryLogic::shortHashDisplay(const QString& hash)
{
    const QString t = hash.trimmed();
    if (t.size() <= 10)
        return t;
    return t.left(5) + QStringLiteral("...") + t.right(4);
}

std::shared_ptr<ChainBean> BridgeHistoryLogic::findChainByName(
    const QList<std::shared_ptr<ChainBean>>& chains, const QString& name)
{
    const QString n = name.trimmed().toUpper();
    if (n.isEmpty())
        return nullptr;
    for (const auto& chain : chains) {
        const QString chainName = chain->chainName.trimmed().toUpper();
        const QString symbol = chain->symbol.trimmed().toUpper();
        if (chainName == n || symbol == n)
            return chain;
        if (n == QLatin1String("BSC") && (chainName.contains(QLatin1String("BSC")) || symbol == QLatin1String("BNB")))
            return chain;
        if (n == QLatin1String("ETH") && (chainName.contains(QLatin1String("ETH")) || symbol == QLatin1String("ETH")))
            return chain;
    }
    return nullptr;
}

std::optional<QString> BridgeHistoryLogic::buildExplorerTxUrl(
    const std::shared_ptr<ChainBean>& chain, const QString& hash)
{
    if (!chain || chain->blockExplorerUrl.trimmed().isEmpty())
        return std::nullopt;
    QString url = chain->blockExplorerUrl.trimmed();
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    url += chain->chainId == 195 ? QStringLiteral("#/transaction/") : QStringLiteral("tx/");
    return url + hash;
}

std::optional<QDateTime> BridgeHistoryLogic::parseCreatedAt(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (ok && n >= 1) {
        if (n <= 1'000'000'000'000LL)
            return QDateTime::fromSecsSinceEpoch(n);
        if (n <= 1'000'000'000'000'000LL)
            return QDateTime::fromMSecsSinceEpoch(n);
        return QDateTime::fromMSecsSinceEpoch(n / 1000);
    }
    QString iso = t;
    const int blank = iso.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        iso[blank] = QLatin1Char('T');
    const QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (parsed.isValid())
        return parsed;
    return std::nullopt;
}
