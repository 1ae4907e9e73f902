#pragma once
// The wallet's current language and its locale notifier, one pair per engine.
// The root app and the translation lookup listen to the notifier. Main thread.
#include <QObject>
#include <QString>
#include <optional>

enum class AppLanguage;

class LanguageNotifier : public QObject {
    Q_OBJECT
public:
    // Starts at the locale of the table's "zh" row.
    LanguageNotifier();
    const QString& value() const { return value_; }
    void setValue(const QString& locale);

signals:
    void changed(const QString& locale);

private:
    QString value_;
};

namespace WalletLocale {
// The current engine's notifier and language (English when unset).
LanguageNotifier& languageNotifier();
AppLanguage getCurrentLanguage();
// None makes it unset again.
void setCurrentLanguage(std::optional<AppLanguage> language);
// The table key of the current language ("zh_CN" when it has no row).
QString getCurrentLangString();
// The supported wallet locale of the current language, without region
// ("en" for a language without a catalogue).
QString getCurrentLocale();
// The notifier's value; outside every engine (host-side code and its tests)
// the notifier's first value. Read at every text lookup, so not copied: good
// until the value changes.
const QString& currentLocaleText();
} // namespace WalletLocale
