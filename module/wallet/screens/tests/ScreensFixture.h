#pragma once
// An engine with a root navigator over a phone-sized window, as the root app
// sets it up. Only the set-up runs inside the engine: the tests tap with no
// engine current, as every real tap arrives.
#include "PhoneRoot.h"
#include "harness/EngineTestSupport.h"
#include "wallet/utils/AppLanguage.h"
#include "wallet/utils/WalletLocale.h"

#include <QCoroTask>
#include <QLabel>
#include <gtest/gtest.h>
#include <optional>

namespace screenstest {

class ScreensTest : public ::testing::Test, public wallettest::InEngine, public PhoneRoot {
protected:
    void SetUp() override
    {
        PhoneRoot::setUp([&](const auto& f) { in(f); }, QStringLiteral("home"));
    }

    void language(AppLanguage language)
    {
        in([&] {
            WalletLocale::setCurrentLanguage(language);
            WalletLocale::languageNotifier().setValue(LanguageUtil::getLanguageLocale(language));
        });
    }

    template <typename T> static QCoro::Task<void> capture(QCoro::Task<T> task, std::optional<T>* out)
    {
        *out = co_await std::move(task);
    }

    template <typename W> W* find(const QString& name) const { return window.findChild<W*>(name); }
};

} // namespace screenstest
