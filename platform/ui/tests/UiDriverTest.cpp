// The UI-testing service: requests answered on a small widget tree, and the
// line protocol over its private socket.
#include "ui/UiDriver.h"

#include "harness/TestSupport.h"
#include "ui/DrawnRows.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalSocket>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

QJsonObject request(const QJsonObject& r)
{
    return UiDriver::handle(r);
}

class UiDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<QWidget>();
        window_->setObjectName("driverWindow");
        window_->resize(300, 400);
        auto* column = new QVBoxLayout(window_.get());
        field_ = new QLineEdit(window_.get());
        field_->setObjectName("form.field");
        column->addWidget(field_);
        button_ = new QPushButton(QStringLiteral("Send"), window_.get());
        button_->setObjectName("form.send");
        column->addWidget(button_);
        QObject::connect(button_, &QPushButton::clicked, [this] { ++clicks_; });
        label_ = new QLabel(QStringLiteral("Hello"), window_.get());
        label_->setObjectName("form.label");
        column->addWidget(label_);
        window_->show();
        testsupport::drainEvents();
    }

    std::unique_ptr<QWidget> window_;
    QLineEdit* field_ = nullptr;
    QPushButton* button_ = nullptr;
    QLabel* label_ = nullptr;
    int clicks_ = 0;
};

TEST_F(UiDriverTest, AnswersEachRequestOnTheTree)
{
    const QJsonObject found = request({ { "op", "find" }, { "name", "form.label" } });
    EXPECT_TRUE(found["ok"].toBool());
    EXPECT_TRUE(found["found"].toBool());
    EXPECT_TRUE(found["visible"].toBool());
    EXPECT_EQ(found["text"].toString(), "Hello");
    EXPECT_EQ(found["class"].toString(), "QLabel");
    EXPECT_FALSE(request({ { "op", "find" }, { "name", "nothing" } })["found"].toBool());

    ASSERT_TRUE(request({ { "op", "click" }, { "name", "form.send" } })["ok"].toBool());
    EXPECT_EQ(clicks_, 1);

    field_->setText("old");
    ASSERT_TRUE(request(
        { { "op", "type" }, { "name", "form.field" }, { "text", "demo@tolvana.app 1" }, { "clear", true } })["ok"]
            .toBool());
    EXPECT_EQ(field_->text(), "demo@tolvana.app 1");
    ASSERT_TRUE(request({ { "op", "key" }, { "name", "form.field" }, { "key", "Backspace" } })["ok"].toBool());
    EXPECT_EQ(field_->text(), "demo@tolvana.app ");
    // An edit at the start of the text: the cursor goes home, the first character goes.
    ASSERT_TRUE(request({ { "op", "key" }, { "name", "form.field" }, { "key", "Home" } })["ok"].toBool());
    ASSERT_TRUE(request({ { "op", "key" }, { "name", "form.field" }, { "key", "Delete" } })["ok"].toBool());
    EXPECT_EQ(field_->text(), "emo@tolvana.app ");

    QStringList listed;
    for (const QJsonValue& w : request({ { "op", "list" }, { "within", "driverWindow" } })["widgets"].toArray())
        listed << w.toObject()["name"].toString();
    EXPECT_EQ(listed, (QStringList { "form.field", "form.send", "form.label" }));

    const QString shot = QDir(testsupport::home()).filePath("shots/window.png");
    ASSERT_TRUE(request({ { "op", "screenshot" }, { "path", shot } })["ok"].toBool());
    EXPECT_FALSE(QImage(shot).isNull());
}

// The wheel turned over a page that scrolls moves it down and back up.
TEST_F(UiDriverTest, TurnsTheWheelOverAPage)
{
    auto* page = new QScrollArea(window_.get());
    page->setObjectName("form.page");
    auto* tall = new QWidget;
    tall->setFixedSize(200, 2000);
    page->setWidget(tall);
    window_->layout()->addWidget(page);
    testsupport::drainEvents();
    QScrollBar* bar = page->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    ASSERT_TRUE(request({ { "op", "wheel" }, { "name", "form.page" }, { "notches", 2 } })["ok"].toBool());
    const int down = bar->value();
    EXPECT_GT(down, 0);
    ASSERT_TRUE(request({ { "op", "wheel" }, { "name", "form.page" }, { "notches", -1 } })["ok"].toBool());
    EXPECT_GT(bar->value(), 0);
    EXPECT_LT(bar->value(), down);
}

