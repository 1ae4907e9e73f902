#pragma once
// The statement of the platform token KWO: the fiat statement's design in
// purple, its rows tagged KWO, its type filter sent as "operate".
#include "finance/StatementPage.h"

namespace finance {

class KwoBillsPage : public StatementPage {
public:
    explicit KwoBillsPage(QWidget* parent = nullptr);
    static StatementVariant variant();
};

} // namespace finance
