#pragma once
// One remittance order: amounts, rate, fee, receiver and masked account, and
// its compliance state; while that is "pending", "Submit Documents" opens the
// document page, and the detail reloads when that page closes. A failed
// first load shows "Retry". Named "remitDetail.<part>".
#include "kit/FinanceLook.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>
#include <optional>

namespace kyc {

class GlobalRemitDetailPage : public QWidget {
public:
    GlobalRemitDetailPage(QString orderNo, QString language, QWidget* parent = nullptr);

    QString orderNo() const { return orderNo_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QJsonObject>& detail() const { return detail_; }
    const std::optional<QJsonObject>& compliance() const { return compliance_; }

    QCoro::Task<void> loadDetail();

private:
    QCoro::Task<void> checkCompliance();
    QCoro::Task<void> recheckCompliance();
    void openCompliance();
    void render();
    QWidget* buildContent();
    QWidget* buildComplianceSection(QWidget* parent);

    shell::EngineRef engine_ = shell::EngineRef::current();
    QString orderNo_;
    QString language_;
    bool isLoading_ = false;
    std::optional<QJsonObject> detail_;
    std::optional<QJsonObject> compliance_;
    bool complianceFailed_ = false;
    finance::PageBody body_;
};

} // namespace kyc
