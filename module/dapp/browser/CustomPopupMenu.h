#pragma once
// A browser popup menu: CustomPopupMenuItem entries in a column, opened
// just under a control and aligned with its left edge (moved left as far as
// it must to stay inside the control's window). `chosen` tells the value of
// the entry tapped, after the menu has closed; a tap outside it or Escape
// closes it without one. Up and Down move between the enabled entries. It
// is kept for the next opening. Its maker names it. UI thread only.
#include "dapp/browser/CustomPopupMenuItem.h"

#include <QFrame>
#include <QList>

class QVBoxLayout;

namespace browser {

class CustomPopupMenu : public QFrame {
    Q_OBJECT
public:
    explicit CustomPopupMenu(QWidget* parent);

    // Adds the entry at the end; the menu holds it from now on.
    CustomPopupMenuItem* addItem(CustomPopupMenuItem* item);
    const QList<CustomPopupMenuItem*>& items() const { return items_; }
    // Shows the menu under `anchor`.
    void popup(QWidget* anchor);

signals:
    void chosen(const QVariant& value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void moveFocus(int step);

    QVBoxLayout* column_;
    QList<CustomPopupMenuItem*> items_;
};

} // namespace browser
