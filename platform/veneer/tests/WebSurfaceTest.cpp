// The web page's loader: a missing, foreign or ill-named library gives a
// reason and no page, and the real engine's library makes one.
#include "veneer/WebSurface.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using veneer::WebSurface;

TEST(WebSurface, ALibraryThatMakesNoPageGivesAReason)
{
    auto restore = qScopeGuard([] { WebSurface::useLibrary(QStringLiteral("tolvana_web_view")); });
    struct Case {
        const char* library;
        const char* reason;
    };
    const Case cases[] = {
        { "tolvana_no_such_engine", "tolvana_no_such_engine" },
        { "tolvana_os", "tolvana_os makes no web pages" },
        { "../bin/tolvana_web_view", "invalid module library name" },
    };
    for (const Case& c : cases) {
        WebSurface::useLibrary(QString::fromUtf8(c.library));
        QWidget parent;
        QString error;
        EXPECT_EQ(WebSurface::create({}, {}, &parent, &error), nullptr) << c.library;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.library << ": " << error.toStdString();
        EXPECT_TRUE(parent.children().isEmpty()) << c.library;
    }

    WebSurface::useLibrary(QStringLiteral("tolvana_web_view"));
    QWidget parent;
    QString error;
    WebSurface* page = WebSurface::create({}, {}, &parent, &error);
    ASSERT_NE(page, nullptr) << error.toStdString();
    EXPECT_EQ(page->parentWidget(), &parent);
    EXPECT_TRUE(page->url().isEmpty());
}
