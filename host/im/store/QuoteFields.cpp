#include "im/store/QuoteFields.h"

#include "im/store/MyDataBase.h"
#include "im/store/QuoteMeta.h"
#include "im/store/SqliteResultSet.h"

QStringList QuoteFields::quoteColumns()
{
    return {QLatin1String(COLUMN_QUOTE_FP),      QLatin1String(COLUMN_QUOTE_SENDER_UID),
            QLatin1String(COLUMN_QUOTE_SENDER_NICK), QLatin1String(COLUMN_QUOTE_STATUS),
            QLatin1String(COLUMN_QUOTE_CONTENT), QLatin1String(COLUMN_QUOTE_TYPE)};
}

QVariantList QuoteFields::quoteValues(const QuoteMeta& q)
{
    return {MyDataBase::nullSafe(q.quote_fp), MyDataBase::nullSafe(q.quote_sender_uid),
            MyDataBase::nullSafe(q.quote_sender_nick), q.quote_status,
            MyDataBase::nullSafe(q.quote_content), q.quote_type};
}

void QuoteFields::readQuote(const SqliteResultSet& rs, int c, QuoteMeta& into)
{
    into.quote_fp = rs.stringForColumn(c);
    into.quote_sender_uid = rs.stringForColumn(c + 1);
    into.quote_sender_nick = rs.stringForColumn(c + 2);
    into.quote_status = int(rs.intOrDefault(c + 3, 0));
    into.quote_content = rs.stringForColumn(c + 4);
    into.quote_type = int(rs.intOrDefault(c + 5, 0));
}
