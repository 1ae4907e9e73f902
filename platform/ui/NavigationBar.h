#pragma once
// The bar above a navigation stack: back button (left), left item, centred
// title, right item. NavigationController feeds it the top screen's items.
#include "ui/BarButtonItem.h"

#include <QColor>
#include <QFont>
#include <QWidget>

class QLabel;
class QToolButton;

class NavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    // The back button shows when there is a screen to go back to and no left item.
    void setBackVisible(bool visible);
    void setLeftItem(const BarButtonItem& item);
    void setRightItem(const BarButtonItem& item);

    // Colours of the bar: background, buttons (tint), title, bottom line.
    struct Appearance {
        QColor background;
        QColor tint;
        QColor titleColor;
        QFont titleFont;
        QColor shadow;
    };
    void setAppearance(const Appearance& appearance);

signals:
    void backTapped();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    static void applyItem(QToolButton* button, const BarButtonItem& item);

    QLabel* title_;
    QToolButton* back_;
    QToolButton* left_;
    QToolButton* right_;
    BarButtonItem leftItem_;
    BarButtonItem rightItem_;
    bool backVisible_ = false;
};
