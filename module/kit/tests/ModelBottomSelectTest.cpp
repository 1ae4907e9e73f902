#include "kit/ModelBottomSelect.h"

#include "harness/TestSupport.h"
#include "shell/Navigator.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace kit;

namespace {

QCoro::Task<void> capture(QCoro::Task<QVariant> task, std::optional<QVariant>* out)
{
    *out = co_await std::move(task);
}

QStringList tokens(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QStringLiteral("Token %1").arg(i));
    return out;
}

// A page with a button in a navigator, and no engine current: as the app
// runs a tap.
struct Screen {
    QWidget window;
    QWidget* page = new QWidget;
    QPushButton* pick = new QPushButton(QStringLiteral("pick"), page);
    shell::Navigator* root = new shell::Navigator(page, &window);
    QStringListModel model { tokens(200) };
    std::optional<QVariant> result;

    Screen()
    {
        pick->setObjectName(QStringLiteral("tokens.pick"));
        QObject::connect(pick, &QPushButton::clicked, pick,
            [this] { capture(showModelBottomSelect(pick, &model, 1, QStringLiteral("代币")), &result); });
        window.resize(390, 844);
        root->resize(390, 844);
        window.show();
    }
    ModelBottomSelect* sheet() const
    {
        return root->findChild<ModelBottomSelect*>(QStringLiteral("modelBottomSelect"));
    }
};

} // namespace

TEST(ModelBottomSelect, OpensFromATapAndYieldsTheTappedRowOrNothing)
{
    struct Case {
        const char* name;
        std::function<void(ModelBottomSelect*)> act;
        QVariant expected;
    };
    const Case cases[] = {
        { "row",
            [](ModelBottomSelect* sheet) {
                QListView* list = sheet->listView();
                QTest::mouseClick(
                    list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(3, 0)).center());
            },
            3 },
        { "cancel",
            [](ModelBottomSelect* sheet) {
                sheet->findChild<QAbstractButton*>(QStringLiteral("modelBottomSelect.cancel"))->click();
            },
            QVariant() },
        { "close",
            [](ModelBottomSelect* sheet) {
                QTest::mouseClick(sheet->findChild<QWidget*>(QStringLiteral("sheet.close")), Qt::LeftButton);
            },
            QVariant() },
    };
    for (const Case& c : cases) {
        Screen screen;
        screen.pick->click();
        ModelBottomSelect* sheet = screen.sheet();
        ASSERT_TRUE(sheet) << c.name;
        testsupport::drainEvents();
        EXPECT_TRUE(sheet->listView()->selectionModel()->isRowSelected(1, {})) << "the chosen row is marked";
        EXPECT_LT(sheet->findChildren<QWidget*>().size(), 40) << "200 rows are painted, not built";
        if (c.expected.isValid()) {
            EXPECT_FALSE(testsupport::screenshot(&screen.window, QStringLiteral("model-bottom-select")).isNull());
        }
        c.act(sheet);
        ASSERT_TRUE(testsupport::runUntil([&] { return screen.result.has_value(); })) << c.name;
        EXPECT_EQ(*screen.result, c.expected) << c.name;
        testsupport::drainEvents();
        EXPECT_EQ(screen.root->overlayCount(), 0) << c.name;
    }
}

TEST(ModelBottomSelect, ShowsTheEmptyStateUntilRowsArrive)
{
    Screen screen;
    screen.model.setStringList({});
    screen.pick->click();
    ModelBottomSelect* sheet = screen.sheet();
    ASSERT_TRUE(sheet);
    testsupport::drainEvents();
    EXPECT_TRUE(sheet->listView()->isHidden());
    const QRect empty = sheet->geometry();
    screen.model.setStringList(tokens(12));
    testsupport::drainEvents();
    EXPECT_FALSE(sheet->listView()->isHidden());
    EXPECT_GT(sheet->height(), empty.height()) << "the sheet grows for the rows that came";
    EXPECT_EQ(sheet->geometry().bottom(), empty.bottom());
}

TEST(ModelBottomSelect, NothingOpensOutsideANavigator)
{
    QStringListModel model { tokens(3) };
    QWidget loose;
    std::optional<QVariant> result;
    capture(showModelBottomSelect(&loose, &model, -1, QStringLiteral("代币")), &result);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->isValid());
}