TEST_F(UiDriverTest, ListsEveryShownTextWithTheRoomItHasAndTheRoomItNeeds)
{
    label_->setText("<b>Hello</b> there");
    auto* cramped = new QLabel(QStringLiteral("A text far too long for its forty points"), window_.get());
    cramped->setGeometry(10, 300, 40, 20);
    auto* edge = new QLabel(QStringLiteral("Half out"), window_.get());
    edge->setGeometry(280, 340, 60, 20);
    auto* hidden = new QLabel(QStringLiteral("Hidden"), window_.get());
    hidden->hide();
    cramped->show();
    edge->show();
    // A menu opened over the window's right edge.
    auto* menu = new QWidget(window_.get(), Qt::Popup);
    (new QLabel(QStringLiteral("Menu item"), menu))->setGeometry(0, 0, 80, 20);
    menu->setGeometry(QRect(window_->mapToGlobal(QPoint(260, 10)), QSize(80, 20)));
    menu->show();
    testsupport::drainEvents();

    const QJsonObject answer = request({ { "op", "texts" } });
    ASSERT_TRUE(answer["ok"].toBool()) << answer["error"].toString().toStdString();
    EXPECT_EQ(answer["window"].toArray(), (QJsonArray { 300, 400 }));
    QHash<QString, QJsonObject> byText;
    for (const QJsonValue& t : answer["texts"].toArray())
        byText.insert(t["text"].toString(), t.toObject());
    EXPECT_FALSE(byText.contains("Hidden"));
    ASSERT_TRUE(byText.contains("Hello there")) << "rich text as a person reads it";
    EXPECT_EQ(byText["Hello there"]["name"].toString(), "form.label");
    EXPECT_LE(byText["Hello there"]["needed"].toInt(), byText["Hello there"]["room"].toInt());
    EXPECT_EQ(byText["Send"]["class"].toString(), "QPushButton");

    const QJsonObject tooLong = byText["A text far too long for its forty points"];
    EXPECT_GT(tooLong["needed"].toInt(), tooLong["room"].toInt());
    EXPECT_EQ(tooLong["geometry"].toArray(), (QJsonArray { 10, 300, 40, 20 }));
    // The window's edge cuts the label: only its first 20 points are shown.
    EXPECT_EQ(byText["Half out"]["shown"].toArray(), (QJsonArray { 280, 340, 20, 20 }));
    EXPECT_EQ(byText["Menu item"]["geometry"].toArray(), (QJsonArray { 260, 10, 80, 20 }));
    EXPECT_EQ(byText["Menu item"]["shown"].toArray(), (QJsonArray { 260, 10, 40, 20 }));
    menu->close();
}

// What a person sees as wrong without reading: a character drawn as an empty
// box, and a page that can be pushed sideways.
TEST_F(UiDriverTest, NamesBoxesForMissingGlyphsAndPagesThatScrollSideways)
{
    // A character of the last private-use plane: no font draws it.
    auto* odd = new QLabel(QStringLiteral("Copy ") + QString::fromUcs4(U"\U0010FFFD"), window_.get());
    odd->setGeometry(10, 200, 120, 20);
    odd->show();
    const auto pageOfWidth = [&](const char* name, int width, int top) {
        auto* page = new QScrollArea(window_.get());
        page->setObjectName(QString::fromLatin1(name));
        page->setGeometry(0, top, 200, 60);
        auto* content = new QWidget;
        content->setMinimumSize(width, 40);
        page->setWidget(content);
        page->show();
    };
    pageOfWidth("page.wide", 320, 240);
    pageOfWidth("page.fits", 120, 320);
    testsupport::drainEvents();

    const QJsonObject answer = request({ { "op", "texts" } });
    ASSERT_TRUE(answer["ok"].toBool()) << answer["error"].toString().toStdString();
    QHash<QString, int> missing;
    for (const QJsonValue& t : answer["texts"].toArray())
        missing.insert(t["text"].toString(), t["missing"].toInt());
    EXPECT_EQ(missing.value(odd->text(), -1), 1);
    EXPECT_EQ(missing.value("Send", -1), 0);
    QStringList sideways;
    for (const QJsonValue& area : answer["sideways"].toArray())
        sideways << area["name"].toString();
    EXPECT_EQ(sideways, QStringList { "page.wide" });
}

