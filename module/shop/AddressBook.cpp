#include "AddressBook.h"

#include "ShopJson.h"
#include "os/JsonRead.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

namespace shop {

void AddressBook::applyList(const shellapi::ApiReply& reply)
{
    loading = false;
    failed = true;
    if (!reply.ok) {
        Log::info(QStringLiteral("加载地址列表失败: ") + reply.error);
        return;
    }
    try {
        if (const auto list = Address::fromListReply(reply.body)) {
            shown = *list;
            failed = false;
        }
    } catch (const ShopJson::TypeError& error) {
        Log::info(QStringLiteral("加载地址列表失败: ") + QString::fromUtf8(error.what()));
    }
}

void AddressBook::remove(const QString& id)
{
    shown.removeIf([&id](const Address& a) { return a.id == id; });
}

QJsonObject AddressBook::defaultFields(const Address& a)
{
    QJsonObject fields { { "id", a.id }, { "contactName", a.contactName }, { "phone", a.phone } };
    const auto region = [&fields](const char* key, const std::optional<qint64>& id) {
        if (id)
            fields.insert(QLatin1String(key), *id);
    };
    region("pingkuProvinceId", a.pingkuProvinceId);
    region("pingkuCityId", a.pingkuCityId);
    region("pingkuDistrictId", a.pingkuDistrictId);
    fields.insert("province", a.province);
    fields.insert("city", a.city);
    fields.insert("district", a.district);
    fields.insert("address", a.address);
    fields.insert("default", true);
    return fields;
}

QString AddressBook::deleteQuestion(const Address& address)
{
    return shell::S().text(QStringLiteral("shop.address.deleteConfirmStart")) + address.contactName
        + shell::S().text(QStringLiteral("shop.address.deleteConfirmEnd"));
}

QString AddressBook::refusalText(const QJsonObject& reply, const QString& fallback)
{
    const QJsonValue msg = reply.value(QStringLiteral("msg"));
    if (msg.isUndefined() || msg.isNull())
        return fallback;
    return JsonRead::text(msg).value_or(QString());
}

} // namespace shop
