#include "im/store/QuoteMeta.h"

#include "im/store/BodyJson.h"

void QuoteMeta::setQuoteMeta(const QuoteMeta* quote)
{
    if (!quote)
        return;
    quote_fp = quote->quote_fp;
    quote_sender_uid = quote->quote_sender_uid;
    quote_sender_nick = quote->quote_sender_nick;
    quote_status = quote->quote_status;
    quote_content = quote->quote_content;
    quote_type = quote->quote_type;
}

void QuoteMeta::writeQuoteFields(QJsonObject& o) const
{
    using namespace bodyjson;
    putText(o, "quote_fp", quote_fp);
    putText(o, "quote_sender_uid", quote_sender_uid);
    putText(o, "quote_sender_nick", quote_sender_nick);
    putInt(o, "quote_status", quote_status);
    putText(o, "quote_content", quote_content);
    putInt(o, "quote_type", quote_type);
}

void QuoteMeta::readQuoteFields(const QJsonObject& o)
{
    using namespace bodyjson;
    quote_fp = JsonRead::text(o, "quote_fp", bodyjson::kTextKinds).value_or(QString());
    quote_sender_uid = JsonRead::text(o, "quote_sender_uid", bodyjson::kTextKinds).value_or(QString());
    quote_sender_nick = JsonRead::text(o, "quote_sender_nick", bodyjson::kTextKinds).value_or(QString());
    quote_status = JsonRead::int32(o, "quote_status", bodyjson::kNumberTakes).value_or(0);
    quote_content = JsonRead::text(o, "quote_content", bodyjson::kTextKinds).value_or(QString());
    quote_type = JsonRead::int32(o, "quote_type", bodyjson::kNumberTakes).value_or(0);
}
