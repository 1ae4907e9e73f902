#include "dapp/browser/BrowserAddress.h"

#include "dapp/browser/LongPressAlertDialog.h"
#include "dapp/browser/UrlHistory.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace browser;

TEST(BrowserAddress, TypedTextBecomesTheAddressToOpen)
{
    const QString google = searchEngineList().at(0).searchUrl;
    struct Case {
        QString typed;
        std::optional<QString> fromDialog; // what the URL dialog returns
    };
    const QList<Case> dialog {
        { "https://a.test/x", "https://a.test/x" },
        { "http://a.test", "http://a.test" },
        { "a.test", google + "a.test" }, // no scheme: a search, no "https://" added here
        { " https://a.test", google + "%20https%3A%2F%2Fa.test" },
        { "HTTPS://a.test", google + "HTTPS%3A%2F%2Fa.test" },
        { "", std::nullopt },
    };
    for (const Case& c : dialog)
        EXPECT_EQ(address::fromUrlInput(c.typed), c.fromDialog) << c.typed.toStdString();

    BrowserSettings settings;
    settings.searchEngine = searchEngineList().at(1);
    const QList<std::pair<std::optional<QString>, std::optional<QUrl>>> bars {
        { "https://a.test/x", QUrl("https://a.test/x") },
        { "a.test", QUrl("https://a.test") },
        { "token swap", QUrl(settings.searchEngine.searchUrl + "token%20swap") },
        { QString(), std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto& [text, url] : bars)
        EXPECT_EQ(address::fromDialogText(text, settings), url) << text.value_or("(none)").toStdString();
}

TEST(BrowserAddress, SecuritySchemesIconsAndTheErrorPage)
{
    EXPECT_TRUE(address::urlIsSecure(QUrl("https://a.test")));
    EXPECT_TRUE(address::urlIsSecure(QUrl("about:blank")));
    EXPECT_TRUE(address::urlIsSecure(QUrl("data:text/html,x")));
    EXPECT_FALSE(address::urlIsSecure(QUrl("http://a.test")));
    EXPECT_TRUE(address::isForeignScheme(QUrl("mailto:a@b.test")));
    EXPECT_TRUE(address::isForeignScheme(QUrl("tel:123")));
    EXPECT_FALSE(address::isForeignScheme(QUrl("javascript:void(0)")));
    EXPECT_FALSE(address::isForeignScheme(QUrl("https://a.test")));

    EXPECT_EQ(
        address::iconFor(std::nullopt, QUrl("https://a.test:8443/x/y?q")), QUrl("https://a.test:8443/favicon.ico"));
    EXPECT_EQ(address::iconFor(QUrl("https://a.test/i.png"), QUrl("https://b.test/")), QUrl("https://a.test/i.png"));
    EXPECT_EQ(address::iconFor(std::nullopt, QUrl("about:blank")), std::nullopt);

    // A failed address or error text cannot put markup into the page.
    const QString page = address::errorPage(
        QUrl("http://a.test/\"<script>x</script>"), { "Not available", "Could not load", "<b>refused</b>", "Retry" });
    EXPECT_FALSE(page.contains("<script>"));
    EXPECT_FALSE(page.contains("<b>refused"));
    EXPECT_FALSE(page.contains("/\"")) << "the address cannot leave the retry link's attribute";
    EXPECT_TRUE(page.contains("Not available"));
    EXPECT_TRUE(page.contains("Retry"));
}

TEST(UrlHistory, KeepsTheNewestTwentyWithoutRepeats)
{
    QStringList history;
    for (int i = 1; i <= 21; ++i)
        history = UrlHistory::remember(history, QStringLiteral("https://%1.test").arg(i));
    ASSERT_EQ(history.size(), 20);
    EXPECT_EQ(history.first(), "https://21.test");
    EXPECT_FALSE(history.contains("https://1.test"));
    history = UrlHistory::remember(history, "https://5.test");
    EXPECT_EQ(history.size(), 20);
    EXPECT_EQ(history.first(), "https://5.test");
    EXPECT_EQ(history.count("https://5.test"), 1);
    EXPECT_EQ(UrlHistory::forget(history, "https://5.test").size(), 19);
    EXPECT_EQ(UrlHistory::remember(history, QString()), history);
}

TEST(LongPress, LinksAndImagesGetTheirEntries)
{
    using veneer::WebSurface;
    struct Case {
        WebSurface::Press press;
        LongPress::Kind kind;
        QString copied;
    };
    const QList<Case> cases {
        { { 8, QUrl("https://a.test/x"), "A", QUrl("https://a.test/i.png") }, LongPress::Kind::Link,
            "https://a.test/x" },
        { { 7, QUrl("https://a.test/x"), "", QUrl() }, LongPress::Kind::Link, "https://a.test/x" },
        { { 5, QUrl(), "", QUrl("https://a.test/i.png") }, LongPress::Kind::Image, "https://a.test/i.png" },
        { { 0, QUrl(), "", QUrl() }, LongPress::Kind::None, "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LongPress::kind(c.press), c.kind) << c.press.hitType;
        EXPECT_EQ(LongPress::copyText(c.press), c.copied) << c.press.hitType;
    }
    // An image inside a link shows the image; a plain link its site's icon.
    EXPECT_EQ(LongPress::linkIcon(cases[0].press), QUrl("https://a.test/i.png"));
    EXPECT_EQ(LongPress::linkIcon(cases[1].press), QUrl("https://a.test/favicon.ico"));
    // The image's own query and fragment stay inside the one value.
    const QUrl search(LongPress::imageSearch(QUrl("https://a.test/i.png?s=1&t=2#top")));
    EXPECT_EQ(search.toString(QUrl::RemoveQuery).toStdString(), "http://www.google.com/searchbyimage");
    EXPECT_FALSE(search.hasFragment());
    const QUrlQuery query(search);
    EXPECT_EQ(query.queryItems().size(), 1) << query.toString().toStdString();
    EXPECT_EQ(query.queryItemValue("image_url", QUrl::FullyDecoded).toStdString(), "https://a.test/i.png?s=1&t=2#top");
}
