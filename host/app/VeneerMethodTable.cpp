#include "app/VeneerMethodTable.h"

void VeneerMethodTable::add(const QString& method, Handler handler)
{
    handlers_.insert(method, std::move(handler));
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
