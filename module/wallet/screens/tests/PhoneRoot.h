#pragma once
// A phone-sized window holding an engine's root navigator, as a root app sets
// it up. Only the set-up runs inside the engine: tests tap with no engine
// current, as every real tap arrives.
#include "harness/TestSupport.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "ui/Toast.h"

#include <QCoreApplication>
#include <QLabel>

namespace screenstest {

struct PhoneRoot {
    // inEngine: runs a function inside the test's engine.
    template <typename InEngine> void setUp(InEngine&& inEngine, const QString& homeText)
    {
        inEngine([&] {
            root = new shell::Navigator(home = new QLabel(homeText), &window);
            shell::EngineRef::current().attach(&window);
            shell::ShellContext::setNavigator(root);
        });
        window.resize(390, 844);
        root->resize(390, 844);
        window.show();
    }

    // The text of the toast showing now, "" when none.
    QString toast() const
    {
        for (Toast* t : window.findChildren<Toast*>(QStringLiteral("toast")))
            if (t->isShowing())
                return t->text();
        return QString();
    }

    // Lets closed sheets and dialogs go, so that names find the newest.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QWidget window;
    shell::Navigator* root = nullptr;
    QLabel* home = nullptr;
};

} // namespace screenstest
