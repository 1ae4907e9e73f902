#pragma once
// Currency code to the flag of its region, drawn as the two regional-indicator
// letters of the region code; the white flag for a code it does not know.
#include <QString>

class QLabel;
class QWidget;

namespace finance {

class CurrencyFlag {
public:
    static QString getFlag(const QString& code);
    // A label showing the flag at size 26.
    static QLabel* buildFlagIcon(const QString& code, QWidget* parent = nullptr);
};

} // namespace finance
