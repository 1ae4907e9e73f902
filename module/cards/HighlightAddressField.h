#pragma once
// The recipient address field of the chain transfer page: a text field of at
// least two lines that grows with its text and draws an address longer than
// twelve characters with its first six and last six characters bold and
// amber (ChainTransferRules::emphasis); the text itself is never changed by
// the drawing. Main thread only.
#include <QPlainTextEdit>

namespace cards {

class HighlightAddressField : public QPlainTextEdit {
public:
    explicit HighlightAddressField(QWidget* parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }
};

} // namespace cards
