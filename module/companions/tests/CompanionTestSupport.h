#pragma once
// One companion screen run as the host would run it: an engine at the page's
// entry point behind a FakeHost that answers the language preference and the
// page's channel, with finders for the page's named widgets and list rows.
#include "ShellTestSupport.h"
#include "companions/CompanionRows.h"
#include "harness/TestSupport.h"
#include "veneer/Engine.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace companiontest {

struct Screen {
    std::unique_ptr<veneer::Engine> engine;
    std::unique_ptr<shelltest::FakeHost> host;
    QVariantMap prefs;
    QString channel;
    QString name;

    // Serve the page's answers with setUp before the entry runs.
    Screen(const QString& entry, const QString& channelWord, const QString& screenName,
        const std::function<void(shelltest::FakeHost&, const QString& channel)>& setUp, const QString& language = "zh")
        : channel(QStringLiteral("com.oru.chat/") + channelWord)
        , name(screenName)
    {
        engine = std::make_unique<veneer::Engine>(entry + QStringLiteral("_engine"));
        engine->view()->resize(390, 844);
        host = std::make_unique<shelltest::FakeHost>(*engine);
        prefs.insert(QStringLiteral("app_language"), language);
        host->servePreferences(QStringLiteral("com.oru.chat/finance"), &prefs);
        setUp(*host, channel);
        EXPECT_TRUE(engine->run(entry));
        EXPECT_TRUE(testsupport::runUntil([this] { return page() != nullptr; }));
        engine->view()->show();
        testsupport::drainEvents();
    }

    QWidget* page() const { return engine->view()->findChild<QWidget*>(name); }
    template <typename T = QWidget> T* find(const QString& widget) const
    {
        QWidget* p = page();
        return p ? p->findChild<T*>(name + QLatin1Char('.') + widget) : nullptr;
    }
    // The page's types live in the App library the engine loaded, with their
    // own meta objects: widgets are found by their Qt base and cast.
    companions::CompanionListView* list(const QString& widget = QStringLiteral("list")) const
    {
        return static_cast<companions::CompanionListView*>(find<QListView>(widget));
    }
    template <typename Page> Page* pageAs() const { return static_cast<Page*>(page()); }
    // The texts of the list's rows (title role), in order.
    QStringList rowTitles(const QString& widget = QStringLiteral("list")) const
    {
        QStringList out;
        auto* view = list(widget);
        for (int i = 0; view && i < view->model()->rowCount(); ++i)
            out << view->model()->index(i, 0).data(companions::Row::Title).toString();
        return out;
    }
    int rowOf(const QString& title, const QString& widget = QStringLiteral("list")) const
    {
        return int(rowTitles(widget).indexOf(title));
    }
    // Taps a row (or one of its buttons) with the mouse, as a finger would.
    void tapRow(int row, int part = companions::Row::RowPart, const QString& widget = QStringLiteral("list")) const
    {
        auto* view = list(widget);
        ASSERT_TRUE(view);
        ASSERT_GE(row, 0);
        view->scrollTo(view->model()->index(row, 0));
        testsupport::drainEvents(2);
        const QRect rect = view->partRect(row, part);
        ASSERT_TRUE(rect.isValid()) << "row " << row << " part " << part;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        testsupport::drainEvents();
    }
    void click(const QString& widget) const
    {
        auto* button = find<QAbstractButton>(widget);
        ASSERT_TRUE(button) << widget.toStdString();
        button->click();
        testsupport::drainEvents();
    }
    void type(const QString& widget, const QString& text) const
    {
        auto* field = find<QLineEdit>(widget);
        ASSERT_TRUE(field) << widget.toStdString();
        field->setText(text);
        testsupport::drainEvents();
    }
    QVariantMap lastArgs(const QString& method) const
    {
        QVariant out;
        for (const auto& c : host->calls(channel))
            if (c.method == method)
                out = c.arguments;
        return out.toMap();
    }
    int count(const QString& method) const { return int(host->methods(channel).count(method)); }
    bool waitFor(const QString& method, int times = 1) const
    {
        return testsupport::runUntil([&] { return count(method) >= times; });
    }
};

inline QVariantMap map(std::initializer_list<std::pair<QString, QVariant>> items)
{
    QVariantMap out;
    for (const auto& [k, v] : items)
        out.insert(k, v);
    return out;
}

} // namespace companiontest
