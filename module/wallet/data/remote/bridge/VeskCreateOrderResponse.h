#pragma once
// The bridge API's answer to an order: either a ready transaction request or
// the parts of the deposit call (order id and type, fee, signature).
#include <QJsonObject>
#include <QString>
#include <optional>

struct VeskCreateOrderResponse {
    QJsonObject raw;
    std::optional<QJsonObject> txRequest;
    QString contractAddress;
    QString data;
    QString value;
    QString bizId;
    QString orderType;
    std::optional<bool> feeEnabled;
    QString feeAmount;
    QString feeReceiver;
    QString signature;

    // Read from the answer's "data" object when it is one, else from the answer.
    static VeskCreateOrderResponse fromAnswer(const QJsonObject& answer);
};
