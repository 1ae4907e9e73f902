#pragma once
// The wallet's sheets and dialogs. Each opens from a tap (no engine need be
// current): `context` is a widget of the calling screen, which names the
// engine and the navigator. Each yields the value it is closed with, invalid
// when dismissed (a tap outside, the close button, or its navigator going).
// Object names: the bottom sheet "walletSheet" with its title "sheet.title"
// and close "sheet.close"; the screenshot warning "screenshotWarning.text"
// and "screenshotWarning.ok"; the copy-risk sheet "copyAlert.ack",
// "copyAlert.cancel", "copyAlert.copy"; the two-button alert
// "alert2.first", "alert2.second"; the loading dialog "wallet.loading".
#include "biometrics/BiometricUtil.h"
#include "kit/BaseUIUtils.h"
#include "kit/Palette.h"

#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <optional>

class QHBoxLayout;
class QWidget;

// The row of "取消" and "确认" under a sheet's content: "取消" closes the
// sheet holding `body` with false, "确认" with true. The buttons are named
// `cancelName` and `confirmName`.
QHBoxLayout* cancelConfirmRow(QWidget* context, QWidget* body, const QString& cancelName, const QString& confirmName);
// The bottom sheet with a centred title and a round close button; the
// content may close it with a value (kit::CustomPop::pop(content, value)).
QCoro::Task<QVariant> showBottomDialog(
    QWidget* context, QWidget* content, QString title, QColor color = palette::white);
// The "安全提醒" sheet about screenshots of the mnemonic (or the private key).
QCoro::Task<void> showScreenShotWarningDialog(QWidget* context, bool isPrivateKey = false);
// The "注意" sheet before copying a private key: "复制" is enabled only once
// the risks are acknowledged; it copies as a secret (cleared after a while)
// and closes with true; "取消" closes with false.
QCoro::Task<QVariant> showCopyAlert(QWidget* context, QString text);
// A non-dismissable loading dialog on the nearest navigator; returns at once.
// The caller closes it with closeLoadingDialog after its work.
QPointer<QWidget> showLoadingDialog(QWidget* context);
void closeLoadingDialog(const QPointer<QWidget>& dialog);

struct DialogUtil {
    // true for the first button, invalid for the second or a dismissal.
    static QCoro::Task<QVariant> showAlertWith2Button(
        QWidget* context, QString first, QString second, QString description, QString title);
    static QCoro::Task<QVariant> showAlertWithColorfulBg(
        QWidget* context, QString buttonText, QString title, QString des = {});
};

// The device's biometric kind when it has one and the check passed, else none.
QCoro::Task<std::optional<kit::BiometricsType>> startBiometric(QWidget* context);
// Whether the phone has a biometric to check (false for one that cannot answer).
QCoro::Task<bool> deviceHasBiometric(QWidget* context);

// The kit's app bar on a transparent background, its title translated.
QWidget* defaultAppBar(QWidget* page, const QString& title = {}, QWidget* titleWidget = nullptr,
    QList<QWidget*> actions = {}, QWidget* leading = nullptr, std::function<void()> leadingAction = {});
