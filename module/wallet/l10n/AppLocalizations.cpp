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

const MessageTable& AppLocalizationsEn::table() const { return enTable(); }
const MessageTable& AppLocalizationsZh::table() const { return zhTable(); }
const MessageTable& AppLocalizationsJa::table() const { return jaTable(); }
const MessageTable& AppLocalizationsKo::table() const { return koTable(); }
const MessageTable& AppLocalizationsTh::table() const { return thTable(); }
const MessageTable& AppLocalizationsVi::table() const { return viTable(); }

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const Locale& locale)
{
    const QString language = Locale::canonicalLanguage(locale.languageCode);
    if (language == u"en")
        return std::make_unique<AppLocalizationsEn>();
    if (language == u"ja")
        return std::make_unique<AppLocalizationsJa>();
    if (language == u"ko")
        return std::make_unique<AppLocalizationsKo>();
    if (language == u"th")
        return std::make_unique<AppLocalizationsTh>();
    if (language == u"vi")
        return std::make_unique<AppLocalizationsVi>();
    if (language == u"zh")
        return std::make_unique<AppLocalizationsZh>();
    throw WalletCoreError(QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\".")
                              .arg(locale.toString()));
}
