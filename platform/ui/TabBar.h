#pragma once
// The row of tab buttons with badges under a TabBarController.
#include <QList>
#include <QPointer>
#include <QWidget>

class TabBarItem;
class QToolButton;
class QLabel;

class TabBar : public QWidget {
    Q_OBJECT
public:
    explicit TabBar(QWidget* parent = nullptr);

    void setItems(const QList<TabBarItem*>& items);
    void setSelectedIndex(int index);
    int count() const { return buttons_.size(); }
    // Redraws titles, images and badges from the items.
    void refresh();

signals:
    void tapped(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QList<QPointer<TabBarItem>> items_;
    QList<QToolButton*> buttons_;
    QList<QLabel*> badges_;
    int selected_ = -1;
};