// A text changed in the turn the request comes in: its layout is still to be
// done, as it is before the next frame is drawn. The answer is of the window
// as that frame shows it, not of the places its rows had before.
TEST_F(UiDriverTest, AnswersForTheLayoutTheNextFrameShows)
{
    auto* row = new QWidget(window_.get());
    auto* line = new QHBoxLayout(row);
    auto* amount = new QLabel(QStringLiteral("****"), row);
    amount->setObjectName("row.amount");
    amount->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    line->addWidget(amount);
    line->addStretch(1);
    qobject_cast<QVBoxLayout*>(window_->layout())->addWidget(row);
    testsupport::drainEvents();
    const int before = amount->width();

    amount->setText(QStringLiteral("10,000,000.00 in all"));
    const QJsonObject answer = request({ { "op", "texts" } });
    ASSERT_TRUE(answer["ok"].toBool()) << answer["error"].toString().toStdString();
    QJsonObject shown;
    for (const QJsonValue& t : answer["texts"].toArray())
        if (t["name"].toString() == "row.amount")
            shown = t.toObject();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_GT(shown["room"].toInt(), before);
    EXPECT_LE(shown["needed"].toInt(), shown["room"].toInt());

    amount->setText(QStringLiteral("0"));
    const QJsonObject found = request({ { "op", "find" }, { "name", "row.amount" } });
    ASSERT_TRUE(found["ok"].toBool()) << found["error"].toString().toStdString();
    EXPECT_LT(found["geometry"].toArray().at(2).toInt(), shown["room"].toInt());
}

TEST_F(UiDriverTest, RefusesWhatItCannotDoWithAReason)
{
    const struct {
        QJsonObject request;
        const char* error;
    } cases[] = {
        { { { "op", "fly" } }, "unknown op" },
        { { { "op", "click" } }, "needs a name" },
        { { { "op", "click" }, { "name", "nothing" } }, "no widget named nothing" },
        { { { "op", "find" }, { "name", "form.send" }, { "within", "nothing" } }, "" },
        { { { "op", "key" }, { "name", "form.field" }, { "key", "F13" } }, "unknown key" },
        { { { "op", "screenshot" }, { "path", "relative.png" } }, "absolute path" },
        { { { "op", "list" }, { "within", "nothing" } }, "no widget named nothing" },
        { { { "op", "wait" }, { "name", "form.label" }, { "gone", true } }, "still shown" },
        { { { "op", "wait" }, { "name", "form.label" }, { "text", "not what it shows" } }, "shows" },
    };
    for (const auto& c : cases) {
        const QJsonObject answer = request(c.request);
        const QString op = c.request["op"].toString();
        if (!*c.error) {
            EXPECT_FALSE(answer["found"].toBool()) << op.toStdString();
            continue;
        }
        EXPECT_FALSE(answer["ok"].toBool()) << op.toStdString();
        EXPECT_TRUE(answer["error"].toString().contains(c.error)) << answer["error"].toString().toStdString();
    }
    button_->setEnabled(false);
    EXPECT_TRUE(request({ { "op", "click" }, { "name", "form.send" } })["error"].toString().contains("disabled"));
    EXPECT_TRUE(
        request({ { "op", "wait" }, { "name", "form.send" }, { "enabled", true } })["error"].toString().contains(
            "disabled"));
    EXPECT_TRUE(request({ { "op", "wait" }, { "name", "form.send" } })["ok"].toBool())
        << "shown is enough without enabled";
    EXPECT_TRUE(request({ { "op", "wait" }, { "name", "form.label" }, { "text", label_->text() } })["ok"].toBool())
        << "the text it shows";
    button_->setEnabled(true);
    button_->hide();
    EXPECT_TRUE(request({ { "op", "click" }, { "name", "form.send" } })["error"].toString().contains("not visible"));
    EXPECT_EQ(clicks_, 0);
}

