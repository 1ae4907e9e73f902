#include "cards/HighlightAddressField.h"

#include "cards/ChainTransferRules.h"
#include "kit/Palette.h"

#include <QSyntaxHighlighter>
#include <QTextDocument>

namespace cards {
namespace {

class AddressHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString&) override
    {
        // The emphasis follows the whole address, which may wrap over blocks.
        const QString whole = document()->toPlainText();
        const ChainTransferRules::Emphasis emphasis = ChainTransferRules::emphasis(whole);
        if (emphasis.headLength == 0)
            return;
        QTextCharFormat strong;
        strong.setForeground(palette::orange50);
        strong.setFontWeight(QFont::Bold);
        const int start = currentBlock().position();
        const int length = currentBlock().length();
        const auto apply = [&](int from, int to) {
            const int a = std::max(from, start);
            const int b = std::min(to, start + length);
            if (a < b)
                setFormat(a - start, b - a, strong);
        };
        apply(0, emphasis.headLength);
        apply(emphasis.tailStart, int(whole.size()));
    }
};

} // namespace

HighlightAddressField::HighlightAddressField(QWidget* parent)
    : QPlainTextEdit(parent)
{
    // Drawn again block by block as the text changes; an address is one block.
    new AddressHighlighter(document());
    setTabChangesFocus(true);
    const auto grow = [this] {
        const int lines = std::max(2, int(document()->size().height()));
        setFixedHeight(fontMetrics().lineSpacing() * lines + 20);
    };
    connect(this, &QPlainTextEdit::textChanged, this, grow);
    grow();
}

} // namespace cards
