#pragma once
// The bridge order history ("/bridge_history"): the orders the bridge holds
// for the account's first EVM address, 20 a page, one painted card per order
// in a list view. Pull-up (reaching the end) reads the next page; pulling
// the list down from its top, or coming back to the page with another
// account chosen, reads page 1 again. A tap on a hash opens the chain's explorer. Object
// names: "bridgeHistory.list", "bridgeHistory.empty", "bridgeHistory.spinner".
#include "BridgeHistoryLogic.h"
#include "ui/DrawnRows.h"
#include "wallet/screenutils/PortsCheck.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <optional>

class ChainService;
namespace veneer {
class EngineContext;
}
class QLabel;
class QListView;
class WalletHandler;

class BridgeOrderListModel : public QAbstractListModel {
public:
    enum Role { CardRole = Qt::UserRole + 1 };
    explicit BridgeOrderListModel(QObject* parent = nullptr)
        : QAbstractListModel(parent)
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(orders_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Replaces the rows (a refresh) or appends the new tail (a further page).
    void setOrders(const QList<VeskOrderItem>& orders);
    const BridgeOrderCard& cardAt(int row) const { return cards_.at(row); }

    std::function<bool()> hasMore;
    std::function<void()> loadMore;

private:
    QList<VeskOrderItem> orders_;
    QList<BridgeOrderCard> cards_;
};

// Paints a card per order; its hash links are the parts "sourceHash" and
// "destHash", each while the order has that hash.
class BridgeOrderDelegate : public QStyledItemDelegate, public DrawnRows {
public:
    static constexpr int kHeight = 132;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QString rowText(const QModelIndex& index) const override;
    QList<Part> rowParts(const QRect& rowRect, const QModelIndex& index) const override;
    // The card drawn in a row's rectangle.
    static QRect cardRect(const QRect& row) { return row.adjusted(16, 6, -16, -6); }
    // Where the hash links sit within a card's rectangle.
    static QRect sourceHashRect(const QRect& card);
    static QRect destHashRect(const QRect& card);
};

class BridgeHistoryPage : public QWidget {
public:
    struct Ports {
        WalletHandler* walletHandler = nullptr; // none: "请先选择钱包"
        ChainService* chains = nullptr;
        std::function<bool(const QString& url)> openUrl; // false when it cannot be opened
        std::function<void(const QString&)> toast;
        // The ports the page calls without a fallback of its own, left empty (no
        // handler is a page of its own, and toasts have the wallet's).
        QStringList unwired() const { return PortsCheck()("chains", chains)("openUrl", openUrl).unwired(); }
    };
    explicit BridgeHistoryPage(Ports ports, QWidget* parent = nullptr);

    BridgeHistoryLogic& logic() { return logic_; }
    BridgeOrderListModel* model() const { return model_; }
    QListView* list() const { return list_; }

    QCoro::Task<void> reload(bool refresh);
    // Page 1 again behind the list, without the spinner; one pull at a time.
    QCoro::Task<void> pullDown();
    bool pulling() const { return pulling_; }
    // The explorer of the chain named so, for a hash.
    void openTxExplorer(const QString& chainName, const QString& hash);
    QStringList evmAddresses() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The spinner, the empty state or the list, as the rows stand.
    void showFaces();
    std::optional<qint64> currentAccountId() const;
    // One page read into the rows: page 1 again when refreshing, else the next.
    QCoro::Task<void> load(bool refresh);

public:
    // What it was given, for the checks that the app wires every port it calls.
    const Ports& ports() const { return ports_; }

private:
    Ports ports_;
    std::shared_ptr<veneer::EngineContext> engine_;
    BridgeHistoryLogic logic_;
    BridgeOrderListModel* model_ = nullptr;
    QListView* list_ = nullptr;
    QWidget* empty_ = nullptr;
    QWidget* failed_ = nullptr; // a first page that could not be read, with its retry
    QLabel* spinner_ = nullptr;
    bool pulling_ = false;
    std::optional<qint64> loadedAccountId_;
    // Where the last press on the list landed: a tap on a card's hash opens it.
    QPoint pressedAt_;
};