TEST_F(UiDriverTest, TapsOnlyWhatAFingerReachesAndPrefersTheShownOne)
{
    // A row of a list is tapped where it is drawn; the list reads as its rows.
    auto* rows = new QListWidget(window_.get());
    rows->setObjectName("form.rows");
    rows->addItems({ "first", "second", "third" });
    window_->layout()->addWidget(rows);
    testsupport::drainEvents();
    ASSERT_TRUE(request({ { "op", "click" }, { "name", "form.rows" }, { "row", 1 } })["ok"].toBool());
    EXPECT_EQ(rows->currentRow(), 1);
    EXPECT_EQ(request({ { "op", "find" }, { "name", "form.rows" } })["rows"].toArray(),
        (QJsonArray { "first", "second", "third" }));
    EXPECT_FALSE(request({ { "op", "click" }, { "name", "form.rows" }, { "row", 7 } })["ok"].toBool());

    // A second page with the same names, hidden: the shown one is found.
    auto* hidden = new QPushButton(QStringLiteral("Hidden"), window_.get());
    hidden->setObjectName("form.send");
    hidden->hide();
    EXPECT_EQ(UiDriver::findWidget("form.send"), button_);

    // A sheet over the button takes the tap; the button is covered.
    auto* sheet = new QWidget(window_.get());
    sheet->setObjectName("sheet");
    sheet->setGeometry(window_->rect());
    sheet->show();
    sheet->raise();
    testsupport::drainEvents();
    const QJsonObject answer = request({ { "op", "click" }, { "name", "form.send" } });
    EXPECT_FALSE(answer["ok"].toBool());
    EXPECT_TRUE(answer["error"].toString().contains("covered by sheet")) << answer["error"].toString().toStdString();
    EXPECT_FALSE(request({ { "op", "find" }, { "name", "form.send" } })["uncovered"].toBool());
    EXPECT_EQ(clicks_, 0);
}

// Rows that draw a name and two buttons at their right end, with no widget of their own.
class ButtonRows : public QStyledItemDelegate, public DrawnRows {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString rowText(const QModelIndex& index) const override
    {
        return index.data(Qt::UserRole).toString() + QStringLiteral("\nAccept\nDecline");
    }
    QList<Part> rowParts(const QRect& r, const QModelIndex&) const override
    {
        return { { "accept", QRect(r.right() - 120, r.top() + 2, 50, r.height() - 4) },
            { "decline", QRect(r.right() - 60, r.top() + 2, 50, r.height() - 4) } };
    }
};

// Where a view's viewport was released.
class ReleaseLog : public QObject {
public:
    explicit ReleaseLog(QListView* view) { view->viewport()->installEventFilter(this); }
    QList<QPoint> released;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            released << static_cast<QMouseEvent*>(event)->position().toPoint();
        return false;
    }
};

