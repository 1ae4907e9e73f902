#include "kyc/GlobalRemitRecords.h"

#include "finance/FinanceAmount.h"
#include "finance/FinanceCalls.h"
#include "kit/Palette.h"
#include "kyc/KycRegions.h"
#include "kyc/generated/remit_records_json.h"
#include "shell/AppStrings.h"
#include "shell/LanguageService.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace kyc {
namespace {

const QJsonObject& table()
{
    static const QJsonObject t = QJsonDocument::fromJson(QByteArray(kRemitRecordsJson)).object();
    return t;
}

// A text of the records' entries in the module's string table.
QString recordText(const QString& language, const QString& key)
{
    return shell::AppStrings::in(language).text(QStringLiteral("remitRecords.") + key);
}

const QColor kGrey(palette::slate46);

QList<std::pair<QString, QColor>> coloured(const QString& language, const QString& list)
{
    QList<std::pair<QString, QColor>> out;
    const QJsonArray entries = table().value(list).toArray();
    for (int i = 0; i < entries.size(); ++i)
        out.append({ recordText(language, QStringLiteral("%1.%2").arg(list).arg(i)),
            QColor(entries.at(i).toObject().value(QStringLiteral("color")).toString()) });
    return out;
}

std::optional<QList<QJsonObject>> rowsOf(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<QJsonObject> rows;
    for (const QJsonValue& row : value.toArray())
        rows.append(row.toObject());
    return rows;
}

bool isLoaded(const QJsonObject& reply)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    return finance::isSuccess(reply) && !data.isUndefined() && !data.isNull();
}

} // namespace

QString RemitRecordText::get(const QString& language, const QString& key, const QString& value)
{
    QString text = recordText(language, key);
    text.replace(QStringLiteral("{max}"), value);
    return text;
}

QString RemitRecordText::status(const QString& language, const QString& status, bool detail)
{
    const QJsonValue entry = table().value(QStringLiteral("orderStatuses")).toObject().value(status.toLower());
    if (!entry.isObject())
        return status;
    return recordText(language,
        QStringLiteral("order.%1.%2")
            .arg(status.toLower(), detail ? QStringLiteral("detail") : QStringLiteral("history")));
}

QColor RemitRecordText::statusColor(const QString& status)
{
    const QJsonValue entry = table().value(QStringLiteral("orderStatuses")).toObject().value(status.toLower());
    return entry.isObject() ? QColor(entry.toObject().value(QStringLiteral("color")).toString()) : kGrey;
}

QString RemitRecordText::compliance(const QString& language, const QString& status)
{
    const QJsonValue entry = table().value(QStringLiteral("complianceStatuses")).toObject().value(status.toLower());
    return entry.isObject() ? recordText(language, QStringLiteral("compliance.") + status.toLower()) : status;
}

QColor RemitRecordText::complianceColor(const QString& status)
{
    const QJsonValue entry = table().value(QStringLiteral("complianceStatuses")).toObject().value(status.toLower());
    return entry.isObject() ? QColor(entry.toObject().value(QStringLiteral("color")).toString()) : kGrey;
}

QList<std::pair<QString, QColor>> RemitRecordText::reviewBadges(const QString& language)
{
    return coloured(language, QStringLiteral("reviewBadges"));
}

QList<QJsonObject> RemitRecordText::documentKinds()
{
    return rowsOf(table().value(QStringLiteral("documentKinds"))).value_or(QList<QJsonObject>());
}

QString RemitRecordText::documentText(const QJsonObject& kind, const QString& base, const QString& language)
{
    const QString texts = kind.value(QStringLiteral("texts")).toString();
    if (texts.isEmpty())
        return {};
    const bool own
        = language == QLatin1String("ja") || language == QLatin1String("ko") || language == QLatin1String("zh");
    return shell::AppStrings::in(own ? language : QStringLiteral("en")).text(texts + QLatin1Char('.') + base);
}

QString RemitOrder::amountReceived(const QJsonObject& order)
{
    return KycRegions::firstTextOf(order, { "transfer_amount", "amount" }).value_or(QStringLiteral("0"));
}

QString RemitOrder::payoutCurrency(const QJsonObject& order, bool detail)
{
    return KycRegions::firstTextOf(order, { "payout_currency", "currency" })
        .value_or(detail ? QStringLiteral("USD") : QString());
}

