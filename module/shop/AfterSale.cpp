#include "AfterSale.h"

#include "OrderDetail.h"
#include "ShopJson.h"
#include "os/JsonRead.h"
#include "shell/AppStrings.h"

#include <QDateTime>
#include <QRegularExpression>

namespace shop {

int AfterSale::_findLatestRefundIndex(const QJsonArray& records)
{
    int latest = -1;
    qint64 best = 0;
    for (int i = 0; i < records.size(); ++i) {
        const qint64 at = _parseTimestampToMillis(records[i].toObject().value(QStringLiteral("createTime")));
        if (latest < 0 || at > best) {
            latest = i;
            best = at;
        }
    }
    return latest;
}

qint64 AfterSale::_parseTimestampToMillis(const QJsonValue& value)
{
    return JsonRead::int64(value, JsonRead::NumericText).value_or(0);
}

QString AfterSale::_formatTimestamp(const QJsonValue& value)
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    if (const auto ms = JsonRead::int64(value, JsonRead::NumericText))
        return QDateTime::fromMSecsSinceEpoch(*ms).toLocalTime().toString(format);
    if (value.isString() && !value.toString().trimmed().isEmpty()) {
        const QString text = value.toString().trimmed();
        QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!parsed.isValid())
            parsed = QDateTime::fromString(text, format);
        return parsed.isValid() ? parsed.toLocalTime().toString(format) : QString();
    }
    return {};
}

QStringList AfterSale::_parseImageUrls(const QJsonValue& value)
{
    const QString text = value.isString() ? value.toString() : QString();
    // text-check: allow (a pattern of separators, not a text)
    static const QRegularExpression separators(QStringLiteral("[,，\\s]+"));
    QStringList out;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty())
            out.append(part.trimmed());
    }
    return out;
}

std::optional<QJsonObject> AfterSale::_parseRefundExpressInfo(const QJsonValue& value)
{
    return OrderDetail::_parseExpressInfo(value);
}

QString AfterSale::contactText(const QJsonObject& record)
{
    return shell::S().text(QStringLiteral("shop.afterSale.contact"))
        + JsonRead::text(record, "refundContactName").value_or(QString())
        + shell::S().text(QStringLiteral("shop.afterSale.contactPhone"))
        + JsonRead::text(record, "refundPhone").value_or(QString())
        + shell::S().text(QStringLiteral("shop.afterSale.contactAddress"))
        + JsonRead::text(record, "refundAddress").value_or(QString());
}

QStringList AfterSale::pickedPaths(const QVariant& answer)
{
    QStringList out;
    if (!answer.isValid() || answer.isNull())
        return out;
    if (answer.typeId() == QMetaType::QVariantList || answer.typeId() == QMetaType::QStringList) {
        for (const QVariant& v : answer.toList()) {
            const QString path = v.isNull() ? QString() : v.toString().trimmed();
            if (!path.isEmpty())
                out.append(path);
        }
        return out;
    }
    const QString path = answer.toString().trimmed();
    if (!path.isEmpty())
        out.append(path);
    return out;
}

QString AfterSale::failureText(const QString& message, const QString& fallback)
{
    QString text = message;
    const int at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    return text.trimmed().isEmpty() ? fallback : text;
}

AfterSale::Upload AfterSale::uploadedUrl(const shellapi::ApiReply& reply)
{
    if (!reply.ok)
        return { {}, reply.error };
    const QJsonValue code = reply.body.value(QStringLiteral("code"));
    if (!code.isDouble() || code.toDouble() != 0) {
        const QString msg = reply.body.value(QStringLiteral("msg")).toString();
        return { {}, msg.isEmpty() ? shell::S().text(QStringLiteral("shop.afterSale.uploadFailed")) : msg };
    }
    const QJsonValue data = reply.body.value(QStringLiteral("data"));
    if (data.isString() && !data.toString().isEmpty())
        return { data.toString(), {} };
    if (data.isObject()) {
        for (const char* key : { "url", "fileUrl", "path" }) {
            const QString url = JsonRead::text(data.toObject(), key).value_or(QString());
            if (!url.isEmpty())
                return { url, {} };
        }
    }
    return { {}, shell::S().text(QStringLiteral("shop.afterSale.uploadNoUrl")) };
}

std::optional<QJsonObject> AfterSale::Form::submit()
{
    const QString trimmed = reason.trimmed();
    if (!refundType || trimmed.isEmpty()) {
        formError = shell::S().text(QStringLiteral("shop.afterSale.typeAndReasonMissing"));
        return std::nullopt;
    }
    QJsonObject result { { QStringLiteral("reason"), trimmed }, { QStringLiteral("type"), *refundType } };
    QJsonArray images;
    for (const Slot& slot : imageSlots) {
        if (!slot.url.isEmpty())
            images.append(slot.url);
    }
    if (!images.isEmpty())
        result.insert(QStringLiteral("images"), images);
    return result;
}

QJsonObject AfterSale::applyBody(const QString& orderSubId, const QJsonObject& application)
{
    QJsonObject body = application;
    body.insert(QStringLiteral("orderSubId"), orderSubId);
    return body;
}

AfterSale::Waybill AfterSale::prefill(const QJsonArray& records, const std::optional<QJsonObject>& returnInfo)
{
    const QJsonObject info = returnInfo.value_or(QJsonObject());
    const QJsonObject first = records.isEmpty() ? QJsonObject() : records.first().toObject();
    const auto either = [&](const char* own, const char* record) {
        const QString value = JsonRead::text(info, own).value_or(QString());
        return value.isEmpty() ? JsonRead::text(first, record).value_or(QString()) : value;
    };
    return { JsonRead::text(info, "expressCompany").value_or(QString()),
        JsonRead::text(info, "expressNumber").value_or(QString()), either("contactName", "refundContactName"),
        either("phone", "refundPhone"), either("address", "refundAddress") };
}

std::optional<QJsonObject> AfterSale::waybillBody(const QString& orderSubId, const Waybill& form)
{
    const QString company = form.expressCompany.trimmed();
    const QString number = form.expressNumber.trimmed();
    if (company.isEmpty() || number.isEmpty())
        return std::nullopt;
    QJsonObject body { { QStringLiteral("orderSubId"), orderSubId }, { QStringLiteral("expressCompany"), company },
        { QStringLiteral("expressNumber"), number } };
    const auto put = [&body](const char* key, const QString& value) {
        if (!value.trimmed().isEmpty())
            body.insert(QLatin1String(key), value.trimmed());
    };
    put("contactName", form.contactName);
    put("phone", form.phone);
    put("address", form.address);
    return body;
}

} // namespace shop
