#pragma once
// One packet of the IM link, carried as a JSON object in one frame.
// A value type: copies are independent (the QoS daemon keeps its own copies).
#include "ImCoreTables.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <optional>

class Protocal {
public:
    // Every field at its default: type 0, from/to "-1", typeu -1, sm -1, QoS false.
    Protocal() = default;

    // QoS true with a new fingerprint, typeu -1.
    static Protocal initWithType(
        int type, const std::optional<QString>& content, const QString& from, const QString& to);
    // QoS true with a new fingerprint.
    static Protocal initWithType(
        int type, const std::optional<QString>& content, const QString& from, const QString& to, int tu);
    static Protocal initWithType(int type, const std::optional<QString>& content, const QString& from,
        const QString& to, bool qos, const std::optional<QString>& fp, int tu);
    // A QoS packet without a fingerprint gets a new one; otherwise fp is kept as given.
    static Protocal initWithType(int type, const std::optional<QString>& content, const QString& from,
        const QString& to, bool qos, const std::optional<QString>& fp, bool bridge, int tu);

    static QString genFingerPrint();

    int getRetryCount() const { return retryCount_; }
    void increaseRetryCount() { ++retryCount_; }

    // The JSON form (never with retryCount).
    QJsonObject toJsonObject() const;
    QByteArray toBytes() const;
    QString toGsonString() const;
    // Field name to value; retryCount is left out when withoutRetryCount is true.
    QVariantMap toMutableDictionary(bool withoutRetryCount) const;
    // A copy through the JSON form, so its retryCount is 0.
    Protocal clone() const;

    // Nothing (and *error says why) when a field has the wrong kind.
    static std::optional<Protocal> fromJsonObject(const QJsonObject& object, QString* error = nullptr);

    bool isBridge() const { return bridge_; }
    void setBridge(bool b) { bridge_ = b; }
    int getType() const { return type_; }
    void setType(int t) { type_ = t; }
    const std::optional<QString>& getDataContent() const { return dataContent_; }
    void setDataContent(const std::optional<QString>& c) { dataContent_ = c; }
    QString getFrom() const { return from_; }
    void setFrom(const QString& f) { from_ = f; }
    QString getTo() const { return to_; }
    void setTo(const QString& t) { to_ = t; }
    const std::optional<QString>& getFp() const { return fp_; }
    void setFp(const std::optional<QString>& fp) { fp_ = fp; }
    bool isQoS() const { return qos_; }
    void setQoS(bool q) { qos_ = q; }
    int getTypeu() const { return typeu_; }
    void setTypeu(int t) { typeu_ = t; }
    qint64 getSm() const { return sm_; }
    void setSm(qint64 s) { sm_ = s; }

private:
    qint32 retryCount_ = 0;
    bool bridge_ = false;
    qint32 type_ = 0;
    std::optional<QString> dataContent_;
    QString from_ = QStringLiteral("-1");
    QString to_ = QStringLiteral("-1");
    std::optional<QString> fp_;
    bool qos_ = false;
    qint32 typeu_ = -1;
    qint64 sm_ = -1;
};
