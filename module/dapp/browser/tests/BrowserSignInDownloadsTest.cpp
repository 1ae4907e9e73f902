// A tab's sign-in dialog and downloads over real web views and a loopback
// server: a page behind HTTP Basic authentication loads only with the
// credentials typed into the dialog, a cancelled sign-in leaves it refused,
// a page's download and a long-pressed picture arrive whole in their
// folders, never over another file, files behind the page's sign-in and
// cookie arrive with what the page had, a long press on the page offers what
// was pressed, and a tab's picture shows its page.
#include "BrowserFixture.h"
#include "dapp/browser/BrowserDownloads.h"
#include "dapp/browser/BrowserPage.h"
#include "dapp/browser/LongPressAlertDialog.h"
#include "harness/ImageBytes.h"
#include "httpfake/HttpServer.h"
#include "kit/CustomPop.h"
#include "os/BackgroundDownloads.h"
#include "os/LocalNotifications.h"
#include "os/Paths.h"
#include "shell/Navigator.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

using namespace browsertest;

namespace {

// The bytes of a file too large for one read.
QByteArray payload(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

fakehttp::Response page(const QString& title)
{
    return fakehttp::Response::make(200,
        QStringLiteral("<html><head><title>%1</title></head><body><h1>%1</h1></body></html>").arg(title).toUtf8(),
        "text/html");
}

class BrowserSignInDownloadsTest : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        LocalNotifications::instance().reset();
        // Two doors, each of its own realm: the engine keeps what opened one.
        for (const char* realm : { "vault", "attic" }) {
            const QString path = QStringLiteral("/") + QLatin1String(realm);
            server.route("GET", path, [realm](const fakehttp::Request& r) {
                if (r.header("authorization") == "Basic " + QByteArray("ada:open sesame").toBase64())
                    return page(QStringLiteral("Inside"));
                fakehttp::Response refused = page(QStringLiteral("Refused"));
                refused.status = 401;
                refused.headers << qMakePair(
                    QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"") + realm + QByteArray("\""));
                return refused;
            });
        }
        // A file behind the vault's sign-in, and one behind the members' cookie.
        server.route("GET", "/vault/report.bin", [this](const fakehttp::Request& r) {
            if (r.header("authorization") == "Basic " + QByteArray("ada:open sesame").toBase64())
                return attachment();
            fakehttp::Response refused = page(QStringLiteral("Refused"));
            refused.status = 401;
            refused.headers << qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"vault\""));
            return refused;
        });
        server.route("GET", "/login", [](const fakehttp::Request&) {
            fakehttp::Response signedIn = page(QStringLiteral("Signed in"));
            signedIn.headers << qMakePair(QByteArray("Set-Cookie"), QByteArray("member=m-7; Path=/members; HttpOnly"));
            return signedIn;
        });
        server.route("GET", "/members/statement.bin", [this](const fakehttp::Request& r) {
            if (r.header("cookie").contains("member=m-7"))
                return attachment();
            fakehttp::Response refused = page(QStringLiteral("Members only"));
            refused.status = 403;
            return refused;
        });
        server.route("GET", "/home", [](const fakehttp::Request&) { return page(QStringLiteral("Home")); });
        server.route("GET", "/files/report.bin", [this](const fakehttp::Request&) {
            fakehttp::Response r = fakehttp::Response::make(200, file, "application/octet-stream");
            r.headers << qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"other.bin\""));
            return r;
        });
        server.route("GET", "/pictures/cat.png",
            [this](const fakehttp::Request&) { return fakehttp::Response::make(200, file, "image/png"); });
        server.route("GET", "/missing.png", [](const fakehttp::Request&) { return fakehttp::Response::text("", 404); });
        // A picture inside a link over a plain one, each 200 points square at the page's left.
        server.route("GET", "/pictured", [](const fakehttp::Request&) {
            return fakehttp::Response::make(200,
                "<html><head><title>Pictured</title><style>body { margin: 0 } img { display: block; width: 200px;"
                " height: 200px }</style></head><body><a href=\"/home\"><img src=\"/pictures/dot.png\"></a>"
                "<img src=\"/pictures/dot.png\"></body></html>",
                "text/html");
        });
        server.route("GET", "/pictures/dot.png", [](const fakehttp::Request&) {
            return fakehttp::Response::make(200, testsupport::pngBytes(Qt::red), "image/png");
        });
        ASSERT_TRUE(server.listen(0));
    }

    QString at(const QString& path) const { return server.baseUrl() + path; }
    fakehttp::Response attachment() const
    {
        fakehttp::Response r = fakehttp::Response::make(200, file, "application/octet-stream");
        r.headers << qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment"));
        return r;
    }
    // The page's tab loads the address (a file it offers is downloaded).
    void load(const QString& path) { s->windowModel()->currentTabModel()->controller->load(QUrl(at(path))); }
    bool downloadsEnded(qsizetype told)
    {
        return testsupport::runUntil(
            [&] {
                return LocalNotifications::instance().delivered().size() == told
                    && BackgroundDownloads::instance().running() == 0;
            },
            30000);
    }

    // The browser as the wallet shows it: the home of a navigator.
    void open(const QString& url)
    {
        s = scope();
        auto* browserPage = new BrowserPage(s, url);
        navigator = std::make_unique<shell::Navigator>(browserPage);
        navigator->resize(390, 844);
        navigator->show();
    }

    QWidget* dialog() const { return navigator->findChild<QWidget*>("httpAuth"); }
    bool titled(const QString& title)
    {
        return testsupport::runUntil([&] { return s->webViewModel()->title() == title; }, 30000);
    }
    bool asked()
    {
        return testsupport::runUntil([&] { return dialog() != nullptr; }, 30000);
    }
    void answer(const QString& user, const QString& password, const char* button)
    {
        dialog()->findChild<QLineEdit*>("httpAuth.user")->setText(user);
        dialog()->findChild<QLineEdit*>("httpAuth.password")->setText(password);
        dialog()->findChild<QPushButton*>(button)->click();
    }
    int signedRequests(const QString& path) const
    {
        int n = 0;
        for (const fakehttp::Request& r : server.requests())
            n += r.path == path && !r.header("authorization").isEmpty();
        return n;
    }
    static QStringList files(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    fakehttp::HttpServer server;
    QByteArray file = payload(300 * 1024);
    std::shared_ptr<BrowserScope> s;
    std::unique_ptr<shell::Navigator> navigator;
};

} // namespace

