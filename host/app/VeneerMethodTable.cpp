#include "app/VeneerMethodTable.h"

void VeneerMethodTable::add(const QString& method, Handler handler)
{
    handlers_.insert(method, std::move(handler));
}

void VeneerMethodTable::addAll(const VeneerMethodTable& other)
{
    for (auto it = other.handlers_.cbegin(); it != other.handlers_.cend(); ++it)
        handlers_.insert(it.key(), it.value());
}

bool VeneerMethodTable::dispatch(const veneer::MethodCall& call, veneer::MethodReply& reply) const
{
    const auto found = handlers_.constFind(call.method);
    if (found == handlers_.constEnd())
        return false;
    const QVariantMap args = call.arguments.toMap();
    (*found)(args, reply);
    return true;
}
