#pragma once
// The wallet root's bottom bar, as plain decisions: the four tabs (from
// data/main-tabs.json), the bar's height over the bottom system inset, and
// the selected tab, a holder that the home page may set too (its records
// button selects the records tab).
#include "kit/Palette.h"

#include <QList>
#include <QObject>
#include <QString>

struct WalletTabItem {
    QString active; // picture while selected
    QString fallback; // icon drawn when the picture is missing
    QString label; // translated when the bar is built
    QString normal; // picture while not selected
    QString page; // the page class the tab shows
};

// The selected tab's holder: 0 on every new root page.
class SelectedTab : public QObject {
    Q_OBJECT
public:
    int value() const { return value_; }
    // A new index tells the listeners; the same index changes nothing.
    bool setValue(int index);

signals:
    void changed(int index);

private:
    int value_ = 0;
};

struct WalletMainTabs {
    static constexpr int kBarHeight = 49;
    static constexpr int kMaxInset = 60;
    static constexpr int kRecordsTab = 3;
    static constexpr QColor kSelectedColor = palette::blue11;
    static constexpr QColor kNormalColor = palette::slate65;

    // The table's items with untranslated labels, in bar order.
    static const QList<WalletTabItem>& items();
    // The bottom system inset less 49, kept within 0 to 60.
    static int inset(int bottomSystemInset);
    static int barHeight(int bottomSystemInset) { return kBarHeight + inset(bottomSystemInset); }
};
