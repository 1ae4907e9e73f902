// The finance tab's header is white text on the tab's dark blue: drawn inside
// the tab's container by the real module library, every label stays readable.
// Measured on the rendered window, not on the style sheets that made it.
#include "HostAppFixture.h"
#include "app/VeneerContainerViewController.h"
#include "financefake/FakeFinance.h"
#include "httpfake/HttpServer.h"
#include "os/Paths.h"
#include "ui/ApplicationWindow.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <cmath>

namespace {

double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QRgb pixel)
{
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

// The contrast ratio between the widget's commonest colour (its background)
// and the pixel that differs most from it in luminance (its text).
double textContrast(const QImage& image)
{
    QMap<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    const double lb = luminance(background);
    double farthest = lb;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        const double l = luminance(it.key());
        if (std::abs(l - lb) > std::abs(farthest - lb))
            farthest = l;
    }
    return (std::max(lb, farthest) + 0.05) / (std::min(lb, farthest) + 0.05);
}

} // namespace

TEST_F(HostAppFixture, FinanceHeaderTextIsReadableInsideTheTabsContainer)
{
    if (!QFileInfo::exists(QDir(Paths::bundle()).filePath("libApp.so")))
        GTEST_SKIP() << "the module library is not part of this build";
    Config::instance().set(QStringLiteral("veneer.moduleLibrary"), QStringLiteral("App"));
    fakehttp::HttpServer financeServer;
    ASSERT_TRUE(financeServer.listen(0));
    fakefinance::FakeFinance finance(financeServer);
    Config::instance().set("finance.apiBaseUrl", financeServer.baseUrl());
    Config::instance().set("account.baseUrl", financeServer.baseUrl());

    ApplicationWindow window;
    window.setRootViewController(VeneerContainerViewController::financeContainer());
    window.resize(ApplicationWindow::kWidth, ApplicationWindow::kHeight);
    window.makeKeyAndVisible();
    QWidget* language = nullptr;
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            language = window.findChild<QWidget*>("financeHeader.language");
            return language && language->isVisible();
        },
        15000));
    const QImage shot = testsupport::screenshot(window.contentView(), QStringLiteral("finance-header-contrast"));
    ASSERT_FALSE(shot.isNull());

    QStringList measured;
    for (const char* name : { "financeHeader.web3Tab", "financeHeader.language", "financeHeader.financeTab",
             "balanceCard.amount", "balanceCard.usd" }) {
        auto* widget = window.findChild<QWidget*>(QString::fromLatin1(name));
        if (!widget || !widget->isVisible() || widget->size().isEmpty())
            continue;
        const QRect rect(widget->mapTo(window.contentView(), QPoint(0, 0)), widget->size());
        const double ratio = textContrast(window.contentView()->grab(rect).toImage());
        // 3:1 is the least for large text; these are 14 px and up, bold or on a strong colour.
        EXPECT_GE(ratio, 3.0) << name << " is hardly readable against its background";
        measured << QString::fromLatin1(name);
    }
    EXPECT_TRUE(measured.contains("financeHeader.web3Tab") && measured.contains("financeHeader.language"))
        << measured.join(", ").toStdString();
}
