#include "DisplayMnemonic.h"

#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "wallet/screenutils/ScreenshotListener.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

DisplayMnemonic::DisplayMnemonic(const QString& mnemonic, std::function<void()> onNext, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DisplayMnemonic"));
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(12);
    column->addWidget(screenparts::label(
        i18n(QStringLiteral("备份助记词")), 23, theme.mainText(), this, QStringLiteral("displayMnemonic.title"), 600));
    column->addLayout(screenparts::backupHints(this));

    auto* box = new kit::DecoratedBox(this);
    box->setDecoration(kit::DecorationFactory::inputDecoration());
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    // Split at single blanks, as the words were joined.
    const QStringList words = mnemonic.split(QLatin1Char(' '));
    for (int i = 0; i < words.size(); ++i) {
        auto* cell = screenparts::label(QString::number(i + 1) + QStringLiteral("  ") + words[i], 15, theme.mainText(),
            box, QStringLiteral("displayMnemonic.word") + QString::number(i + 1), 500);
        // The words are for the eye only: no selection, so nothing invites a copy.
        cell->setTextInteractionFlags(Qt::NoTextInteraction);
        grid->addWidget(cell, i / 2, i % 2);
    }
    column->addWidget(box);
    column->addStretch(1);
    column->addWidget(screenparts::primaryButton(
        i18n(QStringLiteral("备份助记词")), std::move(onNext), this, QStringLiteral("displayMnemonic.next")));
}

namespace {

// One flag for the whole app, whichever route or engine shows the mnemonic:
// a screenshot while any mnemonic warning is open opens no second one.
bool warningOpen = false;

QCoro::Task<void> warnOnce(QPointer<QWidget> route)
{
    struct Open {
        Open() { warningOpen = true; }
        ~Open() { warningOpen = false; }
    } open;
    co_await showScreenShotWarningDialog(route, false);
}

} // namespace

bool DisplayMnemonic::isWarningShowing()
{
    return warningOpen;
}

void DisplayMnemonic::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QWidget* route = kit::CustomPop::routeOf(this);
    if (!route || route->property("screenshotGuard").toBool())
        return;
    route->setProperty("screenshotGuard", true);
    QPointer<QWidget> weak(route);
    ScreenshotListener::useScreenshotCallback(route)->addListener([weak] {
        if (weak && !warningOpen) [[maybe_unused]]
            QCoro::Task<void> t = warnOnce(weak);
    });
}
