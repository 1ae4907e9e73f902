#pragma once
// Process-wide broadcast by name. Delivery is synchronous on the posting thread,
// in the order observers were added. Observers are added and removed by token,
// or all at once by the owner they were registered for.
#include <QMutex>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>

struct Notification {
    QString name;
    const void* object = nullptr;
    QVariantMap userInfo;
};

class NotificationCenter {
public:
    using Token = quint64;
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // name: the notification to observe (empty: every name). object: only posts
    // from this sender (nullptr: any sender). owner: lets removeObservers(owner)
    // drop this registration together with the owner's others.
    Token addObserver(const QString& name, const void* object, Handler handler, const void* owner = nullptr);
    void removeObserver(Token token);
    // Removes the owner's registrations, for one name or (empty) for all names.
    void removeObservers(const void* owner, const QString& name = {});

    void post(const QString& name, const void* object = nullptr, const QVariantMap& userInfo = {});
    int observerCount(const QString& name) const;

private:
    struct Entry {
        QString name;
        const void* object;
        const void* owner;
        std::shared_ptr<Handler> handler;
    };
    mutable QMutex mutex_;
    std::map<Token, Entry> entries_;
    Token next_ = 1;
};
