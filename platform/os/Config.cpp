#include "Config.h"

#include "Log.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

namespace {
void flatten(const QJsonObject& obj, const QString& prefix, QVariantMap& out)
{
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const QString key = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key();
        if (it.value().isObject())
            flatten(it.value().toObject(), key, out);
        else
            out.insert(key, it.value().toVariant());
    }
}

QVariantMap readJson(const QString& path, bool required)
{
    QVariantMap out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (required)
            Log::error(QStringLiteral("[Config] cannot read %1").arg(path));
        return out;
    }
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject()) {
        Log::error(QStringLiteral("[Config] %1 is not a JSON object: %2").arg(path, error.errorString()));
        return out;
    }
    flatten(doc.object(), {}, out);
    return out;
}
}

Config& Config::instance()
{
    static Config c;
    return c;
}

Config::Config()
{
    reload();
}

void Config::reload()
{
    QVariantMap values = readJson(QStringLiteral(":/tolvana/config-defaults.json"), true);
    const QString overridePath = qEnvironmentVariable("TOLVANA_CONFIG");
    if (!overridePath.isEmpty()) {
        const QVariantMap overrides = readJson(overridePath, true);
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            values.insert(it.key(), it.value());
    }
    QMutexLocker lock(&mutex_);
    values_ = values;
}

void Config::set(const QString& key, const QVariant& value)
{
    QMutexLocker lock(&mutex_);
    values_.insert(key, value);
}

QVariant Config::value(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    return values_.value(key);
}

bool Config::contains(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    return values_.contains(key);
}

QString Config::string(const QString& key, const QString& fallback) const
{
    const QVariant v = value(key);
    return v.isValid() ? v.toString() : fallback;
}

qint64 Config::integer(const QString& key, qint64 fallback) const
{
    bool ok = false;
    const qint64 n = value(key).toLongLong(&ok);
    return ok ? n : fallback;
}

double Config::real(const QString& key, double fallback) const
{
    bool ok = false;
    const double n = value(key).toDouble(&ok);
    return ok ? n : fallback;
}

bool Config::boolean(const QString& key, bool fallback) const
{
    const QVariant v = value(key);
    return v.isValid() ? v.toBool() : fallback;
}
