#pragma once
// The token detail card of the coin pages: "代币详情" with the symbol, the
// full name, the contract (first and last 10 characters, a tap copies it
// whole: "tokenDetail.contract") and the decimals (a tap copies them:
// "tokenDetail.decimals"), closed by "确定" ("tokenDetail.ok"). Opened on the
// navigator nearest the page. Main thread.
#include "wallet/model/ChainBean.h"
#include "wallet/model/ContractInfo.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <functional>

class QWidget;

struct TokenDetailDialog {
    // Looks the token up (chain row id and contract) and answers its details.
    using Lookup = std::function<QCoro::Task<ContractInfo>(qint64 cId, QString contract)>;

    // The wallet's centred card dialog with `content`; yields what it is closed with.
    static QCoro::Task<QVariant> showCustomerDialog(QWidget* context, QWidget* content);
    static QCoro::Task<void> showDetailDialog(QWidget* context, ContractInfo info);
    // The loading dialog while the token is looked up, then the card; a
    // failed look-up is logged and shows nothing.
    static QCoro::Task<void> lookUpAndShow(QPointer<QWidget> context, Lookup lookup, qint64 cId, QString contract);
};
