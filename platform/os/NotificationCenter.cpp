#include "NotificationCenter.h"

#include <QMutexLocker>
#include <vector>

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(
    const QString& name, const void* object, Handler handler, const void* owner)
{
    QMutexLocker lock(&mutex_);
    const Token token = next_++;
    entries_.emplace(token, Entry { name, object, owner, std::make_shared<Handler>(std::move(handler)) });
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    QMutexLocker lock(&mutex_);
    entries_.erase(token);
}

void NotificationCenter::removeObservers(const void* owner, const QString& name)
{
    QMutexLocker lock(&mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner == owner && (name.isEmpty() || it->second.name == name))
            it = entries_.erase(it);
        else
            ++it;
    }
}

void NotificationCenter::post(const QString& name, const void* object, const QVariantMap& userInfo)
{
    std::vector<std::pair<Token, std::shared_ptr<Handler>>> targets;
    {
        QMutexLocker lock(&mutex_);
        for (auto& [token, e] : entries_) {
            if ((e.name.isEmpty() || e.name == name) && (!e.object || e.object == object))
                targets.emplace_back(token, e.handler);
        }
    }
    const Notification n { name, object, userInfo };
    for (auto& [token, handler] : targets) {
        {
            // An observer removed by an earlier one in this delivery is not called.
            QMutexLocker lock(&mutex_);
            if (!entries_.count(token))
                continue;
        }
        (*handler)(n);
    }
}

int NotificationCenter::observerCount(const QString& name) const
{
    QMutexLocker lock(&mutex_);
    int n = 0;
    for (auto& [token, e] : entries_)
        n += e.name == name ? 1 : 0;
    return n;
}
