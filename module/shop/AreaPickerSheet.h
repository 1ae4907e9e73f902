#pragma once
// The province and city picker of the address editor ("选择地区"), 60% of
// the screen high: a tab strip (the province, then the city once a province
// is chosen) over one list. A province tap chooses it and moves to the city
// list; a city tap calls back with (province, city). Names: "areaPicker",
// "areaPicker.provinceTab", "areaPicker.cityTab", rows "areaPicker.row<i>".
#include "Address.h"

#include <QWidget>
#include <functional>
#include <optional>

class QListWidget;
class QPushButton;

namespace shop {

class AreaPickerSheet : public QWidget {
public:
    using Selected = std::function<void(const AreaData& province, const AreaData& city)>;
    AreaPickerSheet(QList<AreaData> tree, std::optional<AreaData> province, std::optional<AreaData> city,
        Selected onSelected, int screenHeight, QWidget* parent = nullptr);
    int activeTab() const { return tab_; }

private:
    void showTab(int tab);
    void tapRow(int row);

    QList<AreaData> tree_;
    std::optional<AreaData> province_;
    std::optional<AreaData> city_;
    Selected onSelected_;
    int tab_ = 0;
    QPushButton* provinceTab_ = nullptr;
    QPushButton* cityTab_ = nullptr;
    QWidget* chevron_ = nullptr;
    QListWidget* list_ = nullptr;
};

} // namespace shop
