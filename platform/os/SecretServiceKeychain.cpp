#include "SecretServiceKeychain.h"

#include "Log.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

// GLib names a struct member "signals", which Qt keeps as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

const SecretSchema kSchema = {
    "com.tolvana.app.Keychain",
    SECRET_SCHEMA_NONE,
    {
        { "home", SECRET_SCHEMA_ATTRIBUTE_STRING },
        { "service", SECRET_SCHEMA_ATTRIBUTE_STRING },
        { "account", SECRET_SCHEMA_ATTRIBUTE_STRING },
        { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
    },
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

struct GErrorHolder {
    GError* error = nullptr;
    ~GErrorHolder()
    {
        if (error)
            g_error_free(error);
    }
    QString text() const { return error ? QString::fromUtf8(error->message) : QString(); }
    bool connectionLost() const
    {
        return error
            && (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED)
                || g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY)
                || g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN)
                || g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER));
    }
};

struct Attributes {
    GHashTable* table;
    Attributes(const QString& home, const QString& service, const QString& account)
        : table(secret_attributes_build(&kSchema, "home", home.toUtf8().constData(), "service",
              service.toUtf8().constData(), "account", account.toUtf8().constData(), nullptr))
    {
    }
    ~Attributes() { g_hash_table_unref(table); }
};

// Found, Missing, or Unreadable (a locked keyring is out of reach, not empty;
// e.error tells a failed call).
Keychain::Lookup search(SecretService* keyring, const Attributes& attributes, GErrorHolder& e)
{
    GList* found = secret_service_search_sync(keyring, &kSchema, attributes.table,
        SecretSearchFlags(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), nullptr, &e.error);
    if (e.error)
        return { Keychain::Status::Unreadable, {} };
    if (!found)
        return { Keychain::Status::Missing, {} };
    Keychain::Lookup out { Keychain::Status::Unreadable, {} };
    auto* item = static_cast<SecretItem*>(found->data);
    if (!secret_item_get_locked(item)) {
        if (SecretValue* value = secret_item_get_secret(item)) {
            if (const gchar* text = secret_value_get_text(value))
                out = { Keychain::Status::Found, QString::fromUtf8(text) };
            secret_value_unref(value);
        }
    }
    g_list_free_full(found, g_object_unref);
    if (out.status != Keychain::Status::Found)
        Log::error(QStringLiteral("[Keychain] the keyring is locked"));
    return out;
}

// Whether the collection new entries go to is locked; false when there is
// none yet (the first entry stored makes it).
bool defaultLocked(SecretService* keyring, GErrorHolder& e)
{
    SecretCollection* collection = secret_collection_for_alias_sync(
        keyring, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &e.error);
    if (!collection)
        return false;
    const bool locked = secret_collection_get_locked(collection);
    g_object_unref(collection);
    return locked;
}

bool store(SecretService* keyring, const Attributes& attributes, const QString& service, const QString& account,
    const QString& value, GErrorHolder& e)
{
    SecretValue* secret = secret_value_new(value.toUtf8().constData(), -1, "text/plain");
    const QByteArray label = QStringLiteral("Tolvana %1 (%2)").arg(account, service).toUtf8();
    const bool stored = secret_service_store_sync(
        keyring, &kSchema, attributes.table, SECRET_COLLECTION_DEFAULT, label.constData(), secret, nullptr, &e.error);
    secret_value_unref(secret);
    return stored;
}

} // namespace

struct SecretServiceKeychain::Connection {
    GDBusConnection* bus = nullptr;
    SecretService* service = nullptr;
    ~Connection()
    {
        if (service)
            g_object_unref(service);
        if (bus)
            g_object_unref(bus);
    }
};

SecretServiceKeychain::SecretServiceKeychain(QString home, QString legacyFile)
    : legacyFile_(std::move(legacyFile))
{
    // One home, one scope, however the path was spelled.
    const QFileInfo info(home);
    home_ = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

SecretServiceKeychain::~SecretServiceKeychain() = default;

SecretServiceKeychain::Connection* SecretServiceKeychain::connect()
{
    if (connection_ && !g_dbus_connection_is_closed(connection_->bus))
        return connection_.get();
    connection_.reset();
    GErrorHolder e;
    auto c = std::make_unique<Connection>();
    c->bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &e.error);
    if (c->bus) {
        // By default the session connection ends the whole app when the bus goes.
        g_dbus_connection_set_exit_on_close(c->bus, FALSE);
        c->service
            = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, &e.error);
    }
    if (!c->service) {
        // Once, not at every call: every secret asked for fails the same way.
        if (!unavailableReported_)
            Log::error(
                QStringLiteral("[Keychain] no secret service on the session bus, so no secret is kept: ") + e.text());
        unavailableReported_ = true;
        return nullptr;
    }
    unavailableReported_ = false;
    connection_ = std::move(c);
    return connection_.get();
}