QString RemitOrder::amountPaid(const QJsonObject& order)
{
    return KycRegions::firstTextOf(order, { "send_amount" }).value_or(QStringLiteral("0"));
}

QString RemitOrder::headlineAmount(const QJsonObject& order)
{
    return KycRegions::firstTextOf(order, { "send_amount", "actual_amount" }).value_or(amountReceived(order));
}

QString RemitOrder::receiver(const QJsonObject& order, bool detail)
{
    QString name;
    if (order.contains(QStringLiteral("receiver_name"))) {
        name = KycRegions::firstTextOf(order, { "receiver_name" }).value_or(QString());
    } else {
        name = (KycRegions::firstTextOf(order, { "receiver_first_name" }).value_or(QString()) + QLatin1Char(' ')
            + KycRegions::firstTextOf(order, { "receiver_last_name" }).value_or(QString()))
                   .trimmed();
    }
    if (!name.isEmpty())
        return name;
    return detail ? QStringLiteral("-") : QStringLiteral("Unknown");
}

QString RemitOrder::status(const QJsonObject& order)
{
    return KycRegions::firstTextOf(order, { "status" }).value_or(QString());
}

QString RemitOrder::createdAt(const QJsonObject& order)
{
    return KycRegions::firstTextOf(order, { "create_time", "created_at" }).value_or(QString());
}

QString RemitOrder::rowOrderNo(const QJsonObject& order)
{
    return KycRegions::firstTextOf(order, { "order_no", "merchant_order_no" }).value_or(QString());
}

QString RemitOrder::shownOrderNo(const QJsonObject& order, const QString& fallback)
{
    return KycRegions::firstTextOf(order, { "merchant_order_no", "order_no" }).value_or(fallback);
}

QString RemitOrder::exchangeRate(const QJsonObject& order)
{
    return KycRegions::firstTextOf(order, { "exchange_rate", "rate" }).value_or(QStringLiteral("1.00"));
}

QString RemitOrder::fee(const QJsonObject& order)
{
    return KycRegions::firstTextOf(order, { "fee_amount", "fee" }).value_or(QStringLiteral("0"));
}

QString RemitOrder::account(const QJsonObject& order)
{
    return KycRegions::firstTextOf(order, { "receiver_bank_account_number" }).value_or(QString());
}

QString RemitOrder::formatDateTime(const QString& text, const QString& empty)
{
    if (text.isEmpty())
        return empty;
    QString iso = text.trimmed();
    // A blank between date and time is as good as the "T".
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    const QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return text;
    const QDate d = parsed.date();
    const QTime t = parsed.time();
    return QStringLiteral("%1.%2.%3 %4:%5:%6")
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString RemitOrder::maskAccount(const QString& account)
{
    if (account.isEmpty())
        return QStringLiteral("-");
    const qsizetype length = account.size();
    if (length <= 8)
        return account;
    const qsizetype k = (length - 4) / 2;
    return QString(k, QLatin1Char('*')) + QLatin1Char(' ') + account.mid(k, 4) + QLatin1Char(' ') + account.right(4);
}

QString RemitOrder::complianceStatus(const QJsonObject& compliance)
{
    return KycRegions::firstTextOf(compliance, { "status" }).value_or(QStringLiteral("pending"));
}

void RemitHistoryList::applyFirstPage(const QJsonObject& reply)
{
    if (!isLoaded(reply))
        return;
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (auto rows = rowsOf(data)) {
        transactions = *rows;
    } else if (auto listed = rowsOf(data.toObject().value(QStringLiteral("list")))) {
        transactions = *listed;
        hasMore = listed->size() >= kPageSize;
    }
    currentPage = 1;
}

void RemitHistoryList::applyNextPage(const QJsonObject& reply)
{
    if (!isLoaded(reply))
        return;
    const QJsonValue data = reply.value(QStringLiteral("data"));
    std::optional<QList<QJsonObject>> rows = rowsOf(data);
    if (!rows)
        rows = rowsOf(data.toObject().value(QStringLiteral("list")));
    if (!rows || rows->isEmpty()) {
        hasMore = false;
        return;
    }
    transactions.append(*rows);
    ++currentPage;
    hasMore = rows->size() >= kPageSize;
}

} // namespace kyc
