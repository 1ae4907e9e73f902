#pragma once
// One item of the wallet root's bottom bar: an equal share of the bar that
// answers a tap anywhere in it; centred, its 22 by 22 picture (the active or
// the normal one; the fallback icon in the item's colour when the picture is
// missing), 3 points, and the label in 10 points medium. Named
// "walletMain.tab<i>"; its label "walletMain.tab<i>.label".
#include "WalletMainTabs.h"

#include <QAbstractButton>

class QLabel;

class WalletTabButton : public QAbstractButton {
    Q_OBJECT
public:
    WalletTabButton(int index, const WalletTabItem& item, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QColor color() const;
    // The picture path shown now, and whether the fallback stands in for it.
    QString imagePath() const;
    bool showsFallback() const { return fallbackShown_; }
    void setLabel(const QString& label);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintFallback(QPainter& painter, const QRectF& box) const;

    WalletTabItem item_;
    bool selected_ = false;
    bool fallbackShown_ = false;
    QPixmap picture_;
    QLabel* label_ = nullptr;
};
