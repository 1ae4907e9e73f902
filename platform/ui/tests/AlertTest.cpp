#include "Recorder.h"
#include "harness/TestSupport.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using Kind = AlertAction::Style;

TEST(Alert, EachButtonDismissesTheAlertThenRunsItsHandler)
{
    struct Case {
        AlertController::Style style;
        int tap;
    };
    const Case cases[] = {
        { AlertController::Style::Alert, 0 },
        { AlertController::Style::Alert, 1 },
        { AlertController::Style::Alert, 2 },
        { AlertController::Style::ActionSheet, 0 },
        { AlertController::Style::ActionSheet, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << int(c.style) << " tap " << c.tap);
        QStringList log;
        ApplicationWindow window;
        auto* parent = new Recorder("P", &log);
        window.setRootViewController(parent);
        window.makeKeyAndVisible();
        log.clear();

        QStringList ran;
        QPointer<AlertController> alert = new AlertController("提示", "确定删除？", c.style);
        bool presentedWhenRun = true;
        auto handler = [&](const QString& name) {
            return [&, name] {
                presentedWhenRun = parent->presentedViewController() != nullptr;
                ran << name;
            };
        };
        alert->addAction({ "取消", Kind::Cancel, handler("cancel") });
        alert->addAction({ "确定", Kind::Default, handler("ok") });
        alert->addAction({ "删除", Kind::Destructive, handler("delete") });
        parent->presentViewController(alert);
        EXPECT_EQ(window.topMostViewController(), alert.data());
        EXPECT_TRUE(log.isEmpty()) << "an alert leaves the screen below on screen";

        auto* button = alert->view()->findChild<QPushButton*>(QStringLiteral("alertAction%1").arg(c.tap));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->text(), alert->actions().at(c.tap).title);
        button->click();
        button->click();
        EXPECT_EQ(ran, QStringList({ QStringList { "cancel", "ok", "delete" }.at(c.tap) })) << "once, for that button";
        EXPECT_FALSE(presentedWhenRun) << "the handler runs after the alert is gone";
        EXPECT_EQ(window.topMostViewController(), parent);
        testsupport::drainEvents();
        EXPECT_TRUE(alert.isNull());
    }
}

TEST(Alert, TextsAndASecondCancelAction)
{
    AlertController alert("标题", "plain");
    alert.setStyledMessage(QStringLiteral("<b>styled</b>"));
    alert.addAction({ "OK", Kind::Cancel, {} });
    alert.addAction({ "Also cancel", Kind::Cancel, {} });
    ASSERT_EQ(alert.actions().size(), 1);
    auto* title = alert.view()->findChild<QLabel*>("alertTitleLabel");
    auto* message = alert.view()->findChild<QLabel*>("alertMessageLabel");
    ASSERT_TRUE(title && message);
    EXPECT_EQ(title->text(), "标题");
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(message->textFormat(), Qt::RichText);
    EXPECT_EQ(message->text(), "<b>styled</b>");

    // Tapping an alert that is not presented still runs its handler.
    bool ran = false;
    AlertController loose("t", "m");
    loose.addAction({ "OK", Kind::Default, [&] { ran = true; } });
    loose.view()->findChild<QPushButton*>("alertAction0")->click();
    EXPECT_TRUE(ran);
}

TEST(Alert, ALongTitleAndMessageShowEveryLine)
{
    ApplicationWindow window;
    auto* parent = new ViewController;
    window.setRootViewController(parent);
    window.makeKeyAndVisible();
    const QString paragraph = QStringLiteral("A line of a long notice that wraps in the alert's narrow box. ");
    auto* alert = new AlertController(paragraph.repeated(2), paragraph.repeated(12));
    alert->addAction({ "OK", Kind::Default, {} });
    parent->presentViewController(alert, false);
    testsupport::drainEvents();
    for (const char* name : { "alertTitleLabel", "alertMessageLabel" }) {
        auto* label = alert->view()->findChild<QLabel*>(name);
        ASSERT_TRUE(label);
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name << ": its last lines are cut";
    }
}

TEST(Alert, TextFieldsAndAnAccessoryLiveInTheAlertAndOutliveNoOne)
{
    QStringList log;
    ApplicationWindow window;
    auto* parent = new Recorder("P", &log);
    window.setRootViewController(parent);
    window.makeKeyAndVisible();

    QPointer<AlertController> alert = new AlertController("预约会议", "请输入会议信息");
    QLineEdit* topic = alert->addTextField([](QLineEdit* f) { f->setPlaceholderText("会议主题"); });
    QLineEdit* minutes = alert->addTextField([](QLineEdit* f) { f->setText("60"); });
    auto* accessory = new QWidget;
    accessory->setFixedSize(270, 200);
    alert->setAccessoryView(accessory);
    EXPECT_EQ(alert->textFields(), (QList<QLineEdit*> { topic, minutes }));

    QString read;
    alert->addAction({ "创建", Kind::Default, [&] { read = alert->textFields().value(1)->text(); } });
    parent->presentViewController(alert);
    auto* field = alert->view()->findChild<QLineEdit*>("alertTextField0");
    ASSERT_EQ(field, topic);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->placeholderText(), "会议主题");
    EXPECT_TRUE(accessory->isVisible());
    minutes->setText("90");
    alert->view()->findChild<QPushButton*>("alertAction0")->click();
    EXPECT_EQ(read, "90") << "handlers read the fields";

    // An alert never shown deletes what it was given; sheets take no fields.
    QPointer<QLineEdit> unshown;
    QPointer<QWidget> unshownAccessory = new QWidget;
    {
        AlertController a("t", "m");
        unshown = a.addTextField();
        a.setAccessoryView(unshownAccessory);
        AlertController sheet("t", "m", AlertController::Style::ActionSheet);
        EXPECT_EQ(sheet.addTextField(), nullptr);
    }
    EXPECT_FALSE(unshown);
    EXPECT_FALSE(unshownAccessory);
}
