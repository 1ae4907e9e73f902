#include "RootApp.h"

#include "LanguageService.h"
#include "Navigator.h"
#include "ShellContext.h"
#include "api/HostCall.h"
#include "kit/ThemeColorData.h"
#include "os/Config.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace shell {
namespace {

void applyTheme(QWidget* widget, const EntrySpec& spec)
{
    QPalette palette = widget->palette();
    if (spec.darkLaunchTheme) {
        using Dark = kit::CTheme::launch;
        palette.setColor(QPalette::Window, Dark::color(Dark::page));
        palette.setColor(QPalette::WindowText, Dark::color(Dark::text));
        palette.setColor(QPalette::Base, Dark::color(Dark::surface));
        palette.setColor(QPalette::Text, Dark::color(Dark::text));
        palette.setColor(QPalette::Highlight, Dark::color(Dark::highlight));
        palette.setColor(QPalette::HighlightedText, Dark::color(Dark::onHighlight));
        palette.setColor(QPalette::Button, Dark::color(Dark::highlight));
        palette.setColor(QPalette::ButtonText, Dark::color(Dark::onHighlight));
    } else {
        if (spec.pageBackground)
            palette.setColor(QPalette::Window, *spec.pageBackground);
        if (spec.primary)
            palette.setColor(QPalette::Highlight, *spec.primary);
    }
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Re-applies a page's bottom margin whenever the page may have moved under
// another root app or been shown.
class BottomInsetMargin : public QObject {
public:
    BottomInsetMargin(QWidget* page, int baseMargin)
        : QObject(page)
        , baseMargin_(baseMargin)
    {
        page->installEventFilter(this);
        apply(page);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
            apply(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void apply(QWidget* page) const
    {
        if (QLayout* layout = page->layout()) {
            QMargins margins = layout->contentsMargins();
            margins.setBottom(baseMargin_ + RootApp::bottomInset(page));
            layout->setContentsMargins(margins);
        }
    }

    int baseMargin_;
};

} // namespace

int RootApp::bottomInset(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const auto* app = dynamic_cast<const RootApp*>(w); app && app->zeroesBottomInset())
            return 0;
    return int(std::max<qint64>(0, Config::instance().integer(QStringLiteral("shell.safeArea.bottom"), 0)));
}

void RootApp::keepAboveBottomInset(QWidget* page, int baseMargin)
{
    new BottomInsetMargin(page, baseMargin);
}

RootApp::RootApp(const EntrySpec& spec, const HomeMaker& makeHome, QWidget* parent)
    : QWidget(parent)
    , spec_(spec)
{
    setObjectName(spec.rootApp);
    // Taps on any page below find this engine without it being current.
    EngineRef::current().attach(this);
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

std::function<void()> RootApp::hostBack(const EntrySpec& spec)
{
    // The first page of a screen's own engine goes back by asking its host,
    // which pops or dismisses the screen; an engine without a channel has no host to ask.
    if (spec.channels.isEmpty())
        return {};
    const QString channel = spec.channels.first();
    return [engine = EngineRef::current(), channel] {
        veneer::EngineContext* context = engine.get();
        if (!context)
            return;
        veneer::MethodChannel(context->messenger(), channel)
            .invokeMethod(QStringLiteral("onBackPressed"), {}, [channel](const veneer::MethodResponse& response) {
                if (!response.isSuccess())
                    Log::warn(QStringLiteral("【RootApp】%1 onBackPressed: %2")
                            .arg(channel, shellapi::describeFailure(response)));
            });
    };
}

void RootApp::rebuildForLanguage()
{
    ++rebuilds_;
    navigator_->retranslatePages();
}

} // namespace shell
