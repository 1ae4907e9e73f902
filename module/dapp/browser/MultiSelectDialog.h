#pragma once
// A dialog of tick boxes, one per item in the items' order, with "CANCEL"
// and "OK". It yields the selected values when "OK" is pressed (the values
// selected before first, in their order, then the newly ticked ones in the
// order they were ticked) and nothing when "CANCEL" or Escape is pressed or
// it is dismissed. Named "multiSelect"; its title "multiSelect.title", its tick
// boxes "multiSelect.item<i>", its buttons "multiSelect.cancel" and
// "multiSelect.ok". UI thread only.
#include "dapp/browser/MultiSelection.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>
#include <optional>

namespace browser {

struct MultiSelectDialogItem {
    QString value;
    QString label;
};

class MultiSelectDialog : public QWidget {
    Q_OBJECT
public:
    MultiSelectDialog(const QString& title, const QList<MultiSelectDialogItem>& items, const QStringList& initial,
        QWidget* parent = nullptr);
    const MultiSelection& selection() const { return selection_; }

    // Shows the dialog over the navigator holding `context`: the selection
    // after "OK", none otherwise.
    static QCoro::Task<std::optional<QStringList>> open(
        QWidget* context, QString title, QList<MultiSelectDialogItem> items, QStringList initial);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    MultiSelection selection_;
};

} // namespace browser
