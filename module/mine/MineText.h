#pragma once
// The mine screens' own texts: the module's string table entries under
// "mine." (shell/data/app-strings.json). Picked by the language of the engine
// the widget belongs to.
#include <QString>

class QWidget;

namespace mine {

QString mineText(const QWidget* context, const QString& key);

} // namespace mine
