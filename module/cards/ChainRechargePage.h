#pragma once
// The chain recharge page: the user's USDT deposit addresses, one per network
// (BEP-20 and TRC-20), loaded in one request. Shows the chosen network's
// address as a QR code and as text, copies it, and saves the QR card as a
// picture in the photo album (QrPosterSaver).
// Names: "chainRecharge.back", ".title", ".history", ".spinner", ".errorMessage",
// ".retry", ".network", ".networkName", ".poster", ".posterTitle", ".qr",
// ".noAddress", ".address", ".copy", ".save"; the network sheet
// "chainRechargeNetworks" (".row<i>").
#include "cards/CardsUi.h"
#include "cards/QrPosterSaver.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace cards {

class QrSymbolView;

class ChainRechargePage : public CardsPage {
public:
    explicit ChainRechargePage(QWidget* parent = nullptr);

    QCoro::Task<void> _loadRechargeInfo();
    void _copyAddress(const QString& address);
    void _savePoster();
    void selectNetwork(const QString& name);
    std::optional<QString> _currentAddress() const;
    QString selectedNetworkName() const { return networkName_; }
    QWidget* poster() const { return poster_; }

protected:
    void start() override;

private:
    QString t(const char* key) const;
    QCoro::Task<void> _showNetworkPicker();
    void notice(const QString& text, const QColor& color);
    void retranslate() override;
    void render();

    shell::EngineRef engine_;
    bool loading_ = true;
    std::optional<QString> error_;
    bool saving_ = false;
    QString networkName_ = QStringLiteral("BEP-20");
    std::optional<QString> bscAddress_;
    std::optional<QString> tronAddress_;

    QLabel* title_ = nullptr;
    QPushButton* history_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLabel* errorText_ = nullptr;
    QPushButton* retry_ = nullptr;
    QLabel* coinLabel_ = nullptr;
    QLabel* networkLabel_ = nullptr;
    QLabel* networkNameLabel_ = nullptr;
    QPointer<PosterBoundary> poster_;
    QLabel* posterTitle_ = nullptr;
    QrSymbolView* qr_ = nullptr;
    QLabel* noAddress_ = nullptr;
    QLabel* qrInfo_ = nullptr;
    QLabel* address_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace cards
