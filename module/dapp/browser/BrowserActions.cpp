#include "BrowserActions.h"

#include "dapp/browser/BrowserAddress.h"
#include "dapp/browser/UrlInputDialog.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"
#include "shell/PushAndWait.h"
#include "shell/ShellContext.h"
#include "wallet/widgets/BottomActionSheetAction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

namespace browser::actions {

void openTab(const std::shared_ptr<BrowserScope>& scope, const QUrl& url, bool incognito)
{
    scope->windowModel()->addTab(BrowserTab::of(WebViewModel::withUrl(url, incognito)));
}

QCoro::Task<std::optional<QUrl>> askAddress(QWidget* context, QString initial, std::shared_ptr<BrowserScope> scope)
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(context);
    auto* dialog = new UrlInputDialog(initial, shell::EngineRef::of(context));
    dialog->setPrivateTab(scope->webViewModel()->isIncognitoMode());
    const QVariant result = co_await shell::pushAndWait(navigator, dialog);
    if (!result.isValid())
        co_return std::nullopt;
    co_return address::fromDialogText(result.toString(), scope->browserModel()->getSettings());
}

void pushPage(QWidget* context, const std::function<QWidget*()>& make)
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(context);
    if (!navigator)
        return;
    const shell::EngineRef engine = shell::EngineRef::of(context);
    navigator->push(engine ? engine.run(make) : make());
}

void whitePage(QWidget* page)
{
    page->setAutoFillBackground(true);
    QPalette p = page->palette();
    p.setColor(QPalette::Window, palette::white);
    page->setPalette(p);
}

QScrollArea* verticalScroll(QWidget* content, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    whitePage(content);
    scroll->setWidget(content);
    return scroll;
}

QString text(const QWidget* context, const QString& key)
{
    return shell::S(context).text(key);
}

QWidget* sheetRow(const QString& text, const QString& name, int index, QWidget* icon)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(12);
    if (icon)
        row->addWidget(icon);
    QLabel* label = kit::plainLabel(kit::textStyle(kit::CTheme::defaultTheme().mainText(), kit::FontSize::headline),
        content, Qt::AlignLeft | Qt::AlignVCenter);
    label->setText(text);
    row->addWidget(label, 1);
    auto* action = new BottomActionSheetAction({}, content);
    action->setObjectName(name);
    QObject::connect(
        action, &QAbstractButton::clicked, action, [action, index] { kit::CustomPop::pop(action, index); });
    return action;
}

QCoro::Task<std::optional<int>> pickRow(QWidget* context, QList<QWidget*> rows, int marked, QString title)
{
    const QVariant result = co_await kit::showBottomSelectWidget(context, rows, marked, title);
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toInt();
}

} // namespace browser::actions