TEST_F(BrowserSignInDownloadsTest, APageBehindASignInLoadsOnlyWithTheCredentialsTyped)
{
    open(at("/vault"));
    ASSERT_TRUE(asked());
    EXPECT_EQ(dialog()->findChild<QLabel*>("httpAuth.host")->text(), "127.0.0.1");
    EXPECT_EQ(dialog()->findChild<QLineEdit*>("httpAuth.password")->echoMode(), QLineEdit::Password);

    // A wrong password: the server refuses it and the dialog asks again,
    // with what was typed still in its fields.
    answer(QStringLiteral("ada"), QStringLiteral("guess"), "httpAuth.ok");
    ASSERT_TRUE(testsupport::runUntil([&] { return signedRequests("/vault") == 1; }, 30000));
    ASSERT_TRUE(asked());
    EXPECT_EQ(dialog()->findChild<QLineEdit*>("httpAuth.user")->text(), "ada");
    EXPECT_EQ(dialog()->findChild<QLineEdit*>("httpAuth.password")->text(), "guess");

    // The user name goes without the spaces around it, the password as typed.
    dialog()->findChild<QLineEdit*>("httpAuth.user")->setText(QStringLiteral("  ada "));
    dialog()->findChild<QLineEdit*>("httpAuth.password")->setText(QStringLiteral("open sesame"));
    testsupport::screenshot(navigator.get(), "dapp-browser-sign-in");
    dialog()->findChild<QPushButton*>("httpAuth.ok")->click();
    ASSERT_TRUE(titled("Inside"));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(s->webViewModel()->url(), QUrl(at("/vault")));
}

TEST_F(BrowserSignInDownloadsTest, ACancelledSignInLeavesThePageRefusedAndAsksNoMore)
{
    open(at("/attic"));
    ASSERT_TRUE(asked());
    answer(QStringLiteral("ada"), QStringLiteral("open sesame"), "httpAuth.cancel");
    ASSERT_TRUE(titled("Refused"));
    testsupport::drainEvents(20);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(signedRequests("/attic"), 0) << "nothing typed into a cancelled dialog reaches the server";
}

