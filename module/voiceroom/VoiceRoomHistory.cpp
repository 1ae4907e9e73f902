#include "VoiceRoomHistory.h"

#include "api/HostCall.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <algorithm>

namespace voiceroom {
namespace {

const QString kBgmTag = QStringLiteral("【VoiceRoom/BgmHistory】");
const QString kBgTag = QStringLiteral("【VoiceRoom/BgHistory】");

qint64 nowMs()
{
    return Clock::current().nowMs();
}

// The stored text as a list of objects: none when it is not an array.
std::optional<QJsonArray> storedArray(const QString& stored, QString* error)
{
    const QString trimmed = stored.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(trimmed.toUtf8(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        if (error)
            *error = parse.errorString();
        return std::nullopt;
    }
    if (!doc.isArray())
        return std::nullopt;
    return doc.array();
}

// A time field: the number made integer, none when absent; a value of
// another kind fails the read.
bool readTime(const QJsonObject& o, const char* key, std::optional<qint64>* out, QString* error)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isDouble()) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key));
        return false;
    }
    *out = qint64(v.toDouble());
    return true;
}

QString textOf(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

QString lastSegment(const QString& url)
{
    const QUrl parsed(url);
    if (!parsed.isValid())
        return url;
    const QStringList segments = parsed.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return segments.isEmpty() ? url : segments.last();
}

QString percentDecoded(const QString& text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

class HostPreferences : public VoiceRoomPreferences {
public:
    explicit HostPreferences(veneer::EngineContext* context)
        : channel_(context->messenger(), QStringLiteral("com.oru.chat/finance"))
    {
    }
    QCoro::Task<std::optional<QString>> read(QString key, QString* error) override
    {
        const QVariantMap args { { QStringLiteral("key"), key },
            { QStringLiteral("defaultValue"), QStringLiteral("[]") },
            { QStringLiteral("type"), QStringLiteral("string") } };
        const veneer::MethodResponse response
            = co_await shellapi::callHost(channel_, QStringLiteral("getPreference"), args);
        if (!response.isSuccess()) {
            *error = shellapi::describeFailure(response);
            co_return std::nullopt;
        }
        co_return response.value.isNull() ? QStringLiteral("[]") : response.value.toString();
    }
    QCoro::Task<QString> write(QString key, QString value) override
    {
        const QVariantMap args { { QStringLiteral("key"), key }, { QStringLiteral("value"), value },
            { QStringLiteral("type"), QStringLiteral("string") } };
        const veneer::MethodResponse response
            = co_await shellapi::callHost(channel_, QStringLiteral("savePreference"), args);
        co_return response.isSuccess() ? QString() : shellapi::describeFailure(response);
    }

private:
    veneer::MethodChannel channel_;
};

class MemoryPreferences : public VoiceRoomPreferences {
public:
    QCoro::Task<std::optional<QString>> read(QString key, QString*) override
    {
        co_return values_.value(key, QStringLiteral("[]"));
    }
    QCoro::Task<QString> write(QString key, QString value) override
    {
        values_.insert(key, value);
        co_return QString();
    }

private:
    QHash<QString, QString> values_;
};

template <typename T> std::shared_ptr<T> sharedService(const char* key)
{
    veneer::EngineContext* context = veneer::EngineContext::current();
    if (!context) {
        static const auto outside = std::make_shared<T>(VoiceRoomPreferences::inMemory());
        return outside;
    }
    if (auto existing = context->object(key))
        return std::static_pointer_cast<T>(existing);
    auto made = std::make_shared<T>(VoiceRoomPreferences::forEngine());
    context->setObject(key, made);
    return made;
}

} // namespace

std::shared_ptr<VoiceRoomPreferences> VoiceRoomPreferences::forEngine()
{
    veneer::EngineContext* context = veneer::EngineContext::current();
    if (!context)
        return inMemory();
    return std::make_shared<HostPreferences>(context);
}

std::shared_ptr<VoiceRoomPreferences> VoiceRoomPreferences::inMemory()
{
    return std::make_shared<MemoryPreferences>();
}

bool VoiceRoomBgmHistoryItem::hasRenamedDisplayName() const
{
    const QString name = displayName.trimmed();
    const QString file = originalFilename.trimmed();
    return !name.isEmpty() && !file.isEmpty() && name != file;
}

QString VoiceRoomBgmHistoryItem::effectiveDisplayName() const
{
    const QString name = displayName.trimmed();
    return name.isEmpty() ? fallbackName() : name;
}

QString VoiceRoomBgmHistoryItem::fallbackName() const
{
    QString name = originalFilename.trimmed();
    if (name.isEmpty())
        name = lastSegment(url.trimmed());
    if (name.isEmpty())
        name = shell::S().text(QStringLiteral("voiceroom.b.bgmUnnamed"));
    return percentDecoded(name);
}

VoiceRoomBgmHistoryItem VoiceRoomBgmHistoryItem::copyWith(
    const QString& name, qint64 usedAt, const std::optional<QString>& filename) const
{
    return { url, name, filename.value_or(originalFilename), createdAt, usedAt };
}

QJsonObject VoiceRoomBgmHistoryItem::toJson() const
{
    return { { QStringLiteral("url"), url }, { QStringLiteral("displayName"), displayName },
        { QStringLiteral("originalFilename"), originalFilename }, { QStringLiteral("createdAt"), double(createdAt) },
        { QStringLiteral("lastUsedAt"), double(lastUsedAt) } };
}

namespace bgmhistory {

QList<VoiceRoomBgmHistoryItem> decode(const QString& stored, qint64 now, QString* error)
{
    const std::optional<QJsonArray> array = storedArray(stored, error);
    if (!array)
        return {};
    QList<VoiceRoomBgmHistoryItem> items;
    for (const QJsonValue& value : *array) {
        if (!value.isObject())
            continue;
        const QJsonObject o = value.toObject();
        std::optional<qint64> created, used;
        if (!readTime(o, "createdAt", &created, error) || !readTime(o, "lastUsedAt", &used, error))
            return {};
        VoiceRoomBgmHistoryItem item;
        item.url = textOf(o.value(QLatin1String("url"))).trimmed();
        item.displayName = textOf(o.value(QLatin1String("displayName")));
        item.originalFilename = textOf(o.value(QLatin1String("originalFilename")));
        item.createdAt = created ? *created : used ? *used : now;
        item.lastUsedAt = used.value_or(item.createdAt);
        if (!item.url.isEmpty())
            items.append(item);
    }
    std::stable_sort(
        items.begin(), items.end(), [](const auto& a, const auto& b) { return a.lastUsedAt > b.lastUsedAt; });
    return items.mid(0, kMax);
}

QString encode(const QList<VoiceRoomBgmHistoryItem>& items)
{
    QJsonArray array;
    for (const VoiceRoomBgmHistoryItem& item : items)
        array.append(item.toJson());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString pickFirstNonEmpty(
    const std::optional<QString>& a, const std::optional<QString>& b, const std::optional<QString>& c)
{
    for (const std::optional<QString>* v : { &a, &b, &c })
        if (*v && !(*v)->trimmed().isEmpty())
            return (*v)->trimmed();
    return {};
}

QString deriveFilenameFromUrl(const QString& url)
{
    return percentDecoded(lastSegment(url).trimmed());
}

QList<VoiceRoomBgmHistoryItem> record(QList<VoiceRoomBgmHistoryItem> items, const QString& rawUrl,
    const std::optional<QString>& displayName, const std::optional<QString>& originalFilename, qint64 now)
{
    const QString url = rawUrl.trimmed();
    if (url.isEmpty())
        return items;
    QString file = pickFirstNonEmpty(originalFilename, displayName, deriveFilenameFromUrl(url));
    QString name = pickFirstNonEmpty(displayName, file);
    const auto at = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.url == url; });
    VoiceRoomBgmHistoryItem entry { url, name, file, now, now };
    if (at != items.end()) {
        const VoiceRoomBgmHistoryItem old = *at;
        items.erase(at);
        if (name.isEmpty())
            name = old.displayName;
        if (file.isEmpty())
            file = old.originalFilename;
        entry = old.copyWith(name, now, file);
    }
    items.prepend(entry);
    return items.mid(0, kMax);
}

bool rename(QList<VoiceRoomBgmHistoryItem>& items, const QString& rawUrl, const QString& name, qint64 now)
{
    const QString url = rawUrl.trimmed();
    const auto at = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.url == url; });
    if (url.isEmpty() || at == items.end())
        return false;
    *at = at->copyWith(name.trimmed(), now);
    std::stable_sort(
        items.begin(), items.end(), [](const auto& a, const auto& b) { return a.lastUsedAt > b.lastUsedAt; });
    return true;
}

