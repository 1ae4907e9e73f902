#pragma once
// The finance pages' own texts (data/finance-texts.json), each in Chinese,
// English, Japanese and Korean, or in Chinese and English only (then English
// for every language but Chinese). Picked by the language of the engine the
// widget belongs to, at the moment of the call.
#include <QJsonObject>
#include <QString>

class QWidget;

namespace finance {

// The language code ("zh", "en", "ja", "ko") of the widget's engine; "zh" outside engines.
QString languageOf(const QWidget* context);
QString financeText(const QWidget* context, const QString& key);
// The text for a given language code.
QString financeTextIn(const QString& language, const QString& key);
// The entry `key` of a text table ({key: {language: text}}) in `language`,
// else in English, else in Chinese; empty for an unknown key.
QString pickTableText(const QJsonObject& table, const QString& language, const QString& key);

} // namespace finance
