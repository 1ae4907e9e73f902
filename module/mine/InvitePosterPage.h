#pragma once
// The invite poster behind the mine home's banner: the user's invite code
// from the finance API, the invite link (the product web app's login page
// with the code, "finance.webAppHost" + "/#/login/index?invite_code=" + code)
// as a QR code, both with copy buttons, and the three reward steps. Chinese
// for the app language "zh", English for every other. Named
// "InvitePosterPage"; its parts "invite.<part>".
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace mine {

class InvitePosterPage : public QWidget {
public:
    explicit InvitePosterPage(QWidget* parent = nullptr);

    bool isLoading() const { return isLoading_; }
    QString inviteCode() const { return inviteCode_; }
    QString inviteLink() const { return inviteLink_; }
    // The link for a code: empty for an empty code; the code goes in as it is.
    static QString linkFor(const QString& baseAddress, const QString& code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<void> loadInviteCode();
    void copyToClipboard(const QString& text, const QString& label);
    void rebuild();
    QWidget* buildAppBar();
    QWidget* buildPosterContent();
    QWidget* buildInfoRow(const QString& name, const QString& label, std::function<void()> copy, const QString& value,
        int valueFontSize, double valueLetterSpacing = 0, int valueMaxLines = 1);
    QWidget* buildSteps();
    QString t(const char* key) const;

    shell::EngineRef engine_;
    bool isLoading_ = true;
    // The code could not be read (no answer, a refusal, a reply of the wrong
    // shape): the card says the load failed and offers it again, instead of
    // saying the user has no code.
    bool loadFailed_ = false;
    QString inviteCode_;
    QString inviteLink_;
    QVBoxLayout* layout_;
    QWidget* body_ = nullptr;
};

} // namespace mine
