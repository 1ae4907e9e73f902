#pragma once
// The network picker ("/select_chain"): one row per chain id in the given
// order ("selectChain.row<i>"), the chain's icon and name, or the default
// icon and "全部" for an id the chain table does not have; the marked id's
// row is highlighted with the tick. A tap closes the picker with that id.
#include "shell/TranslatedPage.h"
#include "wallet/model/ChainBean.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>

class SelectChain : public shell::TranslatedPage<QWidget> {
    Q_OBJECT
public:
    using ChainLookup = std::function<std::shared_ptr<ChainBean>(qint64 cId)>;

    SelectChain(QList<qint64> chainIds, std::optional<qint64> marked, ChainLookup chainOf, QWidget* parent = nullptr);

protected:
    void retranslate() override;

private:
    void build();

    QList<qint64> chainIds_;
    std::optional<qint64> marked_;
    ChainLookup chainOf_;
    QWidget* content_ = nullptr;
};
