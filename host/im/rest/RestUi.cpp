#include "im/rest/RestUi.h"

#include "im/base/BasicTool.h"
#include "ui/ProgressHUD.h"

#include <atomic>

namespace {
class DefaultUi : public RestUi {
public:
    void showHud(QWidget* parent) override { ProgressHUD::showHUDAddedTo(parent, false); }
    void hideHud(QWidget* parent) override { ProgressHUD::hideHUDForView(parent, false); }
    void showAlertAndGotoLogin(const QString& title, const QString& content) override
    {
        BasicTool::showAlertAndGotoLogin(title, content);
    }
    void showAlert(const QString& title, const QString& content, const QString& buttonTitle) override
    {
        BasicTool::showAlert(title, content, buttonTitle);
    }
};

std::atomic<RestUi*> installed { nullptr };
}

RestUi& RestUi::current()
{
    static DefaultUi fallback;
    RestUi* ui = installed.load();
    return ui ? *ui : fallback;
}

void RestUi::setCurrent(RestUi* ui)
{
    installed.store(ui);
}
