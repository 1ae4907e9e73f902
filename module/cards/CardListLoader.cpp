#include "cards/CardListLoader.h"

#include "cards/CardPageParts.h"

#include <QCryptographicHash>
#include <QJsonArray>

namespace cards {
namespace {

// The period keys are the back end's Chinese names of the periods.
// text-check: allow (period keys, matched by value)
const QString kLast7 = QStringLiteral("最近7天");
// text-check: allow (period keys, matched by value)
const QString kLast30 = QStringLiteral("最近30天");
// text-check: allow (period keys, matched by value)
const QString kLast90 = QStringLiteral("最近90天");
// text-check: allow (period keys, matched by value)
const QString kAll = QStringLiteral("全部");

} // namespace

std::optional<QList<QJsonObject>> CardListLoader::cardRecords(const QJsonValue& data)
{
    if (data.isNull() || data.isUndefined())
        return QList<QJsonObject> {};
    if (!data.isArray())
        return std::nullopt;
    QList<QJsonObject> out;
    const QJsonArray list = data.toArray();
    for (int i = 0; i < list.size(); ++i) {
        QJsonObject card = list.at(i).toObject();
        card.insert(QStringLiteral("_original_id"), card.value(QLatin1String("id")));
        card.insert(QStringLiteral("_index"), i);
        out << card;
    }
    return out;
}

int CardListLoader::targetIndex(const QList<QJsonObject>& cards, const QJsonObject& input)
{
    const QString wanted = firstText(input, { "id" });
    for (int i = 0; i < cards.size(); ++i)
        if (firstText(cards.at(i), { "id" }) == wanted)
            return i;
    return 0;
}

QString CardListLoader::cardId(const QJsonObject& card)
{
    return firstText(card, { "_original_id", "id" });
}

QString CardListLoader::shortTokenHash(const QString& token)
{
    if (token.isEmpty())
        return QStringLiteral("null");
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
}

QString CardListLoader::maskedNumber(const QString& number)
{
    return number.size() <= 4 ? number : QStringLiteral("****") + number.right(4);
}

QStringList CardListLoader::periods()
{
    return { kLast7, kLast30, kLast90, kAll };
}

QString CardListLoader::allPeriod()
{
    return kAll;
}

QString CardListLoader::periodLabelKey(const QString& period)
{
    if (period == kLast7)
        return QStringLiteral("statement.last7");
    if (period == kLast30)
        return QStringLiteral("statement.last30");
    if (period == kLast90)
        return QStringLiteral("statement.last90");
    return QStringLiteral("statement.all");
}

std::optional<CardListLoader::DateRange> CardListLoader::dateRangeForFilter(const QString& period, const QDateTime& now)
{
    qint64 seconds = 0;
    if (period == kLast7)
        seconds = 604800;
    else if (period == kLast30)
        seconds = 2592000;
    else if (period == kLast90)
        seconds = 7776000;
    else
        return std::nullopt;
    const QDateTime local = now.toLocalTime();
    return DateRange { local.addSecs(-seconds).date().toString(QStringLiteral("yyyy-MM-dd")),
        local.date().toString(QStringLiteral("yyyy-MM-dd")) };
}

QList<QJsonObject> CardListLoader::statementRows(const QJsonValue& data)
{
    QJsonArray list;
    if (data.isArray())
        list = data.toArray();
    else if (data.isObject())
        list = data.toObject().value(QLatin1String("list")).toArray();
    QList<QJsonObject> rows;
    for (const QJsonValue& row : list)
        rows << row.toObject();
    return rows;
}

} // namespace cards
