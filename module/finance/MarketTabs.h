#pragma once
// The six market titles over the finance home's placeholder, the selected
// one bold ("marketTabs.<i>"). It only calls back.
#include <QWidget>
#include <functional>

class QLabel;

namespace finance {

class MarketTabs : public QWidget {
public:
    MarketTabs(int selectedIndex, std::function<void(int)> onSelect, QWidget* parent = nullptr);
    void setSelectedIndex(int index);
    int selectedIndex() const { return selected_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    int selected_;
    std::function<void(int)> onSelect_;
    QList<QLabel*> tabs_;
};

} // namespace finance
