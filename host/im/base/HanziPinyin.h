#pragma once
// The letter a display name is filed under in the alphabetical contact lists,
// and its sort key: each CJK ideograph (U+4E00 to U+9FA5) becomes the capital
// first letter of its Mandarin reading; every other UTF-16 unit stays as it
// is, so the key has as many units as the name. Converted names are kept in
// one cache shared by every thread (the contact replies are built on
// background queues), guarded by a mutex.
#include <QHash>
#include <QString>

// The table entry for a code unit of U+4E00 to U+9FA5 (a lower-case letter);
// the low byte of any other unit.
char firstLetterOfHanzi(char16_t unit);

class HanziPinyin {
public:
    // One or more characters of U+4E00 to U+9FA5 and nothing else.
    static bool isChinese(const QString& text);
    // A copy of the conversion cache.
    static QHash<QString, QString> getPinyinOfHanziCache();
    // The empty string for a null string.
    static QString pinyinOfHanzi(const QString& text);
    // "A" to "Z", else "#".
    static QString getFirstUpperLetterFromPinyin(const QString& pinyin);
    static QString getFirstUpperLetter(const QString& text);
};