TEST_F(UiDriverTest, TapsAPartDrawnInsideARowByItsName)
{
    auto* model = new QStandardItemModel(window_.get());
    for (const char* name : { "Ada", "Bob" }) {
        auto* item = new QStandardItem;
        item->setData(QString::fromLatin1(name), Qt::UserRole);
        model->appendRow(item);
    }
    auto* view = new QListView(window_.get());
    view->setObjectName("form.requests");
    view->setModel(model);
    auto* rows = new ButtonRows(view);
    view->setItemDelegate(rows);
    window_->layout()->addWidget(view);
    testsupport::drainEvents();
    ReleaseLog log(view);

    const QJsonObject found = request({ { "op", "find" }, { "name", "form.requests" } });
    EXPECT_EQ(found["rows"].toArray(), (QJsonArray { "Ada\nAccept\nDecline", "Bob\nAccept\nDecline" }));
    EXPECT_EQ(found["parts"].toArray().at(1).toArray(), (QJsonArray { "accept", "decline" }));

    ASSERT_TRUE(request({ { "op", "click" }, { "name", "form.requests" }, { "row", 1 }, { "part", "decline" } })["ok"]
            .toBool());
    ASSERT_EQ(log.released.size(), 1);
    const QModelIndex bob = model->index(1, 0);
    EXPECT_EQ(view->indexAt(log.released.at(0)), bob);
    EXPECT_TRUE(rows->rowParts(view->visualRect(bob), bob).at(1).second.contains(log.released.at(0)));

    const struct {
        QJsonObject request;
        const char* error;
    } refused[] = {
        { { { "op", "click" }, { "name", "form.requests" }, { "row", 0 }, { "part", "block" } },
            "row 0 of form.requests has no part block (it has: accept, decline)" },
        { { { "op", "click" }, { "name", "form.requests" }, { "part", "accept" } }, "a part needs a row" },
        { { { "op", "click" }, { "name", "form.rowsWithoutParts" }, { "row", 0 }, { "part", "accept" } },
            "has no part accept (it has: none)" },
    };
    auto* plain = new QListWidget(window_.get());
    plain->setObjectName("form.rowsWithoutParts");
    plain->addItem("plain");
    window_->layout()->addWidget(plain);
    testsupport::drainEvents();
    EXPECT_FALSE(request({ { "op", "find" }, { "name", "form.rowsWithoutParts" } }).contains("parts"));
    for (const auto& c : refused) {
        const QJsonObject answer = request(c.request);
        EXPECT_FALSE(answer["ok"].toBool());
        EXPECT_TRUE(answer["error"].toString().contains(c.error)) << answer["error"].toString().toStdString();
    }
    EXPECT_EQ(log.released.size(), 1);
}

class Client {
public:
    bool connect(const QString& path)
    {
        socket_.connectToServer(path);
        return socket_.waitForConnected(5000);
    }
    void send(const QByteArray& lines) { socket_.write(lines); }
    QJsonObject next(int timeoutMs = 5000)
    {
        testsupport::runUntil([this] { return socket_.canReadLine(); }, timeoutMs);
        return socket_.canReadLine() ? QJsonDocument::fromJson(socket_.readLine()).object() : QJsonObject();
    }

private:
    QLocalSocket socket_;
};

TEST_F(UiDriverTest, HoldsAPressAndTapsAnEntryOfAnOpenMenu)
{
    // A press held long enough opens a menu, as a chat's bubble does.
    QMenu* menu = nullptr;
    QStringList chosen;
    QTimer longPress;
    longPress.setSingleShot(true);
    QObject::connect(&longPress, &QTimer::timeout, [&] {
        menu = new QMenu(window_.get());
        menu->setObjectName("form.menu");
        for (const char* name : { "menu.copy", "menu.forward" }) {
            QAction* action = menu->addAction(QString::fromLatin1(name).section('.', 1));
            action->setObjectName(name);
            QObject::connect(action, &QAction::triggered, [&chosen, name] { chosen << name; });
        }
        menu->popup(button_->mapToGlobal(QPoint(0, button_->height())));
    });
    class PressWatch : public QObject {
    public:
        QTimer* timer = nullptr;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonPress)
                timer->start(50);
            if (e->type() == QEvent::MouseButtonRelease)
                timer->stop();
            return false;
        }
    } watch;
    watch.timer = &longPress;
    button_->installEventFilter(&watch);

    ASSERT_TRUE(request({ { "op", "click" }, { "name", "form.send" } })["ok"].toBool());
    EXPECT_EQ(menu, nullptr) << "a tap is no long press";
    ASSERT_TRUE(request({ { "op", "click" }, { "name", "form.send" }, { "holdMs", 200 } })["ok"].toBool());
    ASSERT_TRUE(menu && menu->isVisible());
    EXPECT_FALSE(request({ { "op", "click" }, { "name", "menu.nothing" } })["ok"].toBool());
    ASSERT_TRUE(request({ { "op", "click" }, { "name", "menu.forward" } })["ok"].toBool());
    testsupport::drainEvents();
    EXPECT_EQ(chosen, QStringList { "menu.forward" });
}

