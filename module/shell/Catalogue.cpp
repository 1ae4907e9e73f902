#include "shell/Catalogue.h"

#include "shell/CatalogueTables.h"

#include <QHashFunctions>
#include <algorithm>
#include <vector>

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

// Keys and source texts are unique (the generator refuses repeats). Open
// addressing over one flat array: a probe compares the stored hash before it
// compares any text, and the text's place is kept in the slot, so a probe
// touches no row.
class Index {
public:
    explicit Index(bool sources)
    {
        const Tables& t = tables();
        quint32 size = 16;
        while (size < 2 * quint32(t.count) + 1)
            size *= 2;
        slots_.resize(size);
        mask_ = size - 1;
        for (int e = 0; e < t.count; ++e) {
            const Row& row = t.rows[e];
            const quint32 offset = sources ? row.sourceOffset : row.keyOffset;
            const quint16 length = sources ? row.sourceLength : row.keyLength;
            if (length == 0)
                continue;
            const quint32 hash = hashOf(span(offset, length));
            quint32 at = hash & mask_;
            while (slots_[at].entry != 0)
                at = (at + 1) & mask_;
            slots_[at] = { hash, offset, length, e + 1 };
        }
    }

    int find(QStringView text) const
    {
        const quint32 hash = hashOf(text);
        for (quint32 at = hash & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.entry == 0)
                return -1;
            if (slot.hash == hash && slot.length == text.size() && span(slot.offset, slot.length) == text)
                return slot.entry - 1;
        }
    }

private:
    static quint32 hashOf(QStringView text) { return quint32(qHash(text, 0x5f3759dfU)); }

    struct Slot {
        quint32 hash = 0;
        quint32 offset = 0;
        quint16 length = 0;
        int entry = 0; // entry + 1; 0: empty
    };
    std::vector<Slot> slots_;
    quint32 mask_ = 0;
};

const Index& keyIndex()
{
    static const Index index(false);
    return index;
}

const Index& sourceIndex()
{
    static const Index index(true);
    return index;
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
    return keyIndex().find(key);
}

int findSource(QStringView source)
{
    return sourceIndex().find(source);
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
