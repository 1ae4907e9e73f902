#pragma once
// The protected credential store: texts kept by (service, account). Secrets go
// here, never into UserDefaults or a log. The standard store is an owner-only
// file (mode 0600, in a 0700 folder) of the current home; a real keyring can
// implement the same interface and be installed with setStandard().
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <optional>

class Keychain {
public:
    static inline const QString kDefaultService = QStringLiteral("com.tolvana.app");

    enum class Status { Found, Missing, Unreadable };
    struct Lookup {
        Status status = Status::Missing;
        QString value; // when Found
    };

    virtual ~Keychain() = default;
    // Absent and unreadable both come back empty; lookup() tells them apart.
    virtual std::optional<QString> get(const QString& service, const QString& account) = 0;
    // False, with the store left as it was, when the store cannot be read or written.
    virtual bool set(const QString& service, const QString& account, const QString& value) = 0;
    virtual bool remove(const QString& service, const QString& account) = 0;
    // A store that exists but cannot be read is Unreadable, never Missing, so
    // that nobody replaces a key that is only out of reach. The default asks
    // get(), which cannot tell the two apart.
    virtual Lookup lookup(const QString& service, const QString& account);

    // The app's own service.
    std::optional<QString> get(const QString& account) { return get(kDefaultService, account); }
    Lookup lookup(const QString& account) { return lookup(kDefaultService, account); }
    bool set(const QString& account, const QString& value) { return set(kDefaultService, account, value); }
    bool remove(const QString& account) { return remove(kDefaultService, account); }

    // The installed store, else the file store of the current home.
    static Keychain& standard();
    static void setStandard(Keychain* keychain); // not owned; nullptr restores the file store
};

class FileKeychain : public Keychain {
public:
    explicit FileKeychain(QString filePath);
    using Keychain::get;
    using Keychain::lookup;
    using Keychain::remove;
    using Keychain::set;
    std::optional<QString> get(const QString& service, const QString& account) override;
    bool set(const QString& service, const QString& account, const QString& value) override;
    bool remove(const QString& service, const QString& account) override;
    Lookup lookup(const QString& service, const QString& account) override;
    QString filePath() const { return path_; }

private:
    // Empty when the file is absent; nothing when it exists but cannot be read or parsed.
    std::optional<QJsonObject> read() const;
    bool write(const QJsonObject& all) const;

    QString path_;
    QMutex mutex_;
};