TEST_F(BrowserSignInDownloadsTest, APagesDownloadArrivesWholeInTheTemporaryFolderNeverOverAnotherFile)
{
    const QString folder = Paths::temporary();
    ASSERT_TRUE(testsupport::writeFile(QDir(folder).filePath("report.bin"), "kept"));
    open(at("/home"));
    ASSERT_TRUE(titled("Home"));

    s->windowModel()->currentTabModel()->controller->load(QUrl(at("/files/report.bin")));
    const QString arrived = QDir(folder).filePath("report (1).bin");
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return QFile::exists(arrived) && BackgroundDownloads::instance().running() == 0; }, 30000));
    EXPECT_EQ(testsupport::readFile(arrived), file) << "whole, under the address's name";
    EXPECT_EQ(testsupport::readFile(QDir(folder).filePath("report.bin")), "kept");
    EXPECT_FALSE(files(folder).join(' ').contains(".download-")) << "no part left behind";
    const QList<LocalNotificationRequest> told = LocalNotifications::instance().delivered();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].body, arrived) << "the notification names the file to open";
    EXPECT_EQ(s->webViewModel()->title(), "Home") << "the page stays as it was";
}

TEST_F(BrowserSignInDownloadsTest, FilesBehindThePagesSignInAndItsCookieArriveWithWhatThePageHad)
{
    const QString folder = Paths::temporary();
    open(at("/vault"));
    ASSERT_TRUE(asked());
    answer(QStringLiteral("ada"), QStringLiteral("open sesame"), "httpAuth.ok");
    ASSERT_TRUE(titled("Inside"));
    load("/login");
    ASSERT_TRUE(titled("Signed in"));

    // Fetched without the page's session, both files are refused.
    for (const char* path : { "/vault/report.bin", "/members/statement.bin" })
        ASSERT_TRUE(downloads::queue(navigator.get(), QUrl(at(path)), folder, QStringLiteral("refused") + path));
    ASSERT_TRUE(downloadsEnded(2));
    for (const LocalNotificationRequest& told : LocalNotifications::instance().delivered())
        EXPECT_EQ(told.title, "下载失败");

    // Offered by the page, each arrives: the sign-in goes to the server that
    // asks for it again, the cookie where it belongs.
    load("/vault/report.bin");
    ASSERT_TRUE(downloadsEnded(3));
    load("/members/statement.bin");
    ASSERT_TRUE(downloadsEnded(4));
    EXPECT_EQ(testsupport::readFile(QDir(folder).filePath("report.bin")), file);
    EXPECT_EQ(testsupport::readFile(QDir(folder).filePath("statement.bin")), file);
    EXPECT_EQ(files(folder), (QStringList { "report.bin", "statement.bin" }));
    EXPECT_EQ(s->webViewModel()->title(), "Signed in") << "the page stays as it was";
}

// Pixels dark enough to be the page's heading (the page is black on white).
static int darkPixels(const QImage& picture)
{
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 96;
    return dark;
}

TEST_F(BrowserSignInDownloadsTest, PicturesOfATabAndOfItsWindowWaitForThePageToDraw)
{
    open(at("/home"));
    ASSERT_TRUE(titled("Home"));
    // Taken at once: the page's first frame is not drawn yet.
    const QImage window = testsupport::screenshot(navigator.get(), "dapp-browser-home");
    ASSERT_FALSE(window.isNull());
    EXPECT_GT(darkPixels(window.copy(0, 60, window.width(), 200)), 100) << "the page below the bar, not an empty view";

    const std::shared_ptr<WebViewModel> tab = s->windowModel()->currentTabModel();
    ASSERT_TRUE(testsupport::runUntil([&] { return tab->screenshot.has_value(); }, 30000));
    const QImage picture = QImage::fromData(*tab->screenshot, "JPEG");
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(darkPixels(picture), 100) << "the tab's picture shows its page";
}

