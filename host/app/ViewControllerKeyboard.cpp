#include "app/ViewControllerKeyboard.h"

#include "im/base/BasicTool.h"
#include "os/Log.h"
#include "ui/Toast.h"

#include <QLineEdit>

void E_textFieldDidEndOnExit(QLineEdit* field)
{
    if (field)
        field->clearFocus();
}

void E_clickBgToHideKeyboard()
{
    Log::info(QStringLiteral("点击了背景！"));
    BasicTool::hideSoftInputMethod();
}

Toast* E_showToastInfo(const QString& title, const QString& content, QWidget* parent)
{
    return Toast::showText(content, parent, title, Toast::infoIcon(), Toast::kDefaultDurationMs);
}
