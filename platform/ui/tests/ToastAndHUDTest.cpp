#include "harness/TestSupport.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/ProgressHUD.h"
#include "ui/Toast.h"
#include "ui/ViewController.h"

#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

using testsupport::VirtualTime;

TEST(Toast, StaysThreeSecondsCentredOverItsView)
{
    VirtualTime time;
    QWidget view;
    view.resize(390, 844);
    view.show();
    QPointer<Toast> toast = Toast::showText(QStringLiteral("已复制"), &view, QStringLiteral("提示"));
    ASSERT_FALSE(toast.isNull());
    EXPECT_EQ(toast->objectName(), "toast");
    EXPECT_EQ(toast->text(), QStringLiteral("已复制"));
    EXPECT_EQ(toast->geometry().center().x(), view.rect().center().x());
    EXPECT_NEAR(toast->geometry().center().y(), view.rect().center().y(), 1);

    const auto* shown = toast->findChild<QLabel*>("toastText");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->textFormat(), Qt::PlainText) << "peer texts never render as markup";

    time.advance(2999);
    ASSERT_FALSE(toast.isNull());
    EXPECT_TRUE(toast->isShowing());
    time.advance(1);
    testsupport::drainEvents();
    EXPECT_TRUE(toast.isNull());
}

// A short message keeps to one line (a Chinese text breaks between any two
// characters, so the label must not pick a narrower width than the text's);
// a long one wraps inside the window.
TEST(Toast, AShortMessageKeepsToOneLineAndALongOneWrapsInsideTheWindow)
{
    VirtualTime time;
    QWidget view;
    view.resize(390, 844);
    view.show();
    for (const QString& text : { QStringLiteral("处理中，请稍候.."), QStringLiteral("加载中"),
             QStringLiteral("已清空聊天记录"), QStringLiteral("修改成功"), QStringLiteral("Updated successfully"),
             QStringLiteral("网络连接中，请稍后再试") }) {
        SCOPED_TRACE(text.toStdString());
        QPointer<Toast> toast = Toast::showText(text, &view);
        ASSERT_FALSE(toast.isNull());
        const auto* shown = toast->findChild<QLabel*>("toastText");
        ASSERT_NE(shown, nullptr);
        EXPECT_LT(shown->height(), 2 * shown->fontMetrics().lineSpacing()) << "width " << shown->width();
        EXPECT_GE(shown->width(), shown->fontMetrics().horizontalAdvance(text));
        toast->dismiss();
        testsupport::drainEvents();
    }
    const QString longText = QString(60, QChar(0x4e2d));
    QPointer<Toast> toast = Toast::showText(longText, &view);
    ASSERT_FALSE(toast.isNull());
    const auto* shown = toast->findChild<QLabel*>("toastText");
    EXPECT_GE(shown->height(), 2 * shown->fontMetrics().lineSpacing()) << "it wraps";
    EXPECT_GE(toast->geometry().left(), 0);
    EXPECT_LE(toast->geometry().right(), view.width());
}

TEST(Toast, GoesToTheKeyWindowWhenNoViewIsGiven)
{
    EXPECT_EQ(Toast::showText(QStringLiteral("x")), nullptr) << "no window yet";
    ApplicationWindow window;
    window.makeKeyAndVisible();
    Toast* toast = Toast::showText(QStringLiteral("x"));
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->window(), &window);
    EXPECT_EQ(Toast::showText(QStringLiteral("y"), &window)->parentWidget(), toast->parentWidget());
}

namespace {
// Whether a is drawn above b, two widgets of the same parent.
bool drawnAbove(const QWidget* a, const QWidget* b)
{
    const QObjectList order = a->parentWidget()->children();
    return a->parentWidget() == b->parentWidget() && order.indexOf(a) > order.indexOf(b);
}
} // namespace

