#pragma once
// The Cloud tab's home: the token tab (cloud hash-power mining) and the
// employee stock plan tab, fixed layouts that show "0.00" wherever a value
// would stand and send nothing. Only the switch between them works. Named
// "ubo.<part>"; the switches are "ubo.vesk.switch<Name>" and "ubo.esop.switch<Name>".
#include <QWidget>

class QStackedWidget;

namespace kyc {

class UboHomePage : public QWidget {
public:
    explicit UboHomePage(QWidget* parent = nullptr);
    bool showVeskTab() const { return showVeskTab_; }
    void setShowVeskTab(bool vesk);

private:
    QWidget* veskTab();
    QWidget* esopTab();
    QWidget* tabSwitch(const QString& tab, QWidget* parent);

    bool showVeskTab_ = true;
    QStackedWidget* stack_;
};

} // namespace kyc
