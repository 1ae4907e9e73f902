#include "RefreshController.h"

namespace {
constexpr const char* kName = "wallet.refreshController";
}

RefreshController* RefreshController::useRefreshController(QWidget* screen)
{
    if (auto* existing = screen->findChild<RefreshController*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly))
        return existing;
    return new RefreshController(screen);
}

RefreshController::RefreshController(QWidget* screen)
    : QObject(screen)
{
    setObjectName(QString::fromLatin1(kName));
}

bool RefreshController::requestRefresh()
{
    if (refreshing_)
        return false;
    refreshing_ = true;
    emit refreshingChanged(true);
    emit refreshRequested();
    return true;
}

void RefreshController::refreshCompleted()
{
    if (!refreshing_)
        return;
    refreshing_ = false;
    emit refreshingChanged(false);
}
