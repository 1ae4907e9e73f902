// The own profile through the real program: opened from the Mine tab's
// header, the nickname edited, a photo added to the album from the photo
// library's file dialog, and the QR card shown, on the local world.
#include "JourneyFixture.h"
#include "PrivateDisplay.h"
#include "harness/TestSupport.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using journeys::JourneyApp;

namespace {

using OwnProfileJourney = journeys::Journey;

// The share of the rows across the top of the widget's area that are drawn
// wholly in the help-desk widget's blue (its chat window's bar), in a
// picture of the window.
double widgetBarShare(const QImage& window, const QJsonObject& state)
{
    return journeys::topRowsInColour(window, state, QColor(0x16, 0x77, 0xFF), 120);
}

} // namespace

TEST_F(OwnProfileJourney, TheOwnProfileIsEditedFromMineAndGetsAPhotoAndItsQrCard)
{
    if (!startLoggedIn("own-profile", QStringLiteral("ada@tolvana.app")))
        return;
    JourneyApp& app = *app_;
    ASSERT_TRUE(app.tap("tabItem4")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("mine.header")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("mine.header")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("ownProfile.nicknameRow")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("own-profile"));
    EXPECT_EQ(app.text("ownProfile.emailValue"), QStringLiteral("ada@tolvana.app")) << "the e-mail Mine shows";

    // The nickname, through the edit sheet, reaches the IM server and comes back.
    ASSERT_TRUE(app.tap("ownProfile.nicknameRow")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("ownProfile.sheet.field")) << app.error().toStdString();
    ASSERT_TRUE(app.type("ownProfile.sheet.field", QStringLiteral("Ada Lovelace"))) << app.error().toStdString();
    ASSERT_TRUE(app.shot("edit-nickname"));
    ASSERT_TRUE(app.tap("ownProfile.sheet.save")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("ownProfile.name", [](const QString& t) { return t == QLatin1String("Ada Lovelace"); }))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("nickname-changed"));

    // A photo from the library goes to the album.
    QTemporaryDir album;
    ASSERT_TRUE(album.isValid());
    QImage picture(240, 240, QImage::Format_RGB32);
    picture.fill(QColor(60, 140, 90));
    const QString path = album.filePath(QStringLiteral("me.png"));
    ASSERT_TRUE(picture.save(path));
    ASSERT_TRUE(app.tap("ownProfile.albumRow")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("profileAlbum.add")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("profileAlbum.add")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("profileAlbum.source.button1")) << app.error().toStdString();
    ASSERT_TRUE(app.type("fileNameEdit", path)) << app.error().toStdString();
    ASSERT_TRUE(app.key("fileNameEdit", "Return")) << app.error().toStdString();
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return app.find("profileAlbum.grid").value("rows").toArray().size() == 1; }, JourneyApp::kWaitMs))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("album-photo"));
    ASSERT_TRUE(app.tap("profileAlbum.done")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("ownProfile.albumValue", [](const QString& t) { return t.startsWith(u'1'); }))
        << app.error().toStdString();

    // The QR card of the add-user link.
    ASSERT_TRUE(app.tap("ownProfile.qr")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("myQr.code")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("myQr.name", [](const QString& t) { return t == QLatin1String("Ada Lovelace"); }))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("my-qr-card"));
}

// The help desk from the Mine tab's customer service page: the host's web
// page with its bar (the title, the way back) opens the help desk's chat
// window, and leads back to the service page.
TEST_F(OwnProfileJourney, TheHelpDeskPageOpensFromMineAndLeadsBack)
{
    JourneyApp& app = launch("help-desk");
    if (!startLoggedIn(app, QStringLiteral("ada@tolvana.app")))
        return;
    ASSERT_TRUE(app.tap("tabItem4")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("mine.serviceRow")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("service.open")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("web.view")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("navBackButton")) << "no way back from the help desk: " << app.error().toStdString();
    EXPECT_EQ(app.text("navTitleLabel"), QStringLiteral("HelpDesk"));
    // The page opens the help desk's chat widget: its window, with its blue
    // bar across the top, covers the page's own "Open Live Support".
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return widgetBarShare(app.look(), app.find("web.view")) > 0.2; }, JourneyApp::kWaitMs))
        << "the help desk's chat does not open; the page's top rows in its blue: "
        << widgetBarShare(app.look(), app.find("web.view"));
    ASSERT_TRUE(app.shot("help-desk"));
    ASSERT_TRUE(app.tap("navBackButton")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("web.view")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("service.open")) << app.error().toStdString();
    EXPECT_FALSE(app.find("navigationBar").value("visible").toBool()) << "the Mine pages draw their own header";
    ASSERT_TRUE(app.shot("back-on-the-service-page"));
    EXPECT_TRUE(app.answers());
}

// The window, placed on an X screen by its command line, keeps its place and
// size on the screen when its first web page (the help desk's) shows, and
// when it leaves.
TEST_F(OwnProfileJourney, TheWindowKeepsItsPlaceWhenItsFirstWebPageShows)
{
    journeys::PrivateDisplay display;
    QString why;
    const QString name = display.start(&why);
    ASSERT_FALSE(name.isEmpty()) << why.toStdString();
    JourneyApp& app = launch("window-place");
    app.setDisplay(name);
    app.setArguments({ QStringLiteral("-geometry"), QStringLiteral("+300+20") });
    if (!startLoggedIn(app, QStringLiteral("ada@tolvana.app")))
        return;
    const QRect placed(300, 20, 390, 844);
    ASSERT_EQ(app.windowGeometry(), placed) << "placed as asked";
    const auto onTheScreen = [&] { return display.placeOf(name, QStringLiteral("Sparrowtalk4i")); };
    ASSERT_EQ(onTheScreen(), placed) << "the X server has it where the program says";
    ASSERT_TRUE(app.tap("tabItem4")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("mine.serviceRow")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("service.open")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("web.view")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("first-web-page"));
    EXPECT_EQ(app.windowGeometry(), placed);
    EXPECT_EQ(onTheScreen(), placed) << "the first web page moved the window on the screen";
    ASSERT_TRUE(app.tap("navBackButton")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("web.view")) << app.error().toStdString();
    EXPECT_EQ(onTheScreen(), placed);
}
