#include "GradientNote.h"

#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

GradientNote::GradientNote(const QString& text, const QString& highlighted, const QColor& color,
    const QList<QColor>& gradient, QWidget* parent)
    : QWidget(parent)
    , text_(text)
    , highlighted_(highlighted)
    , color_(color)
    , gradient_(gradient)
{
    setProperty("text", text + highlighted);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void GradientNote::layOut(QTextDocument& document, int width) const
{
    QFont font = this->font();
    font.setPixelSize(12);
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setTextWidth(width);
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    plain.setForeground(color_);
    cursor.insertText(text_, plain);
    // The highlighted end runs through the gradient from its first letter to the note's right side.
    QLinearGradient shade(0, 0, width, 0);
    for (int i = 0; i < gradient_.size(); ++i)
        shade.setColorAt(gradient_.size() == 1 ? 0 : double(i) / (gradient_.size() - 1), gradient_[i]);
    QTextCharFormat marked;
    marked.setForeground(gradient_.isEmpty() ? QBrush(color_) : QBrush(shade));
    cursor.insertText(highlighted_, marked);
}

bool GradientNote::hasHeightForWidth() const
{
    return true;
}

int GradientNote::heightForWidth(int width) const
{
    QTextDocument document;
    layOut(document, width);
    return int(std::ceil(document.size().height()));
}

QSize GradientNote::sizeHint() const
{
    const int width = 350;
    return { width, heightForWidth(width) };
}

void GradientNote::paintEvent(QPaintEvent*)
{
    QTextDocument document;
    layOut(document, width());
    QPainter painter(this);
    document.drawContents(&painter);
}
