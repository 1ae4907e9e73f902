#pragma once
// The quote columns both message tables share, and the reading and binding of
// a message's quote in their column order.
#include "im/store/TableRoot.h"

class QuoteMeta;
class SqliteResultSet;

class QuoteFields : public TableRoot {
public:
    static constexpr const char* COLUMN_QUOTE_FP = "quote_fp";
    static constexpr const char* COLUMN_QUOTE_SENDER_UID = "quote_sender_uid";
    static constexpr const char* COLUMN_QUOTE_SENDER_NICK = "quote_sender_nick";
    static constexpr const char* COLUMN_QUOTE_STATUS = "quote_status";
    static constexpr const char* COLUMN_QUOTE_CONTENT = "quote_content";
    static constexpr const char* COLUMN_QUOTE_TYPE = "quote_type";

    // The six columns in table order.
    static QStringList quoteColumns();

protected:
    // The six values to bind, in column order; missing texts become NULL.
    static QVariantList quoteValues(const QuoteMeta& quote);
    // Reads the six quote columns starting at firstColumn; NULL numbers read 0.
    static void readQuote(const SqliteResultSet& rs, int firstColumn, QuoteMeta& into);
};