// A long press on the page itself: a picture inside a link offers the link's
// entries, with the link's address; a plain picture its own.
TEST_F(BrowserSignInDownloadsTest, ALongPressOnThePageOffersWhatWasPressed)
{
    open(at("/pictured"));
    ASSERT_TRUE(titled("Pictured"));
    auto* surface = navigator->findChild<veneer::WebSurface*>();
    ASSERT_TRUE(surface);
    bool drawn = false;
    surface->whenDrawn(30000, [&](bool) { drawn = true; });
    ASSERT_TRUE(testsupport::runUntil([&] { return drawn; }, 35000));
    // The widget the engine takes the page's input on.
    QWidget* input = surface;
    while (input->focusProxy())
        input = input->focusProxy();
    const struct {
        const char* what;
        QPoint at;
        const char* offered;
        const char* notOffered;
        QString copied;
        const char* shot;
    } cases[] = {
        { "a picture in a link", QPoint(50, 50), "longPress.openNewTab", "longPress.imageNewTab", at("/home"),
            "dapp-browser-long-press-on-a-linked-picture" },
        { "a picture", QPoint(50, 250), "longPress.imageNewTab", "longPress.openNewTab", QString(),
            "dapp-browser-long-press-on-a-picture" },
    };
    for (const auto& c : cases) {
        QWidget* shown = nullptr;
        // The renderer may take input a moment after its first frame: pressed again until it answers.
        for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
            QTest::mousePress(input, Qt::RightButton, {}, input->mapFrom(surface, c.at));
            QTest::mouseRelease(input, Qt::RightButton, {}, input->mapFrom(surface, c.at));
            testsupport::runUntil(
                [&] { return (shown = navigator->findChild<QWidget*>("longPress")) != nullptr; }, 3000);
        }
        ASSERT_TRUE(shown) << c.what;
        EXPECT_TRUE(shown->findChild<QPushButton*>(c.offered)) << c.what;
        EXPECT_FALSE(shown->findChild<QPushButton*>(c.notOffered)) << c.what;
        testsupport::screenshot(navigator.get(), QLatin1String(c.shot));
        if (!c.copied.isEmpty()) {
            shown->findChild<QPushButton*>("longPress.copyLink")->click();
            EXPECT_EQ(QApplication::clipboard()->text(), c.copied) << c.what;
        } else {
            kit::CustomPop::pop(shown);
        }
        ASSERT_TRUE(testsupport::runUntil([&] { return !navigator->findChild<QWidget*>("longPress"); }, 5000))
            << c.what;
    }
}

TEST_F(BrowserSignInDownloadsTest, TheLongPressSharesAndSavesWhatWasPressed)
{
    s = scope();
    const QUrl picture(at("/pictures/cat.png"));
    struct Case {
        const char* what;
        veneer::WebSurface::Press press;
        const char* entry;
        QString clipboard;
    };
    const QList<Case> cases = {
        { "a link", { 7, QUrl(at("/a")), QStringLiteral("A"), QUrl() }, "longPress.shareLink", at("/a") },
        { "an image in a link", { 8, QUrl(at("/a")), QString(), picture }, "longPress.shareLink", at("/a") },
        { "an image", { 5, QUrl(), QString(), picture }, "longPress.shareImage", picture.toString() },
        // Without the pressed element's own address nothing is shared.
        { "a link the page gave no address", { 7, QUrl(), QString(), QUrl() }, "longPress.shareLink", "unchanged" },
        { "an image without a source", { 5, QUrl(), QString(), QUrl() }, "longPress.shareImage", "unchanged" },
    };
    for (const Case& c : cases) {
        QApplication::clipboard()->setText(QStringLiteral("unchanged"));
        auto shown = std::make_unique<LongPressAlertDialog>(s, WebViewModel::withUrl(QUrl(at("/a"))), c.press);
        shown->show();
        auto* share = shown->findChild<QPushButton*>(c.entry);
        ASSERT_TRUE(share) << c.what;
        share->click();
        EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard) << c.what;
    }

    // "Download image": into the downloads folder under the address's last part.
    auto image = std::make_unique<LongPressAlertDialog>(
        s, WebViewModel::withUrl(QUrl(at("/a"))), veneer::WebSurface::Press { 5, QUrl(), QString(), picture });
    image->show();
    testsupport::screenshot(image.get(), "dapp-browser-long-press-image");
    image->findChild<QPushButton*>("longPress.downloadImage")->click();
    const QString saved = QDir(Paths::externalStorage()).filePath("cat.png");
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return QFile::exists(saved) && BackgroundDownloads::instance().running() == 0; }, 30000));
    EXPECT_EQ(testsupport::readFile(saved), file);

    // A picture the server does not have leaves no file and says it failed.
    auto missing = std::make_unique<LongPressAlertDialog>(s, WebViewModel::withUrl(QUrl(at("/a"))),
        veneer::WebSurface::Press { 5, QUrl(), QString(), QUrl(at("/missing.png")) });
    missing->show();
    missing->findChild<QPushButton*>("longPress.downloadImage")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return LocalNotifications::instance().delivered().size() == 2; }, 30000));
    EXPECT_EQ(LocalNotifications::instance().delivered().last().body, "missing.png");
    EXPECT_EQ(files(Paths::externalStorage()), QStringList { "cat.png" });
}
