#pragma once
// The protected credential store: texts kept by (service, account). Secrets go
// here, never into UserDefaults or a log. The standard store is the desktop's
// keyring through the Secret Service (SecretServiceKeychain, in a library of
// its own opened at first use). The owner-only
// file of the current home (FileKeychain) keeps its key beside the data it
// protects, so it is used only when chosen explicitly: TOLVANA_KEYCHAIN=file
// (the test main sets it). Tests may install any store with setStandard().
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <optional>

class Keychain {
public:
    static inline const QString kDefaultService = QStringLiteral("com.tolvana.app");

    // Unavailable: no secure store answers at all (no keyring on this desktop).
    enum class Status { Found, Missing, Unreadable, Unavailable };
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
    // Whether the store is there but locked by its user (a keyring not
    // unlocked yet): nothing can be read from it or written to it until the
    // user unlocks it, and nothing it holds is lost. False when not known.
    virtual bool locked() { return false; }

    // The app's own service.
    std::optional<QString> get(const QString& account) { return get(kDefaultService, account); }
    Lookup lookup(const QString& account) { return lookup(kDefaultService, account); }
    bool set(const QString& account, const QString& value) { return set(kDefaultService, account, value); }
    bool remove(const QString& account) { return remove(kDefaultService, account); }

    // The installed store, else the keyring's entries of the current home (the
    // file store of the current home when TOLVANA_KEYCHAIN is "file").
    static Keychain& standard();
    static void setStandard(Keychain* keychain); // not owned; nullptr restores the default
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

    struct Entry {
        QString service;
        QString account;
        QString value;
    };
    // Every entry; nothing when the file exists but cannot be read.
    std::optional<QList<Entry>> entries();

private:
    // Empty when the file is absent; nothing when it exists but cannot be read or parsed.
    std::optional<QJsonObject> read() const;
    bool write(const QJsonObject& all) const;

    QString path_;
    QMutex mutex_;
};
