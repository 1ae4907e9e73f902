#pragma once
// Configuration: compiled-in defaults (config-defaults.json beside this file)
// under dotted keys such as "im.host", overridden key by key by the JSON file
// named in TOLVANA_CONFIG (flat dotted keys or nested objects). Safe from any thread.
#include <QMutex>
#include <QVariantMap>

class Config {
public:
    static Config& instance();

    QVariant value(const QString& key) const; // invalid when unknown
    QString string(const QString& key, const QString& fallback = {}) const;
    qint64 integer(const QString& key, qint64 fallback = 0) const;
    double real(const QString& key, double fallback = 0) const;
    bool boolean(const QString& key, bool fallback = false) const;
    bool contains(const QString& key) const;

    // Re-reads the defaults and TOLVANA_CONFIG (tests point it at a new file).
    void reload();
    // Sets one value in memory (tests and the loopback set-up).
    void set(const QString& key, const QVariant& value);

private:
    Config();
    mutable QMutex mutex_;
    QVariantMap values_;
};
