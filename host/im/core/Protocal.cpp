#include "Protocal.h"

#include "CharsetHelper.h"
#include "JsonFields.h"
#include "ToolKits.h"
#include "os/JsonText.h"

Protocal Protocal::initWithType(int type, const std::optional<QString>& content, const QString& from, const QString& to)
{
    return initWithType(type, content, from, to, -1);
}

Protocal Protocal::initWithType(
    int type, const std::optional<QString>& content, const QString& from, const QString& to, int tu)
{
    return initWithType(type, content, from, to, true, std::nullopt, tu);
}

Protocal Protocal::initWithType(int type, const std::optional<QString>& content, const QString& from, const QString& to,
    bool qos, const std::optional<QString>& fp, int tu)
{
    return initWithType(type, content, from, to, qos, fp, false, tu);
}

Protocal Protocal::initWithType(int type, const std::optional<QString>& content, const QString& from, const QString& to,
    bool qos, const std::optional<QString>& fp, bool bridge, int tu)
{
    Protocal p;
    p.type_ = type;
    p.dataContent_ = content;
    p.from_ = from;
    p.to_ = to;
    p.qos_ = qos;
    p.fp_ = (qos && !fp) ? std::optional<QString>(genFingerPrint()) : fp;
    p.bridge_ = bridge;
    p.typeu_ = tu;
    return p;
}

QString Protocal::genFingerPrint()
{
    return ToolKits::generateUUID();
}

QJsonObject Protocal::toJsonObject() const
{
    QJsonObject o;
    o.insert(QStringLiteral("bridge"), bridge_);
    o.insert(QStringLiteral("type"), type_);
    if (dataContent_)
        o.insert(QStringLiteral("dataContent"), *dataContent_);
    o.insert(QStringLiteral("from"), from_);
    o.insert(QStringLiteral("to"), to_);
    if (fp_)
        o.insert(QStringLiteral("fp"), *fp_);
    o.insert(QStringLiteral("QoS"), qos_);
    o.insert(QStringLiteral("typeu"), typeu_);
    o.insert(QStringLiteral("sm"), sm_);
    return o;
}

QByteArray Protocal::toBytes() const
{
    // Written directly, byte for byte as the JSON document of toJsonObject()
    // would be (indented, its keys in order): every packet a burst sends is
    // made on the main thread, and the document's tree cost more than the rest.
    QByteArray out;
    out.reserve(160 + (dataContent_ ? dataContent_->size() * 5 / 4 : 0) + from_.size() + to_.size());
    bool written = true;
    // A member and the separator before the next: all but the last.
    const auto raw = [&out](const char* name, const QByteArray& value) {
        out += "    \"";
        out += name;
        out += "\": ";
        out += value;
        out += ",\n";
    };
    const auto text = [&](const char* name, const QString& value) {
        out += "    \"";
        out += name;
        out += "\": ";
        written = JsonText::appendString(out, value) && written;
        out += ",\n";
    };
    out += "{\n";
    raw("QoS", qos_ ? "true" : "false");
    raw("bridge", bridge_ ? "true" : "false");
    if (dataContent_)
        text("dataContent", *dataContent_);
    if (fp_)
        text("fp", *fp_);
    text("from", from_);
    raw("sm", QByteArray::number(sm_));
    text("to", to_);
    raw("type", QByteArray::number(type_));
    raw("typeu", QByteArray::number(typeu_));
    out.chop(2); // the last member's ",\n"
    out += "\n}\n";
    if (written)
        return out;
    return CharsetHelper::getJSONBytesWithDictionary(toJsonObject());
}

QString Protocal::toGsonString() const
{
    return CharsetHelper::getString(toBytes());
}

QVariantMap Protocal::toMutableDictionary(bool withoutRetryCount) const
{
    QVariantMap map = toJsonObject().toVariantMap();
    if (!withoutRetryCount)
        map.insert(QStringLiteral("retryCount"), retryCount_);
    return map;
}

Protocal Protocal::clone() const
{
    // Our own JSON form always reads back.
    return *fromJsonObject(toJsonObject());
}

std::optional<Protocal> Protocal::fromJsonObject(const QJsonObject& object, QString* error)
{
    static const QStringList keys = { QStringLiteral("bridge"), QStringLiteral("type"), QStringLiteral("dataContent"),
        QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("fp"), QStringLiteral("QoS"),
        QStringLiteral("typeu"), QStringLiteral("sm") };
    Protocal p;
    JsonFields f(object, QStringLiteral("Protocal"), keys);
    f.boolean(keys[0], p.bridge_);
    f.int32(keys[1], p.type_);
    f.text(keys[2], p.dataContent_);
    f.text(keys[3], p.from_);
    f.text(keys[4], p.to_);
    f.text(keys[5], p.fp_);
    f.boolean(keys[6], p.qos_);
    f.int32(keys[7], p.typeu_);
    f.int64(keys[8], p.sm_);
    return f.result(p, error);
}
