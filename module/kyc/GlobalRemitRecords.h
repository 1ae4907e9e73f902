#pragma once
// The remittance history, detail and compliance pages' decisions, without
// widgets: what an order row or an order detail shows (each value from the
// first key present, else its fallback), the order and compliance statuses
// with their texts and colours, the date and time form, the masked account,
// and the history list's paging. Texts in four languages are the module's
// string table entries under "remitRecords." (shell/data/app-strings.json),
// picked by the page's language code; data/remit-records.json keeps the
// colours and the document kinds with the key prefix of their texts.
#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace kyc {

struct RemitRecordText {
    // A page text (the module's string table, "remitRecords."); "{max}" filled in with `value`.
    static QString get(const QString& language, const QString& key, const QString& value = {});
    // An order status as the history row (detail false) or the detail page
    // shows it; a status outside the table as it came.
    static QString status(const QString& language, const QString& status, bool detail);
    static QColor statusColor(const QString& status);
    static QString compliance(const QString& language, const QString& status);
    static QColor complianceColor(const QString& status);
    // The review badges of the detail page.
    static QList<std::pair<QString, QColor>> reviewBadges(const QString& language);
    // The four document kinds ({"id", "texts"}, "texts" the key prefix of
    // their title and description in the string table), in their order.
    static QList<QJsonObject> documentKinds();
    // "title" or "desc" of a kind: the "ja", "ko" or "zh" text for exactly
    // those codes, English for any other.
    static QString documentText(const QJsonObject& kind, const QString& base, const QString& language);
};

struct RemitOrder {
    static QString amountReceived(const QJsonObject& order);
    // "" on a history row, "USD" on the detail page when neither key is there.
    static QString payoutCurrency(const QJsonObject& order, bool detail);
    static QString amountPaid(const QJsonObject& order);
    static QString headlineAmount(const QJsonObject& order);
    // "receiver_name" when present (even empty), else first and last name;
    // "Unknown" on a row and "-" on the detail page when that is empty.
    static QString receiver(const QJsonObject& order, bool detail);
    static QString status(const QJsonObject& order);
    static QString createdAt(const QJsonObject& order);
    static QString rowOrderNo(const QJsonObject& order);
    static QString shownOrderNo(const QJsonObject& order, const QString& fallback);
    static QString exchangeRate(const QJsonObject& order);
    static QString fee(const QJsonObject& order);
    static QString account(const QJsonObject& order);

    // "2024.01.02 03:04:05" of an ISO-8601 text, in the fields as written
    // (no time-zone change); other text unchanged; empty gives `empty`.
    static QString formatDateTime(const QString& text, const QString& empty);
    // Long accounts keep their middle and last four characters visible.
    static QString maskAccount(const QString& account);
    // The compliance record's status, "pending" when absent.
    static QString complianceStatus(const QJsonObject& compliance);
};

// The history list: rows in server order, the last page loaded and whether
// another may follow. Replies with another "code" or without "data" change nothing.
class RemitHistoryList {
public:
    QList<QJsonObject> transactions;
    int currentPage = 1;
    bool hasMore = true;
    bool isLoadingMore = false;

    void applyFirstPage(const QJsonObject& reply);
    // A next page is asked for only when none is running and more may come.
    bool wantsNextPage() const { return !isLoadingMore && hasMore; }
    void applyNextPage(const QJsonObject& reply);

    static constexpr int kPageSize = 20;
};

} // namespace kyc
