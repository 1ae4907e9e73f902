#pragma once
// The wallet's alert panel: rounded (20) over a soft two-colour gradient; a
// close icon at the top right ("normalDialog.close", closes without a value),
// a lamp icon in a tinted box, the title (18, semibold, "normalDialog.title"),
// the description (13, centred, half-transparent, "normalDialog.description"),
// 45 points, then the buttons: one full-width button ("normalDialog.button")
// that closes with true, or the given views in a row 10 points apart.
#include <QList>
#include <QWidget>

class NormalDialogWidget : public QWidget {
    Q_OBJECT
public:
    NormalDialogWidget(const QString& title, const QString& description, const QString& buttonText,
        QList<QWidget*> buttons = {}, Qt::Alignment textAlignment = Qt::AlignCenter, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
