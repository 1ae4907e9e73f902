#include "ShownAddress.h"

ShownAddress ShownAddress::of(const AccountBean& account, const ChainBean* filter,
    const std::function<std::shared_ptr<ChainBean>(qint64 cId)>& chainOf)
{
    const QList<std::shared_ptr<AddressBean>>& addresses = *account.addresses;
    if (addresses.isEmpty())
        return {};
    auto chainName = [&](const std::shared_ptr<AddressBean>& a) {
        const std::shared_ptr<ChainBean> c = chainOf ? chainOf(a->cId) : nullptr;
        return c ? c->chainName : QString();
    };
    if (!filter || filter->cId == -1) {
        for (const auto& a : addresses) {
            const std::shared_ptr<ChainBean> c = chainOf ? chainOf(a->cId) : nullptr;
            if (c && c->chainId == ChainBean::kEvm)
                return { QStringLiteral("EVM"), a };
        }
        return { chainName(addresses.first()), addresses.first() };
    }
    for (const auto& a : addresses)
        if (a->cId == filter->cId)
            return { filter->chainName, a };
    // Labelled with its own network: the filter's name would name another one.
    return { chainName(addresses.first()), addresses.first() };
}
