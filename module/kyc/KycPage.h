#pragma once
// The identity-verification page of the mine engine: where the user's
// verification stands (done, in review, a session to continue, or the form
// with the reason a new one is needed), the form with its saved values, the
// create request and the hand-over of the provider's session address to the
// host ("openKycWebView"). Reads the status once per opening; the outcome of
// a session shows the next time. Named "kyc.<part>".
#include "kyc/KycForm.h"
#include "shell/ShellContext.h"
#include "shell/TranslatedPage.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QWidget>
#include <optional>

class QColor;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace kyc {

class KycFormSection;

class KycPage : public shell::TranslatedPage<> {
public:
    explicit KycPage(bool alreadyVerified, QWidget* parent = nullptr);
    ~KycPage() override;

    bool isLoading() const { return isLoading_; }
    // Whether the saved form has been read (and put into the form).
    bool hasReadSavedForm() const { return savedRegionCode_.has_value(); }
    bool isSubmitting() const { return isSubmitting_; }
    int freeCount() const { return freeCount_; }
    const KycState& state() const { return state_; }
    KycFormSection* form() const { return form_; }
    // "loading", "success", "review", "continue" or "form".
    QString shown() const;

private:
    void retranslate() override;
    void refresh();
    void buildKycStatusPage();
    void buildContinueSessionPage();
    // The parts both status views share: the icon, title and description
    // above an information card (handed back to be filled), and below it the
    // note and the submitted-info card.
    QVBoxLayout* beginStatusView(
        const QString& icon, const QColor& tone, const QString& title, const QString& desc, QWidget** infoCard);
    void endStatusView(QWidget* infoCard, const QString& note, const QString& noteFill);
    QWidget* buildKycDetailCard(QWidget* parent);
    QCoro::Task<void> loadSavedFormData();
    QCoro::Task<void> loadData();
    QCoro::Task<void> saveFormData(KycFormValues values);
    QCoro::Task<void> submitKyc();
    QCoro::Task<void> openKycWebView(QString url, QString orderNo);
    QCoro::Task<void> launchKycActivity(QString url, QString orderNo);
    void onLanguageChanged();
    // The signed-in user the saved form belongs to (empty when unknown).
    QCoro::Task<QString> savedFormUser();
    QCoro::Task<std::optional<QHash<QString, QString>>> migrateClearCopy(QString user);
    void onBottomButton();
    void showError(const QString& text);

    shell::EngineRef engine_ = shell::EngineRef::current();
    int languageListener_ = 0;
    bool isLoading_ = true;
    bool loadFailed_ = false;
    int failedFace_ = 0;
    QWidget* bottom_ = nullptr;
    bool isSubmitting_ = false;
    int freeCount_ = 0;
    KycState state_;
    std::optional<QJsonObject> kycDetail_;
    bool detailExpanded_ = false;
    std::optional<QString> savedRegionCode_;
    QString formUser_;

    QPushButton* back_;
    QLabel* title_;
    QLabel* badge_;
    QStackedWidget* content_;
    QWidget* formPage_;
    QWidget* notice_;
    QLabel* noticeTitle_;
    QLabel* noticeDesc_;
    QLabel* statusTitle_;
    QLabel* statusSubtitle_;
    QLabel* freeRowLabel_;
    QLabel* freeFigure_;
    QLabel* benefitsTitle_;
    QList<QLabel*> benefits_;
    KycFormSection* form_;
    QLabel* feeTitle_;
    QLabel* feeText_;
    QWidget* statusHolder_;
    QVBoxLayout* statusColumn_;
    QPushButton* button_;
    QWidget* buttonSpinner_;
};

} // namespace kyc
