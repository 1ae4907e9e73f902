#include "app/VeneerPreferences.h"

#include "app/VeneerMethodTable.h"
#include "os/Log.h"
#include "os/UserDefaults.h"

QString VeneerPreferences::text(const QVariantMap& args, const QString& name)
{
    const QVariant value = args.value(name);
    if (value.typeId() != QMetaType::QString)
        return {};
    const QString s = value.toString();
    return s.isEmpty() ? QString() : s;
}

bool VeneerPreferences::save(const QVariantMap& args, const QString& logTag)
{
    const QString key = text(args, QStringLiteral("key"));
    if (key.isEmpty()) {
        Log::warn(logTag + QStringLiteral("savePreference 缺少 key"));
        return false;
    }
    const QVariant value = args.value(QStringLiteral("value"));
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject(userDefaultsKey(key), value);
    const bool ok = defaults.synchronize();
    // Texts (a saved login address among them) appear by their length; flags and numbers as they are.
    const QString shown = value.typeId() == QMetaType::QString ? Log::redact(value.toString()) : value.toString();
    Log::info(logTag
        + QStringLiteral("savePreference key=%1 value=%2 ok=%3")
            .arg(key, shown, ok ? QStringLiteral("1") : QStringLiteral("0")));
    return ok;
}

QVariant VeneerPreferences::get(const QVariantMap& args, const QString& logTag)
{
    const QVariant fallback = args.value(QStringLiteral("defaultValue"));
    const QString key = text(args, QStringLiteral("key"));
    if (key.isEmpty())
        return fallback;
    const QVariant stored = UserDefaults::standard().objectForKey(userDefaultsKey(key));
    if (!stored.isValid()) {
        Log::debug(logTag + QStringLiteral("getPreference key=%1 未存储，返回默认值").arg(key));
        return fallback;
    }
    return stored;
}

void VeneerPreferences::serve(
    VeneerMethodTable& table, const QString& logTag, std::function<void(const QVariantMap& args)> afterSave)
{
    table.add(
        QStringLiteral("savePreference"), [logTag, afterSave](const QVariantMap& args, veneer::MethodReply& reply) {
            const bool ok = save(args, logTag);
            if (afterSave)
                afterSave(args);
            reply.success(ok);
        });
    table.add(QStringLiteral("getPreference"),
        [logTag](const QVariantMap& args, veneer::MethodReply& reply) { reply.success(get(args, logTag)); });
}
