#pragma once
// The finance screen harness (engine, navigator, fake host, finance fake) with
// the host's mine channel served: the user's IM identity, the version check
// and the full-screen calls. The mine home is pushed over the root's home.
#include "../../finance/tests/FinanceScreen.h"
#include "mine/MineHomePage.h"
#include "shell/AppStrings.h"
#include "shell/LanguageService.h"
#include "ui/Toast.h"

namespace minetest {

const QString kMine = QStringLiteral("com.oru.chat/mine");

struct MineScreen : financetest::FinanceScreen {
    mine::MineHomePage* home = nullptr;

    MineScreen()
    {
        host.serveValue(kMine, QStringLiteral("getUserInfo"),
            QVariantMap { { "uid", "1001" }, { "nickname", "Alice" }, { "avatarUrl", "" }, { "email", "ignored@x" } });
        host.serveValue(kMine, QStringLiteral("checkForUpdate"), QVariantMap { { "status", "not_implemented" } });
        host.serveValue(kMine, QStringLiteral("enterFullscreen"), true);
        host.serveValue(kMine, QStringLiteral("exitFullscreen"), true);
    }

    void open()
    {
        home = inEngine([] { return new mine::MineHomePage(); });
        root->push(home);
    }
    void useLanguage(const QString& code)
    {
        inEngine([&] { shell::ShellContext::languageService().syncLanguage(code); });
        root->retranslatePages();
    }
    QString text(const QString& name) const
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
    }
    int count(const QString& method) const { return int(host.methods(kMine).count(method)); }
    QString toastText() const
    {
        const auto toasts = window.findChildren<::Toast*>();
        return toasts.isEmpty() ? QString() : toasts.last()->text();
    }
    static void tapAt(QWidget* widget, QPointF at)
    {
        QMouseEvent press(
            QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(
            QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
};

} // namespace minetest
