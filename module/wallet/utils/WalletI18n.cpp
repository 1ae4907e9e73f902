#include "wallet/utils/WalletI18n.h"

#include "shell/Catalogue.h"
#include "veneer/ActingEngine.h"
#include "veneer/EngineContext.h"
#include "wallet/l10n/WalletL10n.h"
#include "wallet/utils/WalletLocale.h"

#include <QHash>
#include <array>
#include <optional>

namespace {

// Whether the text holds "Selvane" or "selvane". Both have their 'v' three
// after the first letter; the text is walked by the single-character search,
// much faster than a search for the word, and most texts hold no 'v' at all.
bool hasBrandWord(QStringView text)
{
    for (qsizetype at = text.indexOf(u'v', 3); at >= 0 && at + 3 < text.size(); at = text.indexOf(u'v', at + 1)) {
        const QStringView word = text.sliced(at - 3, 7);
        if ((word.front() == u'S' || word.front() == u's') && word.sliced(1) == u"elvane")
            return true;
    }
    return false;
}

QString shown(const AppLocalizations& localizations, const QString& text, const QVariant& args)
{
    QString out = args.metaType().id() == QMetaType::QString
        ? WalletL10n::translate(localizations, text, QStringList { args.toString() })
        : WalletL10n::translate(localizations, text, args);
    if (hasBrandWord(out)) {
        out.replace(QLatin1String("Selvane"), QLatin1String("Tolvana"));
        out.replace(QLatin1String("selvane"), QLatin1String("Tolvana"));
    }
    return out;
}

// The texts asked for without values, as shown, per language and thread: the
// screens ask for the same few hundred texts at every build, and each one
// otherwise costs a catalogue probe, the message and the brand scan. Without
// values the answer depends on the language and the text alone, and, for a
// message that starts with the brand name, on that name, which the app's
// configuration gives at each call (per engine): such a text is kept with the
// name it was shown with and made again when the name differs. It starts
// over when full.
struct Shown {
    QString text;
    std::optional<QString> brand;
};
struct ShownTexts {
    const AppLocalizations* localizations = nullptr;
    QHash<QString, Shown> texts;
};
constexpr qsizetype kShownTextsKept = 4096;

} // namespace

QString i18n(const QString& text, const QVariant& args)
{
    // Outside engine code (a tap, a timer, a resumed wait) the text belongs
    // to the screen the person acts on: its engine's language and brand.
    if (!veneer::EngineContext::current()) {
        if (veneer::EngineContext* acting = veneer::actingEngine()) {
            const veneer::EngineContext::Scope scope(acting);
            return i18n(text, args);
        }
    }
    const AppLocalizations& localizations = WalletL10n::forLocaleText(WalletLocale::currentLocaleText());
    if (args.isValid())
        return shown(localizations, text, args);
    // One catalogue object per language, so one place each.
    thread_local std::array<ShownTexts, shell::catalogue::kLanguageCount> kept;
    ShownTexts* place = &kept.front();
    for (ShownTexts& k : kept) {
        if (k.localizations == &localizations || !k.localizations) {
            place = &k;
            break;
        }
    }
    ShownTexts& forLanguage = *place;
    if (forLanguage.localizations != &localizations) {
        forLanguage.localizations = &localizations;
        forLanguage.texts.clear();
    }
    if (const auto it = forLanguage.texts.constFind(text);
        it != forLanguage.texts.cend() && (!it->brand || *it->brand == WalletL10n::_brandName()))
        return it->text;
    QString out = shown(localizations, text, args);
    const int key = WalletL10n::keyOf(text);
    std::optional<QString> brand;
    if (key != 0 && shell::catalogue::brandFirst(AppLocalizations::entryOf(key)))
        brand = WalletL10n::_brandName();
    if (forLanguage.texts.size() >= kShownTextsKept)
        forLanguage.texts.clear();
    // A text over borrowed characters (fromRawData) is kept as a copy of its
    // own: the caller's characters may not outlive the call. A text without a
    // row comes back as itself, so as that copy too.
    const QString own = text.data_ptr()->isMutable() ? text : QString(text.constData(), text.size());
    forLanguage.texts.insert(own, { out.constData() == text.constData() ? own : out, std::move(brand) });
    return out;
}
