#pragma once
// The import flow's network-type picker ("/select_type_chain"): the EVM group
// first (with a strip of its chains' icons), then every other chain by coin
// type; rows "selectTypeChain.row<i>", the current type highlighted with the
// tick. A tap closes the picker with that type.
#include "shell/TranslatedPage.h"
#include "wallet/service/TypeChain.h"

#include <optional>

class SelectTypeChain : public shell::TranslatedPage<QWidget> {
    Q_OBJECT
public:
    static constexpr int kStripWidth = 100;
    static constexpr int kStripIcon = 16;
    static constexpr int kStripStep = 10;

    SelectTypeChain(QList<TypeChain> choices, std::optional<TypeChain> current, QWidget* parent = nullptr);
    // The choices of a chain table, in the picker's order.
    static QList<TypeChain> getTypeChain(const QList<std::shared_ptr<ChainBean>>& chains);
    const QList<TypeChain>& choices() const { return choices_; }

protected:
    void retranslate() override;

private:
    void build();

    QList<TypeChain> choices_;
    std::optional<TypeChain> current_;
    QWidget* content_ = nullptr;
};
