#pragma once
// The wallet's one text function: a Chinese source text (a few are ASCII
// words) and the values that fill it, in the engine's wallet language, with
// the wallet brand word shown as the product brand. A text without a row
// comes back as it is. Outside engine code, the engine whose screen the
// person last acted on (veneer::actingEngine) gives the language. `args`: none, a single value, or a list (QStringList
// or QVariantList; an absent element reads as "").
#include <QString>
#include <QVariant>

QString i18n(const QString& text, const QVariant& args = QVariant());
