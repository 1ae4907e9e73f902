#include "RootApp.h"

#include "LanguageService.h"
#include "Navigator.h"
#include "PlaceholderPage.h"
#include "ShellContext.h"
#include "kyc/KycApp.h"
#include "launch/LaunchFlowPage.h"
#include "login/LoginPage.h"

#include "veneer/EngineContext.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace shell {
namespace {


void applyTheme(QWidget* widget, const EntrySpec& spec)
{
    QPalette palette = widget->palette();
    if (spec.darkLaunchTheme) {
        palette.setColor(QPalette::Window, QColor(0x0F, 0x17, 0x2A));
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Base, QColor(0x1E, 0x29, 0x3B));
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::Highlight, QColor(0xF5, 0x9E, 0x0B));
        palette.setColor(QPalette::HighlightedText, Qt::black);
        palette.setColor(QPalette::Button, QColor(0xF5, 0x9E, 0x0B));
        palette.setColor(QPalette::ButtonText, Qt::black);
    } else {
        if (spec.pageBackground)
            palette.setColor(QPalette::Window, *spec.pageBackground);
        if (spec.primary)
            palette.setColor(QPalette::Highlight, *spec.primary);
    }
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

RootApp::RootApp(const EntrySpec& spec, QWidget* parent)
    : QWidget(parent)
    , spec_(spec)
{
    setObjectName(spec.rootApp);
    applyTheme(this, spec);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    navigator_ = new Navigator(makeHome(spec), this);
    layout->addWidget(navigator_);
    if (spec.navigatorKey)
        ShellContext::setNavigator(navigator_);
    if (spec.languageProvider)
        // The service outlives no engine, but may outlive this view: the listener checks.
        ShellContext::languageService().addListener([self = QPointer<RootApp>(this)] {
            if (self)
                self->rebuildForLanguage();
        });
}

RootApp::~RootApp() = default;

QWidget* RootApp::makeHome(const EntrySpec& spec)
{
    if (spec.home == QLatin1String("LaunchFlowPage"))
        return new LaunchFlowPage();
    if (spec.home == QLatin1String("LoginPage"))
        return new LoginPage();
    if (spec.rootApp == QLatin1String("KycApp"))
        return new KycApp();
    return new PlaceholderPage(spec.entry, spec.home);
}

void RootApp::rebuildForLanguage()
{
    ++rebuilds_;
    for (QWidget* page : navigator_->pages()) {
        if (!page)
            continue;
        QEvent event(QEvent::LanguageChange);
        QApplication::sendEvent(page, &event);
    }
}

} // namespace shell
