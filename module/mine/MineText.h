#pragma once
// The mine screens' own texts (data/mine-texts.json) beside the shared string
// table: four languages for the home and the customer-service page, Chinese
// and English for the invite poster (English for every language but Chinese).
// Picked by the language of the engine the widget belongs to.
#include <QString>

class QWidget;

namespace mine {

QString mineText(const QWidget* context, const QString& key);
QString mineTextIn(const QString& language, const QString& key);

} // namespace mine
