#include "shell/Catalogue.h"

#include "shell/CatalogueTables.h"

#include <algorithm>

namespace shell::catalogue {
namespace {

constexpr quint8 kBrandFirst = 1;
constexpr quint8 kMethod = 2;
constexpr quint8 kListed = 4;
constexpr quint8 kTwoLanguages = 8;

QStringView span(quint32 offset, quint16 length)
{
    return QStringView(tables().blob + offset, length);
}

// Keys and source texts are unique (the generator refuses repeats). The hash
// tables come made with the tables: a probe compares the stored hash before it
// reads the entry's text.
quint32 hashOf(QStringView text)
{
    quint32 hash = 0x811c9dc5U;
    for (const QChar c : text)
        hash = (hash ^ c.unicode()) * 0x01000193U;
    return hash;
}

int findIn(const Slot* table, bool sources, QStringView text)
{
    const Tables& t = tables();
    const quint32 mask = t.slotCount - 1;
    const quint32 hash = hashOf(text);
    for (quint32 at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = table[at];
        if (slot.entry == 0)
            return -1;
        if (slot.hash != hash)
            continue;
        const Row& row = t.rows[slot.entry - 1];
        if (sources ? span(row.sourceOffset, row.sourceLength) == text : span(row.keyOffset, row.keyLength) == text)
            return int(slot.entry - 1);
    }
}

bool valid(int entry)
{
    return entry >= 0 && entry < tables().count;
}

const Piece* begin(int entry, Language language)
{
    const Tables& t = tables();
    return t.pieces + t.first[entry * kLanguageCount + int(language)];
}

const Piece* end(int entry, Language language)
{
    const Tables& t = tables();
    return t.pieces + t.first[entry * kLanguageCount + int(language) + 1];
}

// The language whose text answers for `code` (see text()).
Language choose(int entry, QStringView code)
{
    const std::optional<Language> wanted = languageOf(code);
    if (tables().rows[entry].flags & kTwoLanguages)
        return wanted == Language::zh ? Language::zh : Language::en;
    if (wanted == Language::en)
        return Language::en;
    for (const std::optional<Language> l : { wanted, std::optional(Language::en), std::optional(Language::zh) })
        if (l && begin(entry, *l) != end(entry, *l))
            return *l;
    for (int l = 0; l < kLanguageCount; ++l)
        if (begin(entry, Language(l)) != end(entry, Language(l)))
            return Language(l);
    return Language::en;
}

} // namespace

std::optional<Language> languageOf(QStringView code)
{
    static constexpr const char16_t* kCodes[] = { u"zh", u"en", u"ja", u"ko", u"th", u"vi" };
    for (int l = 0; l < kLanguageCount; ++l)
        if (code == QStringView(kCodes[l]))
            return Language(l);
    return std::nullopt;
}

int count()
{
    return tables().count;
}

int find(QStringView key)
{
    return findIn(tables().keySlots, false, key);
}

int findSource(QStringView source)
{
    return findIn(tables().sourceSlots, true, source);
}

QStringView key(int entry)
{
    return valid(entry) ? span(tables().rows[entry].keyOffset, tables().rows[entry].keyLength) : QStringView();
}

QStringView source(int entry)
{
    return valid(entry) ? span(tables().rows[entry].sourceOffset, tables().rows[entry].sourceLength) : QStringView();
}

int arity(int entry)
{
    return valid(entry) ? tables().rows[entry].arity : 0;
}

bool brandFirst(int entry)
{
    return valid(entry) && (tables().rows[entry].flags & kBrandFirst);
}

bool isMethod(int entry)
{
    return valid(entry) && (tables().rows[entry].flags & kMethod);
}

bool isListed(int entry)
{
    return valid(entry) && (tables().rows[entry].flags & kListed);
}

bool has(int entry, Language language)
{
    return valid(entry) && begin(entry, language) != end(entry, language);
}

QString text(int entry, QStringView code, std::span<const QStringView> values)
{
    return valid(entry) ? text(entry, choose(entry, code), values) : QString();
}

QString text(int entry, Language language, std::span<const QStringView> values)
{
    if (!valid(entry))
        return {};
    const Piece* first = begin(entry, language);
    const Piece* last = end(entry, language);
    const char16_t* blob = tables().blob;
    // A plain text is a stretch of the constant blob: handed out without a copy.
    if (last - first == 1 && first->slot == 0)
        return QString::fromRawData(reinterpret_cast<const QChar*>(blob + first->offset), first->length);
    const auto piece = [&](const Piece& p) {
        if (p.slot == 0)
            return QStringView(blob + p.offset, p.length);
        return p.slot <= values.size() ? values[p.slot - 1] : QStringView();
    };
    qsizetype size = 0;
    for (const Piece* p = first; p != last; ++p)
        size += piece(*p).size();
    QString out(size, Qt::Uninitialized);
    QChar* at = out.data();
    for (const Piece* p = first; p != last; ++p) {
        const QStringView part = piece(*p);
        std::copy(part.begin(), part.end(), at);
        at += part.size();
    }
    return out;
}

QStringView monthName(int month, bool english)
{
    if (month < 1 || month > 12)
        return {};
    const Span& s = tables().months[(english ? 12 : 0) + month - 1];
    return span(s.offset, s.length);
}

} // namespace shell::catalogue
