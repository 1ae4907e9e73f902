#include "im/store/MsgBodyRoot.h"

#include "im/store/BodyJson.h"
#include "os/JsonText.h"

QJsonObject MsgBodyRoot::toJsonObject() const
{
    using namespace bodyjson;
    QJsonObject o;
    putText(o, "f", f);
    putText(o, "t", t);
    putText(o, "m", m);
    putInt(o, "cy", cy);
    putInt(o, "ty", ty);
    writeQuoteFields(o);
    return o;
}

void MsgBodyRoot::readFrom(const QJsonObject& o)
{
    using namespace bodyjson;
    f = JsonRead::text(o, "f", bodyjson::kTextKinds).value_or(QString());
    t = JsonRead::text(o, "t", bodyjson::kTextKinds).value_or(QString());
    m = JsonRead::text(o, "m", bodyjson::kTextKinds).value_or(QString());
    cy = JsonRead::int32(o, "cy", bodyjson::kNumberTakes).value_or(0);
    ty = JsonRead::int32(o, "ty", bodyjson::kNumberTakes).value_or(0);
    readQuoteFields(o);
}

QString MsgBodyRoot::toJSON() const
{
    if (onlyRootFields()) {
        if (const std::optional<QByteArray> bytes = compactRootFields())
            return QString::fromUtf8(*bytes);
    }
    return bodyjson::compact(toJsonObject());
}

std::optional<QByteArray> MsgBodyRoot::compactRootFields() const
{
    // The keys in the order the document writes them (sorted), each as
    // toJsonObject puts it: texts only when they have a value, numbers always.
    QByteArray out;
    out.reserve(96 + 3 * (f.size() + t.size() + m.size() + quote_content.size()));
    bool first = true;
    const auto key = [&](const char* name) {
        out += first ? "{\"" : ",\"";
        first = false;
        out += name;
        out += "\":";
    };
    const auto text = [&](const char* name, const QString& value) {
        if (value.isNull())
            return true;
        key(name);
        return JsonText::appendString(out, value);
    };
    const auto number = [&](const char* name, int value) {
        key(name);
        out += QByteArray::number(value);
    };
    number("cy", cy);
    if (!text("f", f) || !text("m", m) || !text("quote_content", quote_content) || !text("quote_fp", quote_fp)
        || !text("quote_sender_nick", quote_sender_nick) || !text("quote_sender_uid", quote_sender_uid))
        return std::nullopt;
    number("quote_status", quote_status);
    number("quote_type", quote_type);
    if (!text("t", t))
        return std::nullopt;
    number("ty", ty);
    out += '}';
    return out;
}

std::optional<MsgBodyRoot> MsgBodyRoot::parseFromSender(const QString& json)
{
    return bodyjson::parseRecord<MsgBodyRoot>(json);
}
