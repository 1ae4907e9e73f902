#pragma once
// Which of a wallet's addresses the wallet list and the wallet page show for
// the home's network filter, and its label: for all networks the first EVM
// address, labelled "EVM" (else the first address with its network's name);
// for one network the address there, labelled with the filter's name (else
// the first address). A plain function; any thread.
#include "wallet/model/AccountBean.h"
#include "wallet/model/ChainBean.h"

#include <functional>
#include <memory>

struct ShownAddress {
    QString label;
    std::shared_ptr<AddressBean> address; // none for a wallet without addresses

    static ShownAddress of(const AccountBean& account, const ChainBean* filter,
        const std::function<std::shared_ptr<ChainBean>(qint64 cId)>& chainOf);
};
