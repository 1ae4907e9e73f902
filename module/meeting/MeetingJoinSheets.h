#pragma once
// The join's sheets and dialog, each opened over the root navigator of the
// page's engine and yielding what it closed with:
//  - the join sheet: the typed meeting id, normalised (invalid when closed);
//  - the password dialog: the password the meeting server accepted (invalid
//    when cancelled); a refused one keeps the dialog open with "Wrong password";
//  - the media settings sheet: {"camera", "microphone"} (invalid when closed),
//    both off each time it opens.
// Widgets are named "joinSheet.*", "passwordDialog.*" and "mediaSheet.*".
#include "meeting/api/MeetingApiService.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QVariant>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace meeting {

// A white panel with rounded top corners (a sheet) or all round (a dialog),
// in the engine of the page that opens it (so its texts follow the page's
// language when it is made from a tap).
class MeetingPanel : public QWidget {
public:
    MeetingPanel(bool sheet, const QWidget* context);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool sheet_;
};

// An on/off switch drawn as a pill with a knob, tinted with its accent when on.
class MeetingSwitch : public QAbstractButton {
public:
    MeetingSwitch(const QString& name, const QColor& accent, QWidget* parent);
    QSize sizeHint() const override { return { 50, 30 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor accent_;
};

// A box that sizes to its layout and reports a tap (press and release inside).
class TapArea : public QWidget {
public:
    TapArea(const QString& name, std::function<void()> onTap, QWidget* parent);
    // Its rounded border and fill; an invalid fill draws none.
    void setLook(const QColor& border, const QColor& fill, int borderWidth = 1);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> onTap_;
    QColor border_;
    QColor fill_;
    int borderWidth_ = 1;
};

// The small grey bar at the top of a sheet.
QWidget* dragHandle(QWidget* parent);
// A label above a single-line outlined field, as every meeting sheet shows it.
QWidget* inputField(const QString& label, const QString& hint, const QString& name, QLineEdit** field, QWidget* parent);
// A full-width filled button.
QPushButton* wideButton(const QString& text, const QString& name, const QColor& fill, QWidget* parent);

QCoro::Task<QVariant> showJoinMeetingSheet(QWidget* context);

using PasswordCheck = std::function<QCoro::Task<voiceroom::MeetingApiService::PasswordCheck>(QString)>;
QCoro::Task<QVariant> showPasswordDialog(QWidget* context, PasswordCheck check);

QCoro::Task<QVariant> showMediaSettingsSheet(QWidget* context, QString meetingName);

} // namespace meeting
