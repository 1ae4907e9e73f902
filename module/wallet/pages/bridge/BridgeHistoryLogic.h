#pragma once
// The order history's decisions: paging through the bridge's order list of
// the account's first EVM address, what one order card shows, and the
// explorer links of its hashes.
#include "wallet/data/remote/bridge/VeskOrderItem.h"
#include "wallet/model/ChainBean.h"

#include <QCoroTask>
#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

struct BridgeOrderCard {
    enum class Badge { Success, Failed, Pending };
    QString fromChain, toChain, amount, received, symbol;
    std::optional<QDateTime> createdAt;
    QString sourceHash, destHash;
    Badge badge = Badge::Pending;
};

class BridgeHistoryLogic {
public:
    static constexpr int kPageSize = 20;
    using Loader = std::function<QCoro::Task<VeskOrderListResponse>(QString address, int page)>;

    explicit BridgeHistoryLogic(Loader loader)
        : loader_(std::move(loader))
    {
    }
    // A load still waiting when its page (and this) goes leaves nothing behind.
    ~BridgeHistoryLogic() { *alive_ = false; }
    BridgeHistoryLogic(const BridgeHistoryLogic&) = delete;
    BridgeHistoryLogic& operator=(const BridgeHistoryLogic&) = delete;

    const QList<VeskOrderItem>& orders() const { return orders_; }
    bool loading() const { return loading_; }
    bool morePages() const { return morePages_; }
    int nextPage() const { return nextPage_; }
    // The last read of page 1 failed: what is shown is not the account's list.
    bool failed() const { return failed_; }
    void setLoading(bool on) { loading_ = on; }

    // Reads page 1 (refresh) or the next page for the first of the addresses.
    QCoro::Task<void> loadOrders(QStringList evmAddresses, bool refresh);

    static BridgeOrderCard card(const VeskOrderItem& order);
    static QString shortHashDisplay(const QString& hash);
    static std::shared_ptr<ChainBean> findChainByName(
        const QList<std::shared_ptr<ChainBean>>& chains, const QString& name);
    static std::optional<QString> buildExplorerTxUrl(const std::shared_ptr<ChainBean>& chain, const QString& hash);
    // Seconds, milliseconds or microseconds since the epoch, or a date text.
    static std::optional<QDateTime> parseCreatedAt(const QString& text);
    static QString badgeText(BridgeOrderCard::Badge badge);

private:
    Loader loader_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QList<VeskOrderItem> orders_;
    bool loading_ = true;
    int nextPage_ = 2;
    bool morePages_ = true;
    bool failed_ = false;
};
