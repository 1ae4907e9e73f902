#pragma once
// The documents for one remittance order's compliance review: four kinds of
// document, each photographed or picked through the host ("pickImage") and
// uploaded at once, then the references submitted for the order. A file that
// is too large or not a JPEG or PNG image is refused before it is sent.
// Closes with true after a successful submission. Named "remitDocs.<part>".
#include "kyc/ComplianceUploads.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QWidget>

class QLabel;
class QPushButton;

namespace kyc {

class GlobalRemitCompliancePage : public QWidget {
public:
    GlobalRemitCompliancePage(QString orderNo, QString language, QWidget* parent = nullptr);

    const ComplianceUploads& uploads() const { return uploads_; }
    bool isSubmitting() const { return isSubmitting_; }

    QCoro::Task<void> pickAndUploadFile(QString id);
    QCoro::Task<void> submitDocuments();

private:
    struct Card {
        QWidget* frame = nullptr;
        QPushButton* tile = nullptr;
        QPushButton* remove = nullptr;
        QWidget* spinner = nullptr;
    };
    QCoro::Task<QString> chooseSource();
    // The reference of an uploaded file, or the failure's description.
    QCoro::Task<std::pair<bool, QString>> upload(QString path);
    QString text(const char* key, const QString& value = {}) const;
    void render();

    shell::EngineRef engine_ = shell::EngineRef::current();
    QString orderNo_;
    QString language_;
    bool isSubmitting_ = false;
    ComplianceUploads uploads_;
    QList<QJsonObject> kinds_;
    QHash<QString, Card> cards_;
    QPushButton* submit_;
    QWidget* submitSpinner_;
};

} // namespace kyc
