#include "screens/ProfileMediaActions.h"

#include "app/AppDelegate.h"
#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/rest/HttpRestHelper.h"
#include "ui/AlertController.h"

#include <QPointer>

void ProfileMediaActions::confirmDelete(ViewController* screen, std::shared_ptr<PhotosOrVoiecesDTO> record,
    const QString& resType, const QString& warning, const QString& failed, std::function<void()> deleted)
{
    const auto text
        = [](const char* key) { return LanguageManager::sharedManager().localizedString(QString::fromLatin1(key)); };
    auto* sheet = new AlertController(warning, QString(), AlertController::Style::ActionSheet);
    sheet->addAction({ text("general_cancel"), AlertAction::Style::Cancel, {} });
    QPointer<ViewController> weak(screen);
    sheet->addAction({ text("general_confirm_delete"), AlertAction::Style::Destructive,
        [weak, record, resType, failed, deleted, text] {
            if (!weak)
                return;
            HttpRestHelper::sharedInstance().submitDeleteProfileBinaryToServer(
                record->resource_id, record->res_file_name, resType,
                [weak, failed, deleted, text](bool success, const QString&, RestOutcome outcome) {
                    if (!weak || outcome == RestOutcome::Transport || outcome == RestOutcome::TokenExpired)
                        return;
                    if (!success) {
                        BasicTool::showAlertError(failed, weak);
                        return;
                    }
                    showOk(weak, text("general_delete_ok"));
                    deleted();
                },
                weak->view());
        } });
    screen->presentViewController(sheet, true);
}

void ProfileMediaActions::showOk(ViewController* screen, const QString& text)
{
    if (AppDelegate* app = AppDelegate::sharedInstance())
        app->showUserDefineToast_OK(text);
    else if (screen)
        BasicTool::showUserDefintToast(text, screen->view());
}
