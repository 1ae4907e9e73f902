#pragma once
// A note in one paragraph whose last words are highlighted by running
// through a gradient, wrapping with the text (the property "text" holds the
// whole). Used under the password steps' titles.
#include <QColor>
#include <QList>
#include <QWidget>

class QTextDocument;

class GradientNote : public QWidget {
public:
    GradientNote(const QString& text, const QString& highlighted, const QColor& color, const QList<QColor>& gradient,
        QWidget* parent = nullptr);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layOut(QTextDocument& document, int width) const;

    QString text_;
    QString highlighted_;
    QColor color_;
    QList<QColor> gradient_;
};
