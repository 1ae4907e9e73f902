// The IM flows' toasts (voice failures, empty or too long messages, send
// errors, ...) reach the user as the platform toast over the key window.
#include "im/client/IMClientUi.h"

#include "app/LanguageManager.h"
#include "harness/TestSupport.h"
#include "im/base/AppHooks.h"
#include "ui/ApplicationWindow.h"
#include "ui/Toast.h"

#include <QLabel>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

Toast* shownToast(QWidget* window)
{
    for (Toast* toast : window->findChildren<Toast*>())
        if (toast->isShowing())
            return toast;
    return nullptr;
}

} // namespace

TEST(IMClientUiToasts, ShowTheTitledToastOverTheKeyWindow)
{
    IMClientUi::setCurrent(nullptr);
    // The toast titles are the app's texts.
    LanguageManager::provideAppTexts();
    ApplicationWindow window;
    window.makeKeyAndVisible();
    const struct {
        std::function<void(IMClientUi&)> show;
        QString title;
        QString text;
    } cases[] = {
        { [](IMClientUi& ui) { ui.showToastInfo("这是系统消息，无法删除！"); }, "友情提示",
            "这是系统消息，无法删除！" },
        { [](IMClientUi& ui) { ui.showToastWarn("发送的图片过大，发送失败！"); }, "警告",
            "发送的图片过大，发送失败！" },
        { [](IMClientUi& ui) { ui.showToastError("与服务器连接失败，error code:1"); }, "出错了",
            "与服务器连接失败，error code:1" },
        { [](IMClientUi& ui) { ui.showToast("<b>Title</b>", "<i>peer text</i>"); }, "<b>Title</b>",
            "<i>peer text</i>" },
    };
    for (const auto& c : cases) {
        c.show(IMClientUi::current());
        Toast* toast = shownToast(&window);
        ASSERT_TRUE(toast) << c.text.toStdString();
        EXPECT_EQ(toast->title(), c.title);
        EXPECT_EQ(toast->text(), c.text);
        EXPECT_TRUE(toast->findChild<QLabel*>("toastIcon")) << "with the information icon";
        toast->dismiss();
        testsupport::drainEvents();
    }
    AppHooks::setLocalizedStringProvider({});
}

TEST(IMClientUiToasts, AToastFromAnotherThreadIsShownOnTheMainThread)
{
    IMClientUi::setCurrent(nullptr);
    ApplicationWindow window;
    window.makeKeyAndVisible();
    std::thread worker([] { IMClientUi::current().showToastWarn("网络故障，离线消息拉取失败！"); });
    worker.join();
    ASSERT_TRUE(testsupport::runUntil([&] { return shownToast(&window) != nullptr; }));
    EXPECT_EQ(shownToast(&window)->text(), "网络故障，离线消息拉取失败！");
    EXPECT_EQ(shownToast(&window)->thread(), window.thread());
}
