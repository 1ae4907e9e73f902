#include "wallet/utils/SpUtil.h"

#include "base/Common.h"
#include "os/Paths.h"
#include "os/UserDefaults.h"
#include "veneer/EngineContext.h"
#include "wallet/core/WalletCoreError.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

namespace {

std::atomic<int> loads { 0 };

// The engine's slot: the published store, and the load in flight.
struct SpUtilSlot {
    std::shared_ptr<SpUtil> instance;
    std::optional<QFuture<std::shared_ptr<SpUtil>>> loading;
};

veneer::EngineContext& engineOr(veneer::EngineContext* engine)
{
    if (!engine)
        engine = veneer::EngineContext::current();
    if (!engine)
        throw WalletCoreError(QStringLiteral("wallet preferences used outside an engine"));
    return *engine;
}

SpUtilSlot& slot(veneer::EngineContext& engine)
{
    return engine.singleton<SpUtilSlot>("wallet.spUtil");
}

} // namespace

SpUtil::SpUtil(QString filePath)
    : store_(std::make_unique<UserDefaults>(std::move(filePath)))
{
    ++loads;
}

SpUtil::~SpUtil() = default;

QString SpUtil::defaultPath()
{
    return Paths::preferences() + QStringLiteral("/wallet.defaults");
}

int SpUtil::loadCount()
{
    return loads;
}

QCoro::Task<SpUtil*> SpUtil::getInstance(veneer::EngineContext* engine)
{
    veneer::EngineContext& context = engineOr(engine);
    SpUtilSlot& s = slot(context);
    if (s.instance)
        co_return s.instance.get();
    if (!s.loading) {
        const QString path = defaultPath();
        s.loading = QtConcurrent::run([path] { return std::make_shared<SpUtil>(path); });
    }
    const std::weak_ptr<veneer::EngineContext> weak = context.weak_from_this();
    QFuture<std::shared_ptr<SpUtil>> loading = *s.loading;
    const std::shared_ptr<SpUtil> made = co_await loading;
    // Published into the engine it was asked for, if that engine still runs.
    const auto alive = weak.lock();
    if (!alive)
        throw WalletCoreError(QStringLiteral("the engine ended while its wallet preferences loaded"));
    SpUtilSlot& after = slot(*alive);
    if (!after.instance)
        after.instance = made;
    after.loading.reset();
    co_return after.instance.get();
}

SpUtil* SpUtil::loaded(veneer::EngineContext* engine)
{
    if (!engine)
        engine = veneer::EngineContext::current();
    return engine ? slot(*engine).instance.get() : nullptr;
}

QString SpUtil::getString(const QString& key) const
{
    const QString v = store_->stringForKey(key);
    return v.isNull() ? QString(QLatin1String("")) : v;
}

QStringList SpUtil::getStringList(const QString& key) const
{
    return store_->objectForKey(key).toStringList();
}

std::optional<bool> SpUtil::getBool(const QString& key) const
{
    if (!store_->contains(key))
        return std::nullopt;
    return store_->boolForKey(key);
}

bool SpUtil::putString(const QString& key, const QString& value)
{
    store_->setString(key, value.isNull() ? QString(QLatin1String("")) : value);
    return store_->synchronize();
}

bool SpUtil::putStringList(const QString& key, const QStringList& value)
{
    store_->setObject(key, QVariant(value));
    return store_->synchronize();
}

bool SpUtil::putBool(const QString& key, bool value)
{
    store_->setBool(key, value);
    return store_->synchronize();
}

bool SpUtil::remove(const QString& key)
{
    store_->removeObjectForKey(key);
    return store_->synchronize();
}

QString SpUtil::readString(const QString& key, veneer::EngineContext* engine)
{
    SpUtil* s = loaded(engine);
    return s ? s->getString(key) : QString(QLatin1String(""));
}

QCoro::Task<bool> SpUtil::writeString(QString key, QString value, veneer::EngineContext* engine)
{
    SpUtil* s = co_await getInstance(engine);
    co_return s->putString(key, value);
}

QCoro::Task<bool> SpUtil::writeStringList(QString key, QStringList value, veneer::EngineContext* engine)
{
    SpUtil* s = co_await getInstance(engine);
    co_return s->putStringList(key, value);
}

QCoro::Task<std::optional<QString>> getStringFromLocalStorage(QString key, veneer::EngineContext* engine)
{
    const QString hashed = kit::encodeMd5(key);
    SpUtil* s = co_await SpUtil::getInstance(engine);
    const QString value = s->getString(hashed);
    co_return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

QCoro::Task<void> putStringToLocalStorage(QString key, QString value, veneer::EngineContext* engine)
{
    const QString hashed = kit::encodeMd5(key);
    SpUtil* s = co_await SpUtil::getInstance(engine);
    s->putString(hashed, value);
}
