#pragma once
// The opened wallet's screens as a user reaches them: the one live widget of
// a name (pages a rebuild replaced go with the deferred deletes), taps, the
// texts of the engine's language.
#include "MainAppFixture.h"
#include "harness/TestSupport.h"
#include "ui/DrawnRows.h"
#include "wallet/lists/HomeAssetModel.h"
#include "wallet/screens/HomePage.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/utils/WalletLocale.h"

#include <QCoreApplication>
#include <QListView>
#include <QTest>

namespace wallettest {

class AppScreensTest : public MainAppFixture {
protected:
    // How long a screen may take to come or go; the wallet's engine runs its
    // work on worker threads, which a busy machine slows down.
    static constexpr int kScreenWaitMs = 15000;
    template <class T = QWidget> T* live(const QString& name)
    {
        T* found = nullptr;
        testsupport::runUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                const QList<T*> all = root->findChildren<T*>(name);
                found = all.size() == 1 ? all.first() : nullptr;
                return found != nullptr;
            },
            kScreenWaitMs);
        return found;
    }
    // Nothing named `name` is there now.
    bool absent(const QString& name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return root->findChildren<QWidget*>(name).isEmpty();
    }
    bool gone(const QString& name)
    {
        return testsupport::runUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return root->findChildren<QWidget*>(name).isEmpty();
            },
            kScreenWaitMs);
    }
    void tap(const QString& name)
    {
        QWidget* w = live(name);
        ASSERT_TRUE(w) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton);
    }
    // A wallet text as the user sees it in the engine's language.
    QString shown(const QString& source, const QVariant& args = {})
    {
        return in([&] { return i18n(source, args); });
    }
    void useLanguage(const QString& key)
    {
        in([&] { WalletLocale::languageNotifier().setValue(key); });
    }
    // The home's row of a coin as it reads: symbol, price line, amount, and
    // what stands under the amount; empty when no row has that symbol.
    static QStringList homeRow(HomePage* home, const QString& symbol)
    {
        const auto* drawn = dynamic_cast<const DrawnRows*>(home->list()->itemDelegate());
        for (int i = 0; drawn && i < home->model()->rowCount(); ++i)
            if (home->model()->row(i)->symbol == symbol)
                return drawn->rowText(home->model()->index(i)).split(QLatin1Char('\n'));
        return QStringList();
    }

    bool finished = false;
    MainApp* app = nullptr;
};

} // namespace wallettest
