#pragma once
// An engine with a root navigator over a phone-sized window, as the root app
// sets it up. Only the set-up runs inside the engine: the tests tap with no
// engine current, as every real tap arrives.
#include "harness/EngineTestSupport.h"
#include "harness/TestSupport.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "wallet/utils/AppLanguage.h"
#include "wallet/utils/WalletLocale.h"

#include <QLabel>
#include <QCoroTask>
#include <gtest/gtest.h>
#include <optional>

namespace screenstest {

class ScreensTest : public ::testing::Test, public wallettest::InEngine {
protected:
    void SetUp() override
    {
        in([&] {
            root = new shell::Navigator(home = new QLabel(QStringLiteral("home")), &window);
            shell::EngineRef::current().attach(&window);
            shell::ShellContext::setNavigator(root);
        });
        window.resize(390, 844);
        root->resize(390, 844);
        window.show();
    }

    void language(AppLanguage language)
    {
        in([&] {
            WalletLocale::setCurrentLanguage(language);
            WalletLocale::languageNotifier().setValue(LanguageUtil::getLanguageLocale(language));
        });
    }

    template <typename T>
    static QCoro::Task<void> capture(QCoro::Task<T> task, std::optional<T>* out)
    {
        *out = co_await std::move(task);
    }

    // Lets closed sheets and dialogs go, so that names find the newest.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    template <typename W>
    W* find(const QString& name) const
    {
        return window.findChild<W*>(name);
    }

    QWidget window;
    shell::Navigator* root = nullptr;
    QLabel* home = nullptr;
};

} // namespace screenstest
