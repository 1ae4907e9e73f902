#pragma once
// What the friend remark editor decides: how far each input may grow, the
// counter it shows, and whether anything differs from what is stored. Plain
// values in, values out.
#include <QString>

class FriendRemarkRules {
public:
    static constexpr int kRemarkMax = 16;
    static constexpr int kMobileNumMax = 25;
    static constexpr int kMoreDescMax = 200;

    // The text cut to at most max UTF-16 units, never inside a character
    // (a surrogate pair or a letter with its marks stays whole or goes).
    static QString cut(const QString& text, int max);
    static QString counter(const QString& text, int max);
    // A stored value that exists must equal the trimmed input; an absent one
    // equals an empty input.
    static bool differs(const QString& stored, const QString& input);
};
