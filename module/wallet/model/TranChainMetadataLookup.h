#pragma once
// Names the chain of a stored transaction for TranBean::fromTableResult.
#include "wallet/model/ChainBean.h"

#include <QHash>
#include <memory>

class TranChainMetadataLookup {
public:
    virtual ~TranChainMetadataLookup() = default;
    // Null when the catalogue has no chain of that c_id.
    virtual std::shared_ptr<ChainBean> chainOf(qint64 cId) const = 0;
};

// A lookup over a fixed map of chains by c_id.
class MapTranChainMetadataLookup : public TranChainMetadataLookup {
public:
    explicit MapTranChainMetadataLookup(QHash<qint64, std::shared_ptr<ChainBean>> chains)
        : chains_(std::move(chains))
    {
    }
    std::shared_ptr<ChainBean> chainOf(qint64 cId) const override { return chains_.value(cId); }

private:
    QHash<qint64, std::shared_ptr<ChainBean>> chains_;
};
