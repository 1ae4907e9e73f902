#include "finance/FinanceRoutes.h"

#include "finance/FinanceFullscreen.h"
#include "kit/CustomPop.h"
#include "shell/Navigator.h"
#include "shell/PlaceholderPage.h"

namespace finance {

QCoro::Task<QVariant> pushPage(QWidget* from, QWidget* page)
{
    return FinanceFullscreen::pushAndWait(kit::CustomPop::nearestNavigator(from), page);
}

QWidget* neighbourPage(const QString& name, const QVariantMap& arguments)
{
    auto* page = new shell::PlaceholderPage(name, name);
    for (auto it = arguments.begin(); it != arguments.end(); ++it)
        page->setProperty(it.key().toUtf8().constData(), it.value());
    return page;
}

} // namespace finance
