#include "screens/PhotoSourceSheet.h"

#include "app/LanguageManager.h"
#include "app/ScreenHostServices.h"
#include "ui/AlertController.h"

#include <QPointer>

void PhotoSourceSheet::present(ViewController* screen, std::function<ImagePicker*()> picker)
{
    const auto text
        = [](const char* key) { return LanguageManager::sharedManager().localizedString(QString::fromLatin1(key)); };
    auto* sheet = new AlertController(QString(), QString(), AlertController::Style::ActionSheet);
    sheet->addAction({ text("general_cancel"), AlertAction::Style::Cancel, {} });
    QPointer<ViewController> weak(screen);
    const auto open = [weak, picker](bool camera) {
        return [weak, picker, camera] {
            ImagePicker* p = weak ? picker() : nullptr;
            if (p && camera)
                p->takePhoto();
            else if (p)
                p->takeAlbum(false);
        };
    };
    sheet->addAction({ text("chat_more_camera"), AlertAction::Style::Default, open(true) });
    sheet->addAction({ text("picker_from_album"), AlertAction::Style::Default, open(false) });
    screen->presentViewController(sheet, true);
}
