#pragma once
// The hosted screens' preferences, kept in user defaults under "veneer_prefs_"
// followed by the screen's key, as the launch, login and screen hosts serve
// them on their channels. Main thread only.
#include <QString>
#include <QVariant>
#include <functional>

class VeneerMethodTable;

class VeneerPreferences {
public:
    static constexpr const char* kPrefix = "veneer_prefs_";

    static QString userDefaultsKey(const QString& key) { return QString::fromLatin1(kPrefix) + key; }
    // "savePreference" {"key", "value"}: false without a key; else stores,
    // synchronises and tells whether the write reached the disk.
    static bool save(const QVariantMap& args, const QString& logTag);
    // "getPreference" {"key", "defaultValue"}: the default without a key or
    // when nothing is stored.
    static QVariant get(const QVariantMap& args, const QString& logTag);
    // Serves "savePreference" and "getPreference" in a host's table;
    // afterSave (optional) sees the arguments of each save.
    static void serve(
        VeneerMethodTable& table, const QString& logTag, std::function<void(const QVariantMap& args)> afterSave = {});
    // The text of an argument when it is a non-empty text, else null.
    static QString text(const QVariantMap& args, const QString& name);
};
