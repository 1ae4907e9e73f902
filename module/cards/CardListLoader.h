#pragma once
// How the my-cards page reads the card list and how a card's statement is
// asked for: the card records with their position, the card to show first,
// the date range of a statement period and the rows of a statement reply.
// Card numbers and tokens never reach a log line whole: a number shows its
// last four characters, a token its short hash. Pure functions; any thread.
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace cards {

struct CardListLoader {
    // The records of a card-list "data": each element copied with
    // "_original_id" (its "id") and "_index" (its position) added; a null
    // "data" is an empty list; none when "data" is no list.
    static std::optional<QList<QJsonObject>> cardRecords(const QJsonValue& data);
    // The position of the first card whose "id", as text, is the input's
    // "id" as text; 0 when none is.
    static int targetIndex(const QList<QJsonObject>& cards, const QJsonObject& input);
    // "_original_id", else "id", as text.
    static QString cardId(const QJsonObject& card);
    // The first 8 hex digits of SHA-256 over the token's UTF-8, or "null".
    static QString shortTokenHash(const QString& token);
    // "****" and the last four characters (the whole text when shorter).
    static QString maskedNumber(const QString& number);

    // The statement periods in the order of the period sheet; they are their own keys.
    static QStringList periods();
    static QString allPeriod();
    // The English label of a period.
    static QString periodLabelKey(const QString& period);
    struct DateRange {
        QString begin;
        QString end;
    };
    // Local dates ("yyyy-MM-dd") of now minus the period and of now; none
    // for the whole history and any unknown text.
    static std::optional<DateRange> dateRangeForFilter(const QString& period, const QDateTime& now);
    // The rows of a statement "data": the list itself, or the "list" of a map
    // (null or absent: none).
    static QList<QJsonObject> statementRows(const QJsonValue& data);
};

} // namespace cards
