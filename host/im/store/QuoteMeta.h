#pragma once
// The quote a message carries: the six quote keys of every chat-message body,
// passed unchanged from the wire into the message model and the table rows.
#include <QJsonObject>
#include <QString>

class QuoteMeta {
public:
    QString quote_fp; // group: the quoted message's parent fingerprint
    QString quote_sender_uid;
    QString quote_sender_nick;
    int quote_status = 0; // 1 once the quoted message was revoked
    QString quote_content;
    int quote_type = 0;

    // Copies all six fields; a missing record changes nothing.
    void setQuoteMeta(const QuoteMeta* quote);
    void setQuoteMeta(const QuoteMeta& quote) { setQuoteMeta(&quote); }
    // The quote part alone (slices a derived record).
    QuoteMeta quoteMeta() const { return *this; }

    void writeQuoteFields(QJsonObject& object) const;
    void readQuoteFields(const QJsonObject& object);
};
