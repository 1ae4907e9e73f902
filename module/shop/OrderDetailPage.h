#pragma once
// One shop order: the status header, the delivery address, a row per
// sub-order, the amounts and the crypto payment channel, the express company,
// waybill and trace of the first sub-order, the after-sale records, and a
// bottom bar with the after-sale action the state allows. The order is
// reloaded after every after-sale action; a failed reload keeps what is
// shown. Texts are fixed Chinese. Names: "detail.back", ".spinner",
// ".missing", ".statusText", ".statusDesc", ".contact", ".address",
// ".product<N>", ".orderId", ".copyOrderId", ".createTime", ".goodsAmount",
// ".expressFee", ".totalPay", ".payChannel", ".payChannelTag",
// ".expressCompany", ".expressNumber", ".trace<N>", ".applyRefund",
// ".cancelRefund", and those of the after-sale section and dialogs.
#include "OrderDetail.h"
#include "api/ApiReply.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QVariantMap>
#include <QWidget>

class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace shop {

class OrderDetailPage : public QWidget {
public:
    explicit OrderDetailPage(QString orderId, QWidget* parent = nullptr);
    ~OrderDetailPage() override;

    const OrderDetail& state() const { return state_; }

    QCoro::Task<void> _loadOrderDetail();
    // The after-sale actions of the bottom bar and the record cards.
    QCoro::Task<void> _applyRefund();
    QCoro::Task<void> _cancelRefund();
    // True when the shop took the waybill.
    QCoro::Task<bool> _submitRefundExpress(QJsonObject form);

private:
    QCoro::Task<QJsonObject> _mergeExpressInfoFromOrderSubList(QJsonObject order);
    QCoro::Task<void> openWaybillDialog(QString orderSubId, QJsonArray records, QJsonObject returnInfo);
    void render();
    void renderBottomBar();
    QWidget* _buildStatusSection(QWidget* parent);
    QWidget* _buildAddressSection(QWidget* parent);
    QWidget* _buildProductSection(QWidget* parent);
    QWidget* _buildOrderInfoSection(QWidget* parent);
    QWidget* _buildExpressSection(QWidget* parent);
    QWidget* _buildAfterSaleSection(QWidget* parent);
    QWidget* _buildInfoRow(
        const QString& name, const QString& label, const QString& value, QWidget* parent, bool canCopy = false);
    void notice(const QString& text, qint64 ms = 4000);
    // The answer to an after-sale request: on success `done` and a reload of
    // the order; the server's message, else `refused`, when it refused;
    // `failed` when the request failed. True on success.
    bool afterAction(
        const shellapi::ApiReply& reply, const QString& done, const QString& refused, const QString& failed);

    shell::EngineRef engine_;
    OrderDetail state_;
    QStackedWidget* stack_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* bottomBar_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace shop
