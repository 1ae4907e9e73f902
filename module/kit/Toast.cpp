#include "Toast.h"

#include "ThemeColorData.h"
#include "ui/ProgressHUD.h"
#include "ui/Toast.h"

#include <QWidget>

namespace kit {
namespace {
// Views lower than this (busy buttons) show the spinner alone.
constexpr int kInlineHeight = 100;
} // namespace

void dismissToasts(QWidget* context)
{
    for (::Toast* showing : context->window()->findChildren<::Toast*>())
        showing->dismiss();
}

Toast* showToast(QWidget* context, const QString& text, ToastKind kind, const QIcon& icon)
{
    if (!context)
        return nullptr;
    // One message at a time: a new one takes the place of the one showing.
    dismissToasts(context);
    ::Toast* toast = ::Toast::showText(text, context->window(), {}, icon);
    if (!toast || kind == ToastKind::plain)
        return toast;
    const ThemeColorData& theme = CTheme::of(context);
    const QColor fill = kind == ToastKind::success ? theme.green() : theme.red();
    toast->setStyleSheet(QStringLiteral("Toast { background-color: %1; border-radius: %2px; } QLabel { color: %3; }")
            .arg(css(fill))
            .arg(Radius::toast)
            .arg(css(theme.white())));
    return toast;
}

ProgressHUD* Progress::show(QWidget* view, const QString& label)
{
    if (!view)
        return nullptr;
    ProgressHUD* hud = ProgressHUD::HUDForView(view);
    if (!hud) {
        hud = ProgressHUD::showHUDAddedTo(view, false);
        // Over a button the spinner stands on the button itself, without the dark box.
        if (view->height() < kInlineHeight)
            if (auto* box = hud->findChild<QWidget*>(QStringLiteral("progressHUDBox")))
                box->setStyleSheet(QStringLiteral("background: transparent;"));
    }
    hud->setLabelText(label);
    return hud;
}

void Progress::hide(QWidget* view)
{
    if (view)
        ProgressHUD::hideHUDForView(view, false);
}

bool Progress::isShowing(QWidget* view)
{
    return view && ProgressHUD::HUDForView(view);
}

} // namespace kit
