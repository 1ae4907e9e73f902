#pragma once
// The kit's top bars: the app bar with its rounded back (or close) button,
// the left-aligned title tab bar, and the width of one physical pixel.
#include "ThemeColorData.h"

#include <QColor>
#include <QList>
#include <QWidget>
#include <functional>

namespace kit {

struct AppBarOptions {
    QString title;
    QWidget* titleChild = nullptr;
    QList<QWidget*> actions;
    // The theme's white when invalid.
    QColor backgroundColor;
    QWidget* leading = nullptr;
    std::function<void()> leadingAction;
    int leadingWidth = 80;
};

class TitleTabBar;

struct BaseUIUtils {
    // The bar for `page` (the route it sits on decides the leading button:
    // none on a first route, a close icon on a full-screen dialog route, else a
    // back arrow). Named "appBar.back", "appBar.close" and "appBar.title".
    static QWidget* makeAppbar(QWidget* page, const AppBarOptions& options);
    static TitleTabBar* UniTitleTabBar(
        const QStringList& titles, double fontSize = FontSize::title3, QWidget* parent = nullptr);
    static double onePixel(QWidget* view);
};

// A left-aligned, horizontally scrolling row of tab titles with an accent
// underline; the tabs are named "tabBar.tab<i>".
class TitleTabBar : public QWidget {
public:
    TitleTabBar(const QStringList& titles, double fontSize, QWidget* parent = nullptr);
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    std::function<void(int)> onChanged;

private:
    void refresh();

    QList<QWidget*> tabs_;
    double fontSize_;
    int current_ = 0;
};

} // namespace kit
