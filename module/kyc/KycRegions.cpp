#include "kyc/KycRegions.h"

#include "finance/FinanceAmount.h"
#include "kyc/generated/calling_codes_json.h"
#include "os/JsonRead.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kyc {
namespace {

QList<Entry> entriesOf(const QJsonArray& array)
{
    QList<Entry> out;
    for (const QJsonValue& v : array) {
        if (v.isObject())
            out.append(v.toObject());
    }
    return out;
}

} // namespace

std::optional<QString> KycRegions::firstTextOf(const Entry& entry, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const QJsonValue v = entry.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull())
            return JsonRead::text(v, JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
                .value_or(QStringLiteral("0"));
    }
    return std::nullopt;
}

QString KycRegions::firstText(const Entry& entry, std::initializer_list<const char*> keys)
{
    return firstTextOf(entry, keys).value_or(QString());
}

QString KycRegions::getRegionCode(const std::optional<Entry>& country)
{
    return country ? firstText(*country, { "code", "region_short" }) : QString();
}

QString KycRegions::getRegionName(const std::optional<Entry>& country)
{
    return country ? firstText(*country, { "name", "region_hk", "region_en" }) : QString();
}

QString KycRegions::getAreaCode(const std::optional<Entry>& country)
{
    if (!country)
        return QStringLiteral("86");
    const QJsonValue own = country->value(QStringLiteral("region_code"));
    if (!own.isUndefined() && !own.isNull())
        return JsonRead::text(own, JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
            .value_or(QStringLiteral("0"));
    const QString fromTable = callingCode(getRegionCode(country));
    return fromTable.isEmpty() ? QStringLiteral("86") : fromTable;
}

QString KycRegions::callingCode(const QString& code)
{
    static const QJsonObject table = QJsonDocument::fromJson(QByteArray(kCallingCodesJson)).object();
    return table.value(code).toString();
}

QList<Entry> KycRegions::listOf(const QJsonObject& reply)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (data.isArray())
        return entriesOf(data.toArray());
    if (data.isObject())
        return entriesOf(data.toObject().value(QStringLiteral("data")).toArray());
    return {};
}

std::optional<QList<Entry>> KycRegions::provincesOf(const QJsonObject& reply)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (data.isObject() && data.toObject().contains(QStringLiteral("data")))
        return entriesOf(data.toObject().value(QStringLiteral("data")).toArray());
    if (data.isArray())
        return entriesOf(data.toArray());
    return std::nullopt;
}

QList<Entry> KycRegions::citiesOf(const Entry& province)
{
    return entriesOf(province.value(QStringLiteral("children")).toArray());
}

QString KycRegions::codeOrName(const Entry& entry)
{
    return firstText(entry, { "code", "name" });
}

std::optional<Entry> KycRegions::firstCountry(const QList<Entry>& countries, const QString& target)
{
    for (const QString& code : { target, QStringLiteral("CN") }) {
        for (const Entry& e : countries) {
            if (getRegionCode(e) == code)
                return e;
        }
    }
    if (countries.isEmpty())
        return std::nullopt;
    return countries.first();
}

Entry KycRegions::normaliseOccupation(const Entry& entry)
{
    Entry out = entry;
    for (const char* key : { "occupation_code", "occupationCode", "code" }) {
        const QJsonValue v = entry.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull()) {
            out.insert(QStringLiteral("occupationCode"), v);
            break;
        }
    }
    out.insert(QStringLiteral("name"), firstText(entry, { "description", "name", "occupationName" }));
    return out;
}

QString KycRegions::occupationCode(const std::optional<Entry>& occupation)
{
    return occupation ? firstText(*occupation, { "occupation_code", "occupationCode", "code" }) : QString();
}

QString KycRegions::occupationName(const std::optional<Entry>& occupation)
{
    return occupation ? firstText(*occupation, { "name", "occupationName", "description" }) : QString();
}

QList<Entry> KycRegions::filterOccupations(const QList<Entry>& occupations, const QString& query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return occupations;
    QList<Entry> out;
    for (const Entry& e : occupations) {
        const QString name = firstText(e, { "name", "description", "occupationName" }).toLower();
        if (name.contains(q) || occupationCode(e).toLower().contains(q))
            out.append(e);
    }
    return out;
}

} // namespace kyc
