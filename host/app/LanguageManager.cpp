#include "app/LanguageManager.h"

#include "app/NativeTexts.h"
#include "im/base/AppHooks.h"
#include "os/Log.h"
#include "os/NotificationCenter.h"
#include "os/UserDefaults.h"
#include "ui/LoadFailedView.h"

#include <QList>

namespace {

const char* textIn(const NativeText& row, int language)
{
    switch (language) {
    case LanguageManager::English:
        return row.en;
    case LanguageManager::Japanese:
        return row.ja;
    case LanguageManager::Korean:
        return row.ko;
    default:
        return row.zh;
    }
}

// The failed-load view of platform/ui speaks the host's catalogue, whichever
// screen makes it first.
const bool kLoadFailedViewSpeaksTheCatalogue = [] {
    LoadFailedView::setTextSource(
        [](const QString& key) { return LanguageManager::sharedManager().localizedString(key); });
    return true;
}();

} // namespace

const LanguageManager::Strings& LanguageManager::stringsFor(int language)
{
    static const QList<Strings> tables = [] {
        QList<Strings> all(4);
        for (int i = 0; i < kNativeTextCount; ++i)
            for (int lang = Chinese; lang <= Korean; ++lang)
                all[lang].insert(
                    QString::fromUtf8(kNativeTexts[i].key), QString::fromUtf8(textIn(kNativeTexts[i], lang)));
        return all;
    }();
    return tables[language >= Chinese && language <= Korean ? language : Chinese];
}

LanguageManager& LanguageManager::sharedManager()
{
    static LanguageManager manager;
    return manager;
}

LanguageManager::LanguageManager()
{
    const QString stored = UserDefaults::standard().stringForKey(QString::fromLatin1(kAppLanguageKey));
    currentLanguage_ = stored.isNull() ? Chinese : languageForCode(stored);
    Log::info(QStringLiteral("【LanguageManager】当前语言: %1").arg(currentLanguageCode()));
}

int LanguageManager::languageForCode(const QString& code)
{
    const QString base = code.toLower().replace(QLatin1Char('_'), QLatin1Char('-')).section(QLatin1Char('-'), 0, 0);
    if (base == QLatin1String("en"))
        return English;
    if (base == QLatin1String("ja"))
        return Japanese;
    if (base == QLatin1String("ko"))
        return Korean;
    return Chinese;
}

QString LanguageManager::codeForLanguage(int language)
{
    switch (language) {
    case English:
        return QStringLiteral("en");
    case Japanese:
        return QStringLiteral("ja");
    case Korean:
        return QStringLiteral("ko");
    default:
        return QStringLiteral("zh");
    }
}

void LanguageManager::setLanguage(int language)
{
    // Only the four languages exist; anything else is Chinese, like its code.
    if (language < Chinese || language > Korean)
        language = Chinese;
    if (language == currentLanguage_)
        return;
    currentLanguage_ = language;
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString(QString::fromLatin1(kAppLanguageKey), currentLanguageCode());
    defaults.synchronize();
    Log::info(QStringLiteral("【LanguageManager】语言已切换: %1").arg(currentLanguageCode()));
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kLanguageDidChangeNotification));
}

void LanguageManager::setLanguageWithCode(const QString& code)
{
    setLanguage(languageForCode(code));
}

QString LanguageManager::localizedString(const QString& key, const QString& defaultValue) const
{
    for (int language : { currentLanguage_, int(English), int(Chinese) }) {
        const QString text = stringsFor(language).value(key);
        if (!text.isEmpty())
            return text;
    }
    return defaultValue;
}

void LanguageManager::provideAppTexts()
{
    AppHooks::setLocalizedStringProvider([](const QString& key) { return sharedManager().localizedString(key); });
}
