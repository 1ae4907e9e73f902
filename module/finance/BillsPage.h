#pragma once
// The fiat (cash) account's statement, with the header chip that opens the
// KWO statement.
#include "finance/StatementPage.h"

namespace finance {

class BillsPage : public StatementPage {
public:
    explicit BillsPage(QWidget* parent = nullptr);
    static StatementVariant variant();
};

} // namespace finance