TEST_F(UiDriverTest, ServesLinesInOrderAndWaitsForAWidgetToAppear)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    UiDriver driver;
    QString error;
    const QString path = dir.filePath("driver");
    ASSERT_TRUE(driver.listen(path, &error)) << error.toStdString();

    Client client;
    ASSERT_TRUE(client.connect(path));
    QTimer::singleShot(300, window_.get(), [this] {
        auto* late = new QLabel(QStringLiteral("Arrived"), window_.get());
        late->setObjectName("late");
        late->show();
    });
    // Three requests in one write: the wait holds back the find behind it.
    client.send("{\"id\":1,\"op\":\"wait\",\"name\":\"late\",\"timeoutMs\":5000}\n"
                "{\"id\":2,\"op\":\"find\",\"name\":\"late\"}\n"
                "not json\n");
    const QJsonObject waited = client.next();
    EXPECT_EQ(waited["id"].toInt(), 1);
    EXPECT_TRUE(waited["ok"].toBool());
    EXPECT_EQ(waited["text"].toString(), "Arrived");
    const QJsonObject found = client.next();
    EXPECT_EQ(found["id"].toInt(), 2);
    EXPECT_TRUE(found["found"].toBool());
    const QJsonObject bad = client.next();
    EXPECT_FALSE(bad["ok"].toBool());
    EXPECT_TRUE(bad["error"].toString().contains("not a JSON object"));

    // A picture waits for the window's running animation to end.
    auto* fade = new QPropertyAnimation(label_, "minimumHeight", window_.get());
    fade->setStartValue(0);
    fade->setEndValue(20);
    fade->setDuration(300);
    fade->start();
    const QString shot = QDir(testsupport::home()).filePath("settled.png");
    client.send(QStringLiteral("{\"id\":3,\"op\":\"screenshot\",\"path\":\"%1\"}\n").arg(shot).toUtf8());
    const QJsonObject pictured = client.next();
    EXPECT_EQ(pictured["id"].toInt(), 3);
    EXPECT_TRUE(pictured["ok"].toBool());
    EXPECT_EQ(fade->state(), QAbstractAnimation::Stopped) << "the picture waited for the animation";

    // A wait that never holds ends at its bound with the reason.
    client.send("{\"id\":4,\"op\":\"wait\",\"name\":\"never\",\"timeoutMs\":200}\n");
    const QJsonObject timedOut = client.next();
    EXPECT_EQ(timedOut["id"].toInt(), 4);
    EXPECT_FALSE(timedOut["ok"].toBool());
}

TEST(UiDriverSocket, ListensOnlyInAFolderPrivateToTheUser)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(
        dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    UiDriver driver;
    QString error;
    EXPECT_FALSE(driver.listen(dir.filePath("driver"), &error));
    EXPECT_TRUE(error.contains("not private")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("driver")));
    EXPECT_FALSE(driver.listen("relative/driver", &error));
    EXPECT_FALSE(driver.listen(dir.filePath("missing/driver"), &error));
}

// The socket is served by a library of the bundle folder, opened only by a
// driver that listens: without it the driver says why and nothing listens.
TEST(UiDriverSocket, WithoutItsLibraryListensNowhereAndSaysWhy)
{
    const testsupport::EmptyBundle emptyBundle;
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    UiDriver driver;
    QString error;
    EXPECT_FALSE(driver.listen(dir.filePath("driver"), &error));
    EXPECT_TRUE(error.contains("libtolvana_ui_driver")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("driver")));
}

} // namespace