template <class Call> auto SecretServiceKeychain::onKeyring(Call call)
{
    using Result = decltype(call(std::declval<Connection&>(), std::declval<GErrorHolder&>()));
    for (int attempt = 0;; ++attempt) {
        Connection* c = connect();
        if (!c)
            return std::optional<Result>();
        if (legacyPending_)
            adoptLegacyFile(*c);
        GErrorHolder e;
        Result result = call(*c, e);
        // The keyring restarted since the last call: once more on a new connection.
        if (e.connectionLost() && attempt == 0) {
            connection_.reset();
            continue;
        }
        if (e.error)
            Log::error(QStringLiteral("[Keychain] the keyring failed: ") + e.text());
        return std::optional<Result>(std::move(result));
    }
}

void SecretServiceKeychain::adoptLegacyFile(Connection& c)
{
    legacyPending_ = false;
    if (legacyFile_.isEmpty() || !QFileInfo::exists(legacyFile_))
        return;
    legacyPending_ = true;
    const std::optional<QList<FileKeychain::Entry>> entries = FileKeychain(legacyFile_).entries();
    if (!entries) {
        Log::error(QStringLiteral("[Keychain] the old key file cannot be read; it stays where it is: ") + legacyFile_);
        return;
    }
    for (const FileKeychain::Entry& entry : *entries) {
        const Attributes attributes(home_, entry.service, entry.account);
        GErrorHolder e;
        const Lookup held = search(c.service, attributes, e);
        if (held.status == Status::Missing
            && store(c.service, attributes, entry.service, entry.account, entry.value, e))
            continue;
        if (held.status == Status::Found && held.value == entry.value)
            continue;
        // Out of reach for now, or two different values: neither is dropped.
        Log::error(QStringLiteral(
            "[Keychain] the old key file cannot be moved into the keyring (%1); it stays where it is: %2")
                .arg(e.error ? e.text() : QStringLiteral("the keyring holds another value or is locked"), legacyFile_));
        return;
    }
    // Every entry is in the keyring: the clear copy beside the data goes.
    if (!QFile::remove(legacyFile_)) {
        Log::error(QStringLiteral("[Keychain] the old key file cannot be removed: ") + legacyFile_);
        return;
    }
    QFile::remove(legacyFile_ + QStringLiteral(".tmp"));
    legacyPending_ = false;
    Log::info(
        QStringLiteral("[Keychain] %1 entries moved from the old key file into the keyring").arg(entries->size()));
}

Keychain::Lookup SecretServiceKeychain::lookup(const QString& service, const QString& account)
{
    QMutexLocker lock(&mutex_);
    const std::optional<Lookup> found = onKeyring([&](Connection& c, GErrorHolder& e) {
        Lookup out = search(c.service, Attributes(home_, service, account), e);
        // Still in the old file, maybe: not missing.
        if (out.status == Status::Missing && legacyPending_)
            out.status = Status::Unreadable;
        // Nothing found in a locked keyring is not known to be absent.
        if (out.status == Status::Missing && !e.error && defaultLocked(c.service, e)) {
            Log::error(QStringLiteral("[Keychain] the keyring is locked"));
            out.status = Status::Unreadable;
        }
        return out;
    });
    return found.value_or(Lookup { Status::Unavailable, {} });
}

bool SecretServiceKeychain::locked()
{
    QMutexLocker lock(&mutex_);
    return onKeyring([](Connection& c, GErrorHolder& e) { return defaultLocked(c.service, e); }).value_or(false);
}

std::optional<QString> SecretServiceKeychain::get(const QString& service, const QString& account)
{
    const Lookup found = lookup(service, account);
    if (found.status != Status::Found)
        return std::nullopt;
    return found.value;
}

bool SecretServiceKeychain::set(const QString& service, const QString& account, const QString& value)
{
    QMutexLocker lock(&mutex_);
    return onKeyring([&](Connection& c, GErrorHolder& e) {
        return store(c.service, Attributes(home_, service, account), service, account, value, e);
    }).value_or(false);
}

bool SecretServiceKeychain::remove(const QString& service, const QString& account)
{
    QMutexLocker lock(&mutex_);
    return onKeyring([&](Connection& c, GErrorHolder& e) {
        // False without an error: there was nothing to remove.
        secret_service_clear_sync(c.service, &kSchema, Attributes(home_, service, account).table, nullptr, &e.error);
        // Nor may the old file bring it back later.
        if (legacyPending_)
            FileKeychain(legacyFile_).remove(service, account);
        return !e.error;
    }).value_or(false);
}

// The library's one entry point, found by name when the standard keychain is
// first asked for.
extern "C" __attribute__((visibility("default"))) Keychain* tolvana_keyring_create(
    const QString* home, const QString* legacyFile)
{
    return new SecretServiceKeychain(*home, *legacyFile);
}
