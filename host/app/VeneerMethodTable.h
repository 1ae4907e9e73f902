#pragma once
// The methods a screen host serves on a channel, by name: each host fills one
// table when it is made and answers every call through it, so a method is
// written once and shared by the hosts that serve it. Main thread only.
#include "veneer/MethodChannel.h"

#include <QHash>
#include <QString>
#include <QVariantMap>
#include <functional>

class VeneerMethodTable {
public:
    using Handler = std::function<void(const QVariantMap& args, veneer::MethodReply& reply)>;

    // A later handler of the same name replaces the earlier one.
    void add(const QString& method, Handler handler);
    // Answers the call through its method's handler; false (nothing answered)
    // when the table has no such method.
    bool dispatch(const veneer::MethodCall& call, veneer::MethodReply& reply) const;

private:
    QHash<QString, Handler> handlers_;
};
