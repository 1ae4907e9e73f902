#include "ui/Screenshot.h"

#include "Recorder.h"
#include "harness/TestSupport.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

TEST(Screenshot, SavesAPushedScreenAsADecodablePng)
{
    QStringList log;
    ApplicationWindow window;
    auto* nav = new NavigationController(new Recorder("Home", &log));
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    auto* pushed = new Recorder("Detail", &log);
    pushed->colour = QColor(15, 23, 42);
    nav->pushViewController(pushed);

    const QString path = testsupport::home() + "/shots/detail.png";
    ASSERT_TRUE(Screenshot::saveViewAsPng(pushed->view(), path));
    QImage png(path, "PNG");
    ASSERT_FALSE(png.isNull());
    const QSize expected(ApplicationWindow::kWidth, ApplicationWindow::kHeight - NavigationController::kBarHeight);
    EXPECT_EQ(pushed->view()->size(), expected);
    EXPECT_EQ(png.size(), expected * pushed->view()->devicePixelRatioF());
    EXPECT_EQ(png.pixelColor(png.width() / 2, png.height() / 2), QColor(15, 23, 42));

    const QString whole = testsupport::home() + "/shots/window.png";
    ASSERT_TRUE(Screenshot::saveViewAsPng(&window, whole));
    EXPECT_EQ(QImage(whole).size(),
        QSize(ApplicationWindow::kWidth, ApplicationWindow::kHeight) * window.devicePixelRatioF());
}

TEST(Screenshot, ReportsWhatItCannotSave)
{
    QWidget view;
    view.resize(10, 10);
    EXPECT_FALSE(Screenshot::saveViewAsPng(nullptr, testsupport::home() + "/a.png"));
    QFile blocker(testsupport::home() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(Screenshot::saveViewAsPng(&view, testsupport::home() + "/file/inside.png"))
        << "a folder that is a file";
}
