#include "finance/FinanceRoutes.h"

#include "kit/CustomPop.h"
#include "shell/Navigator.h"
#include "shell/PlaceholderPage.h"

#include <QFuture>
#include <QPromise>
#include <QPointer>
#include <QCoroFuture>
#include <memory>

namespace finance {

QCoro::Task<QVariant> pushPage(QWidget* from, QWidget* page)
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(from);
    if (!navigator) {
        delete page;
        co_return QVariant();
    }
    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    QFuture<QVariant> popped = promise->future();
    navigator->push(page, [promise](const QVariant& result) {
        promise->addResult(result);
        promise->finish();
    });
    co_return co_await popped;
}

QWidget* neighbourPage(const QString& name, const QVariantMap& arguments)
{
    auto* page = new shell::PlaceholderPage(name, name);
    for (auto it = arguments.begin(); it != arguments.end(); ++it)
        page->setProperty(it.key().toUtf8().constData(), it.value());
    return page;
}

} // namespace finance
