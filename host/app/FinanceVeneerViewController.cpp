#include "app/FinanceVeneerViewController.h"

#include "app/LanguageManager.h"
#include "os/Log.h"

FinanceVeneerViewController* FinanceVeneerViewController::createDefault()
{
    return new FinanceVeneerViewController;
}

FinanceVeneerViewController::FinanceVeneerViewController(QObject* parent)
    : BaseVeneerViewController(1, parent)
{
}

void FinanceVeneerViewController::viewDidLoad()
{
    BaseVeneerViewController::viewDidLoad();
    setTitle(LanguageManager::sharedManager().localizedString(QStringLiteral("tab_finance")));
}

bool FinanceVeneerViewController::handleCustomMethodCall(const veneer::MethodCall& call, veneer::MethodReply& reply)
{
    const QString tag = QStringLiteral("【FinanceVeneer】");
    if (call.method == QLatin1String("onReceive")) {
        Log::info(tag + QStringLiteral("收款功能被调用"));
        reply.success();
    } else if (call.method == QLatin1String("onTransfer")) {
        Log::info(tag + QStringLiteral("转账功能被调用"));
        reply.success();
    } else if (call.method == QLatin1String("logout")) {
        logout(tag, reply);
    } else {
        return false;
    }
    return true;
}
