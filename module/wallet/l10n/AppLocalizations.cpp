#include "wallet/l10n/AppLocalizations.h"

#include "wallet/core/WalletCoreError.h"
#include "wallet/l10n/L10nTables.h"

using namespace wallet_l10n;

QString AppLocalizations::message(int key, std::span<const QStringView> args) const
{
    if (key < 1 || key > kKeyCount)
        return {};
    const MessageTable* t = &table();
    if (!t->has(key))
        t = &enTable();
    const Piece* begin = t->pieces + t->first[key - 1];
    const Piece* end = t->pieces + t->first[key];
    // A plain text is a stretch of the constant blob: handed out without a copy.
    if (end - begin == 1 && begin->slot == 0)
        return QString::fromRawData(reinterpret_cast<const QChar*>(t->blob + begin->offset), begin->length);
    qsizetype size = 0;
    for (const Piece* p = begin; p != end; ++p)
        size += p->slot == 0 ? p->length : (p->slot <= args.size() ? args[p->slot - 1].size() : 0);
    QString out(size, Qt::Uninitialized);
    QChar* at = out.data();
    for (const Piece* p = begin; p != end; ++p) {
        const QStringView piece = p->slot == 0 ? QStringView(t->blob + p->offset, p->length)
                                               : (p->slot <= args.size() ? args[p->slot - 1] : QStringView());
        std::copy(piece.begin(), piece.end(), at);
        at += piece.size();
    }
    return out;
}

int AppLocalizations::arity(int key)
{
    return key < 1 || key > kKeyCount ? 0 : sourceTable().arity[key];
}

const MessageTable& wallet_l10n::tableOf(Language language)
{
    switch (language) {
    case Language::zh:
        return zhTable();
    case Language::ja:
        return jaTable();
    case Language::ko:
        return koTable();
    case Language::th:
        return thTable();
    case Language::vi:
        return viTable();
    case Language::en:
        break;
    }
    return enTable();
}

namespace {

template <Language L> std::unique_ptr<AppLocalizations> make()
{
    return std::make_unique<AppLocalizationsIn<L>>();
}

// In the order the languages are compared.
struct Maker {
    const char16_t* code;
    std::unique_ptr<AppLocalizations> (*make)();
};
constexpr Maker kMakers[]
    = { { u"en", &make<Language::en> }, { u"ja", &make<Language::ja> }, { u"ko", &make<Language::ko> },
          { u"th", &make<Language::th> }, { u"vi", &make<Language::vi> }, { u"zh", &make<Language::zh> } };

} // namespace

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const Locale& locale)
{
    const QString language = Locale::canonicalLanguage(locale.languageCode);
    for (const Maker& m : kMakers)
        if (language == QStringView(m.code))
            return m.make();
    throw WalletCoreError(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\".").arg(locale.toString()));
}
