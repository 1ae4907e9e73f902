#pragma once
// The wallet's text lookup for a screen's widget: taps and timers run outside
// the engine's dispatch, so the lookup runs in the engine the widget belongs to.
#include "shell/ShellContext.h"
#include "wallet/utils/WalletI18n.h"

#include <QWidget>

// A text without a catalogue row comes back with its "@" unfilled; the
// screens that must show their values anyway fill them here, in order.
inline QString fillArguments(QString text, const QStringList& args)
{
    int next = 0;
    for (qsizetype at = text.indexOf(QLatin1Char('@')); at >= 0 && next < args.size();
        at = text.indexOf(QLatin1Char('@'), at)) {
        text.replace(at, 1, args[next]);
        at += args[next++].size();
    }
    return text;
}

inline QString i18nIn(const QWidget* context, const QString& text, const QVariant& args = QVariant())
{
    const shell::EngineRef engine = shell::EngineRef::of(context);
    return engine ? engine.run([&] { return i18n(text, args); }) : i18n(text, args);
}

// i18nIn, with the values put in even where the catalogue has no row.
inline QString i18nFilled(const QWidget* context, const QString& text, const QStringList& args)
{
    const QString shown = i18nIn(context, text, args);
    return shown == text ? fillArguments(shown, args) : shown;
}
