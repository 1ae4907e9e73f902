#include "FinanceScreen.h"
#include "finance/ReceiveBottomSheet.h"
#include "finance/TransferBottomSheet.h"
#include "shell/AppStrings.h"
#include "shell/LanguageService.h"

using namespace finance;
using financetest::FinanceScreen;

TEST(FinanceSheets, AnOptionClosesTheSheetThenCallsItsCallback)
{
    struct Case {
        const char* sheet;
        int option;
        QString expected;
    };
    const QList<Case> cases {
        { "transferSheet", 1, "chain" },
        { "transferSheet", 2, "remit" },
        { "transferSheet", 3, "id" },
        { "receiveSheet", 1, "deposit" },
        { "receiveSheet", 2, "receive" },
    };
    for (const Case& c : cases) {
        FinanceScreen screen;
        QStringList calls;
        int overlaysWhenCalled = -1;
        const auto record = [&](const QString& what) {
            return [&, what] {
                overlaysWhenCalled = screen.root->overlayCount();
                calls << what;
            };
        };
        if (QLatin1String(c.sheet) == QLatin1String("transferSheet"))
            TransferBottomSheet::show(screen.root->home(), record("chain"), record("remit"), record("id"));
        else
            ReceiveBottomSheet::show(screen.root->home(), record("deposit"), record("receive"));
        ASSERT_EQ(screen.root->overlayCount(), 1) << c.sheet;
        FinanceScreen::tap(screen.find<QWidget>(QStringLiteral("%1.option%2").arg(c.sheet).arg(c.option)));
        EXPECT_EQ(calls, QStringList { c.expected }) << c.sheet << c.option;
        EXPECT_EQ(overlaysWhenCalled, 0) << "the sheet is closed before the callback runs";
    }
}

TEST(FinanceSheets, DismissingCallsNothingAndTextsFollowTheLanguage)
{
    FinanceScreen screen;
    int calls = 0;
    const auto count = [&] { ++calls; };
    screen.inEngine([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("en")); });
    TransferBottomSheet::show(screen.root->home(), count, count, count);
    EXPECT_EQ(screen.find<QLabel>(QStringLiteral("transferSheet.title"))->text(), QStringLiteral("Transfer"));
    EXPECT_EQ(screen.find<QLabel>(QStringLiteral("transferSheet.option2.title"))->text(),
        QStringLiteral("Global Remittance"));
    testsupport::screenshot(screen.root, QStringLiteral("finance-transfer-sheet"));
    // A tap on the backdrop closes it without a choice.
    QWidget* overlay = screen.find<QWidget>(QStringLiteral("sheet.overlay"));
    ASSERT_NE(overlay, nullptr);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), overlay->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(overlay, &release);
    EXPECT_EQ(screen.root->overlayCount(), 0);
    EXPECT_EQ(calls, 0);

    screen.inEngine([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("zh")); });
    ReceiveBottomSheet::show(screen.root->home(), count, count);
    EXPECT_EQ(screen.find<QLabel>(QStringLiteral("receiveSheet.option1.title"))->text(),
        screen.inEngine([] { return shell::S().chainRechargeTitle(); }));
    EXPECT_NE(
        screen.find<QLabel>(QStringLiteral("receiveSheet.option1.title"))->text(), QStringLiteral("Chain Deposit"));
    testsupport::screenshot(screen.root, QStringLiteral("finance-receive-sheet"));
}
