#pragma once
// A card page as the finance engine shows it (FinanceRun), in English, with
// the loopback finance fake behind it and the user's cards seeded as a test
// needs them.
#include "FinanceRun.h"
#include "shell/LanguageService.h"
#include "shell/ShellContext.h"

#include <functional>

namespace cardsrun {

using financerun::kUser;

struct CardsScreen : financerun::FinanceRun {
    explicit CardsScreen(const QString& language = QStringLiteral("en"))
    {
        in([&] { shell::ShellContext::languageService().syncLanguage(language); });
    }
    // Adds a card of the type with this balance and gives back its id.
    int addCard(int typeId, const QString& balance)
    {
        fakefinance::FakeLedger::Card& card = finance.ledger().addCard(kUser, typeId);
        card.balance = *fakefinance::Money::parse(balance);
        return card.id;
    }
    // Runs until no spinner of the page's is visible.
    template <typename T = QWidget> T* waitForTop()
    {
        T* page = nullptr;
        EXPECT_TRUE(testsupport::runUntil([&] { return (page = top<T>()) != nullptr; }));
        return page;
    }
    QString balance(const QString& currency) { return finance.ledger().balance(kUser, currency); }
};

} // namespace cardsrun
