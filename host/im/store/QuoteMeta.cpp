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
    quote_fp = readText(o, "quote_fp");
    quote_sender_uid = readText(o, "quote_sender_uid");
    quote_sender_nick = readText(o, "quote_sender_nick");
    quote_status = readInt32(o, "quote_status", 0);
    quote_content = readText(o, "quote_content");
    quote_type = readInt32(o, "quote_type", 0);
}
