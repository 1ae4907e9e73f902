#pragma once
// The customer-service page behind the mine home's row: what official
// support handles, and one button that asks the host to show the help desk's
// live-support web page over the app ("openZendeskSupportWeb" on the mine
// channel). The host's tab bar stays hidden while the page lives, also after
// the user comes back from the host's web page: each return to the app sends
// "enterFullscreen" again. Named "CustomerServicePage"; parts "service.<part>".
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QPushButton;

namespace mine {

class CustomerServicePage : public QWidget {
public:
    explicit CustomerServicePage(QWidget* parent = nullptr);

    // The app's lifecycle: back in the foreground sends "enterFullscreen" (failures ignored).
    void didChangeAppLifecycleState(Qt::ApplicationState state);
    QCoro::Task<void> openZendeskSupport();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    QString t(const char* key) const;

    shell::EngineRef engine_;
    QLabel *tag_, *title_, *heroBody_, *firstTitle_, *firstBody_, *secondTitle_, *secondBody_;
    QPushButton* button_;
};

} // namespace mine
