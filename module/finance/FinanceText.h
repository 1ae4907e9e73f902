#pragma once
// The finance pages' own texts: the module's string table entries under
// "finance." (shell/data/app-strings.json). Picked by the language of the
// engine the widget belongs to, at the moment of the call.
#include <QString>

class QWidget;

namespace finance {

// The language code ("zh", "en", "ja", "ko") of the widget's engine; "zh" outside engines.
QString languageOf(const QWidget* context);
QString financeText(const QWidget* context, const QString& key);
// The text for a given language code.
QString financeTextIn(const QString& language, const QString& key);

} // namespace finance
