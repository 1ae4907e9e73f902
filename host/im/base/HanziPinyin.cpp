#include "HanziPinyin.h"

#include "im/base/PinyinFirstLetters.h"

#include <QMutex>

namespace {

constexpr char16_t kFirst = 0x4E00;
constexpr char16_t kLast = 0x9FA5;
static_assert(sizeof(kPinyinFirstLetters) == kLast - kFirst + 2, "one letter per ideograph and the closing zero");

bool isTableUnit(char16_t unit)
{
    return unit >= kFirst && unit <= kLast;
}

QMutex& cacheLock()
{
    static QMutex lock;
    return lock;
}

QHash<QString, QString>& cache()
{
    static QHash<QString, QString> converted;
    return converted;
}

} // namespace

char firstLetterOfHanzi(char16_t unit)
{
    const unsigned index = unsigned(unit) - kFirst;
    // Strictly below the table's length: the closing zero is no letter.
    if (index < unsigned(kLast - kFirst + 1))
        return kPinyinFirstLetters[index];
    return char(unit & 0xFF);
}

bool HanziPinyin::isChinese(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!isTableUnit(c.unicode()))
            return false;
    return true;
}

QHash<QString, QString> HanziPinyin::getPinyinOfHanziCache()
{
    QMutexLocker locker(&cacheLock());
    return cache();
}

QString HanziPinyin::pinyinOfHanzi(const QString& text)
{
    if (text.isNull())
        return QString();
    {
        QMutexLocker locker(&cacheLock());
        const auto it = cache().constFind(text);
        if (it != cache().constEnd())
            return *it;
    }
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (isTableUnit(c.unicode()))
            result.append(QChar(char16_t(firstLetterOfHanzi(c.unicode()) - 'a' + 'A')));
        else
            result.append(c);
    }
    QMutexLocker locker(&cacheLock());
    cache().insert(text, result);
    return result;
}

QString HanziPinyin::getFirstUpperLetterFromPinyin(const QString& pinyin)
{
    if (pinyin.isEmpty())
        return QStringLiteral("#");
    const QString first = QString(pinyin.at(0)).toUpper();
    if (first.size() == 1 && first.at(0) >= QLatin1Char('A') && first.at(0) <= QLatin1Char('Z'))
        return first;
    return QStringLiteral("#");
}

QString HanziPinyin::getFirstUpperLetter(const QString& text)
{
    return getFirstUpperLetterFromPinyin(pinyinOfHanzi(text));
}
