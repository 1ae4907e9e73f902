#include "cards/CardHooks.h"

#include "cards/CardRechargePage.h"
#include "cards/CardTransferPage.h"
#include "kit/CustomPop.h"
#include "shell/PushAndWait.h"
#include "shell/ShellContext.h"

namespace cards {

QCoro::Task<bool> openCardRecharge(QWidget* from, QJsonObject card)
{
    const shell::EngineRef engine = shell::EngineRef::of(from);
    QWidget* page = engine.run([card] { return static_cast<QWidget*>(new CardRechargePage(card)); });
    const QVariant result = co_await shell::pushAndWait(kit::CustomPop::nearestNavigator(from), page);
    co_return result == QVariant(true);
}

QCoro::Task<void> openCardTransfer(QWidget* from)
{
    const shell::EngineRef engine = shell::EngineRef::of(from);
    QWidget* page = engine.run([] { return static_cast<QWidget*>(new CardTransferPage()); });
    co_await shell::pushAndWait(kit::CustomPop::nearestNavigator(from), page);
}

} // namespace cards