// A toast shown before a question or while it is asked never covers it; a
// screen presented over a toast leaves the toast showing.
TEST(Toast, AnAlertIsDrawnAboveIt)
{
    VirtualTime time;
    ApplicationWindow window;
    auto* root = new ViewController;
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    QPointer<Toast> before = Toast::showText(QStringLiteral("验证码已发送"), &window);
    ASSERT_TRUE(before);
    auto* screen = new ViewController;
    root->presentViewController(screen, false);
    EXPECT_TRUE(drawnAbove(before, screen->view())) << "the toast stays over a presented screen";
    auto* alert = new AlertController(QStringLiteral("密钥环已锁定"), QStringLiteral("请解锁"));
    alert->addAction({ QStringLiteral("重试"), AlertAction::Style::Default, {} });
    screen->presentViewController(alert, false);
    EXPECT_TRUE(drawnAbove(alert->view(), before)) << "the alert goes over the toast shown before it";
    QPointer<Toast> during = Toast::showText(QStringLiteral("复制成功"));
    ASSERT_TRUE(during);
    EXPECT_TRUE(drawnAbove(alert->view(), during)) << "a toast shown while the alert asks stays under it";
}

TEST(ProgressHUD, CheckmarkHidesAfterTwoSecondsThenCallsBack)
{
    VirtualTime time;
    QWidget view;
    view.resize(390, 600);
    int called = 0;
    bool hiddenWhenCalled = false;
    QPointer<ProgressHUD> hud = ProgressHUD::showCheckmark(&view, QStringLiteral("已保存"), [&] {
        ++called;
        hiddenWhenCalled = ProgressHUD::HUDForView(&view) == nullptr;
    });
    ASSERT_FALSE(hud.isNull());
    EXPECT_EQ(hud->mode(), ProgressHUD::Mode::CustomView);
    EXPECT_EQ(hud->labelText(), QStringLiteral("已保存"));
    EXPECT_EQ(ProgressHUD::HUDForView(&view), hud.data());
    EXPECT_EQ(hud->geometry(), view.rect()) << "covers the view";

    time.advance(1999);
    EXPECT_EQ(called, 0);
    time.advance(1);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(hiddenWhenCalled);
    time.advance(5000);
    testsupport::drainEvents();
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(hud.isNull());
}

TEST(ProgressHUD, LabelledHUDShowsAndHidesOnItsView)
{
    QWidget view;
    view.resize(390, 600);
    ProgressHUD* hud = ProgressHUD::showHUDAddedTo(&view);
    hud->setLabelText(QStringLiteral("加载中"));
    auto* label = hud->findChild<QLabel*>("progressHUDLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("加载中"));
    EXPECT_TRUE(hud->isShowing());

    int completions = 0;
    hud->setCompletionBlock([&] { ++completions; });
    EXPECT_TRUE(ProgressHUD::hideHUDForView(&view));
    EXPECT_FALSE(ProgressHUD::hideHUDForView(&view)) << "nothing left to hide";
    EXPECT_EQ(completions, 1);

    // A kept HUD shows again; a pending delayed hide is cancelled by a show.
    VirtualTime time;
    ProgressHUD kept(&view);
    kept.setRemoveFromSuperViewOnHide(false);
    kept.showAnimated();
    kept.hideAnimated(true, 1000);
    kept.showAnimated();
    time.advance(2000);
    EXPECT_TRUE(kept.isShowing());
    kept.hideAnimated(true, 1000);
    time.advance(1000);
    EXPECT_FALSE(kept.isShowing());
}

TEST(ProgressHUD, GlobalHUDCoversTheKeyWindow)
{
    EXPECT_EQ(ProgressHUD::showGlobal(), nullptr);
    ApplicationWindow window;
    window.setRootViewController(new ViewController);
    window.makeKeyAndVisible();
    QPointer<ProgressHUD> first = ProgressHUD::showGlobal(QStringLiteral("1"));
    ProgressHUD* second = ProgressHUD::showGlobal(QStringLiteral("2"));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first.isNull() || !first->isShowing()) << "one global HUD at a time";
    EXPECT_EQ(ProgressHUD::globalHUD(), second);
    EXPECT_EQ(second->geometry(), window.rect());
    ProgressHUD::hideGlobal();
    EXPECT_EQ(ProgressHUD::globalHUD(), nullptr);
}