QList<VoiceRoomBgmHistoryItem> remove(QList<VoiceRoomBgmHistoryItem> items, const QString& url)
{
    items.removeIf([trimmed = url.trimmed()](const auto& item) { return item.url == trimmed; });
    return items;
}

} // namespace bgmhistory

namespace bghistory {

QList<VoiceRoomBgHistoryItem> decode(const QString& stored, qint64 now, QString* error)
{
    const std::optional<QJsonArray> array = storedArray(stored, error);
    if (!array)
        return {};
    QList<VoiceRoomBgHistoryItem> items;
    for (const QJsonValue& value : *array) {
        if (!value.isObject())
            continue;
        const QJsonObject o = value.toObject();
        std::optional<qint64> created;
        if (!readTime(o, "createdAt", &created, error))
            return {};
        VoiceRoomBgHistoryItem item { textOf(o.value(QLatin1String("url"))).trimmed(), created.value_or(now) };
        if (!item.url.isEmpty())
            items.append(item);
    }
    std::stable_sort(
        items.begin(), items.end(), [](const auto& a, const auto& b) { return a.createdAt > b.createdAt; });
    return items;
}

QString encode(const QList<VoiceRoomBgHistoryItem>& items)
{
    QJsonArray array;
    for (const VoiceRoomBgHistoryItem& item : items)
        array.append(QJsonObject {
            { QStringLiteral("url"), item.url }, { QStringLiteral("createdAt"), double(item.createdAt) } });
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<VoiceRoomBgHistoryItem> record(QList<VoiceRoomBgHistoryItem> items, const QString& rawUrl, qint64 now)
{
    const QString url = rawUrl.trimmed();
    if (url.isEmpty())
        return items;
    items = remove(std::move(items), url);
    items.prepend({ url, now });
    return items.mid(0, kMax);
}

QList<VoiceRoomBgHistoryItem> remove(QList<VoiceRoomBgHistoryItem> items, const QString& url)
{
    items.removeIf([trimmed = url.trimmed()](const auto& item) { return item.url == trimmed; });
    return items;
}

} // namespace bghistory

VoiceRoomBgmHistoryService::VoiceRoomBgmHistoryService(std::shared_ptr<VoiceRoomPreferences> store)
    : store_(std::move(store))
{
}

std::shared_ptr<VoiceRoomBgmHistoryService> VoiceRoomBgmHistoryService::instance()
{
    return sharedService<VoiceRoomBgmHistoryService>("voiceroom.VoiceRoomBgmHistoryService");
}

QCoro::Task<QList<VoiceRoomBgmHistoryItem>> VoiceRoomBgmHistoryService::loadHistory()
{
    return load(store_);
}

QCoro::Task<QList<VoiceRoomBgmHistoryItem>> VoiceRoomBgmHistoryService::load(
    std::shared_ptr<VoiceRoomPreferences> store)
{
    QString error;
    const std::optional<QString> stored = co_await store->read(QString::fromLatin1(kKey), &error);
    QList<VoiceRoomBgmHistoryItem> items;
    if (stored)
        items = bgmhistory::decode(*stored, nowMs(), &error);
    if (!error.isEmpty())
        Log::warn(kBgmTag + QStringLiteral("load failed: ") + error);
    co_return items;
}

QCoro::Task<void> VoiceRoomBgmHistoryService::recordUrl(
    QString url, std::optional<QString> displayName, std::optional<QString> originalFilename)
{
    auto store = store_;
    if (url.trimmed().isEmpty())
        co_return;
    const QList<VoiceRoomBgmHistoryItem> items = co_await load(store);
    co_await _saveHistory(store, bgmhistory::record(items, url, displayName, originalFilename, nowMs()));
}

QCoro::Task<void> VoiceRoomBgmHistoryService::recordUploadedMedia(MeetingUploadedMedia media)
{
    const QString name = (media.filename.trimmed().isEmpty() ? media.displayName() : media.filename).trimmed();
    co_await recordUrl(media.url, name, name);
}

QCoro::Task<void> VoiceRoomBgmHistoryService::renameItem(QString url, QString displayName)
{
    auto store = store_;
    if (url.trimmed().isEmpty())
        co_return;
    QList<VoiceRoomBgmHistoryItem> items = co_await load(store);
    if (bgmhistory::rename(items, url, displayName, nowMs()))
        co_await _saveHistory(store, items);
}

QCoro::Task<void> VoiceRoomBgmHistoryService::deleteItem(QString url)
{
    auto store = store_;
    if (url.trimmed().isEmpty())
        co_return;
    const QList<VoiceRoomBgmHistoryItem> items = co_await load(store);
    co_await _saveHistory(store, bgmhistory::remove(items, url));
}

QCoro::Task<void> VoiceRoomBgmHistoryService::_saveHistory(
    std::shared_ptr<VoiceRoomPreferences> store, QList<VoiceRoomBgmHistoryItem> items)
{
    const QString error = co_await store->write(QString::fromLatin1(kKey), bgmhistory::encode(items));
    if (!error.isEmpty())
        Log::warn(kBgmTag + QStringLiteral("save failed: ") + error);
}

VoiceRoomBgHistoryService::VoiceRoomBgHistoryService(std::shared_ptr<VoiceRoomPreferences> store)
    : store_(std::move(store))
{
}

std::shared_ptr<VoiceRoomBgHistoryService> VoiceRoomBgHistoryService::instance()
{
    return sharedService<VoiceRoomBgHistoryService>("voiceroom.VoiceRoomBgHistoryService");
}

QCoro::Task<QList<VoiceRoomBgHistoryItem>> VoiceRoomBgHistoryService::loadHistory()
{
    return load(store_);
}

QCoro::Task<QList<VoiceRoomBgHistoryItem>> VoiceRoomBgHistoryService::load(std::shared_ptr<VoiceRoomPreferences> store)
{
    QString error;
    const std::optional<QString> stored = co_await store->read(QString::fromLatin1(kKey), &error);
    QList<VoiceRoomBgHistoryItem> items;
    if (stored)
        items = bghistory::decode(*stored, nowMs(), &error);
    if (!error.isEmpty())
        Log::warn(kBgTag + QStringLiteral("load failed: ") + error);
    co_return items;
}

QCoro::Task<void> VoiceRoomBgHistoryService::recordUrl(QString url)
{
    auto store = store_;
    if (url.trimmed().isEmpty())
        co_return;
    const QList<VoiceRoomBgHistoryItem> items = co_await load(store);
    co_await _save(store, bghistory::record(items, url, nowMs()));
}

QCoro::Task<void> VoiceRoomBgHistoryService::deleteItem(QString url)
{
    auto store = store_;
    if (url.trimmed().isEmpty())
        co_return;
    const QList<VoiceRoomBgHistoryItem> items = co_await load(store);
    co_await _save(store, bghistory::remove(items, url));
}

QCoro::Task<void> VoiceRoomBgHistoryService::_save(
    std::shared_ptr<VoiceRoomPreferences> store, QList<VoiceRoomBgHistoryItem> items)
{
    const QString error = co_await store->write(QString::fromLatin1(kKey), bghistory::encode(items));
    if (!error.isEmpty())
        Log::warn(kBgTag + QStringLiteral("save failed: ") + error);
}

} // namespace voiceroom
