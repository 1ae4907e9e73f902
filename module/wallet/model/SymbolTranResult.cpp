#include "wallet/model/SymbolTranResult.h"

#include "wallet/core/AddressFormatter.h"

SymbolTranResult SymbolTranResult::fromJson(const QJsonObject& json)
{
    SymbolTranResult r = readKeys(json);
    // Throws when the contract cannot take the checksum form; the client catches it.
    if (r.contractAddress && !r.contractAddress->isEmpty())
        r.contractAddress = AddressFormatter::toEIP55(*r.contractAddress);
    return r;
}
