#pragma once
// The finance home's function rows: FuncCard (Receive, Transfer, Scan on a
// white card), FuncButtons (Bills, Apply, card Transfer, Exchange under it)
// and MarketTabs (six market titles over the home's placeholder). They only
// call back. Named "funcCard.<item>", "funcButtons.<item>", "marketTabs.<i>".
#include <QWidget>
#include <functional>

class QLabel;

namespace finance {

// An asset picture tinted with a colour, or the glyph standing for it while
// the bundle has no such picture.
QLabel* assetIcon(const QString& asset, const QString& glyph, int size, const QColor& tint, QWidget* parent);

class FuncCard : public QWidget {
public:
    FuncCard(std::function<void()> onReceive, std::function<void()> onTransfer, std::function<void()> onScan, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    QList<QLabel*> labels_;
};

class FuncButtons : public QWidget {
public:
    FuncButtons(std::function<void()> onBills, std::function<void()> onApply, std::function<void()> onCardTransfer,
                std::function<void()> onExchange, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    QList<QLabel*> labels_;
};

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
