#include "im/files/FilePrompts.h"

#include "im/base/BasicTool.h"
#include "os/Log.h"
#include "ui/ProgressHUD.h"
#include "ui/Toast.h"

#include <atomic>

namespace {
class AppPrompts : public FilePrompts {
public:
    void toastWarn(const QString& text) override
    {
        Log::warn(QStringLiteral("[FilePrompts] %1").arg(text));
        Toast::showText(text, nullptr, BasicTool::localizedString(QStringLiteral("general_warn")));
    }
    void alertWarn(const QString& content, ViewController* parent) override
    {
        BasicTool::showAlertWarn(content, parent);
    }
    void alert(
        const QString& title, const QString& content, const QString& buttonTitle, ViewController* parent) override
    {
        BasicTool::showAlert(title, content, buttonTitle, parent);
    }
    void showHud(QWidget* parent, const QString& text) override
    {
        if (!parent)
            return;
        if (ProgressHUD* hud = ProgressHUD::showHUDAddedTo(parent, true))
            hud->setLabelText(text);
    }
    void hideHud(QWidget* parent) override
    {
        if (parent)
            ProgressHUD::hideHUDForView(parent, false);
    }
};

std::atomic<FilePrompts*> installed { nullptr };
}

FilePrompts& FilePrompts::current()
{
    static AppPrompts app;
    FilePrompts* p = installed.load();
    return p ? *p : app;
}

void FilePrompts::setCurrent(FilePrompts* prompts)
{
    installed.store(prompts);
}
