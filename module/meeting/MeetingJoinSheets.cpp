#include "meeting/MeetingJoinSheets.h"

#include "finance/FinanceText.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "kit/Toast.h"
#include "meeting/MeetingJoin.h"
#include "shell/AppStrings.h"
#include "shell/RootApp.h"
#include "shell/ShellContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace meeting {
namespace {

using finance::textLabel;

const QColor kText { palette::blue11 };
const QColor kGrey { palette::slate46 };
const QColor kBlue { palette::blue53 };
const QColor kGreen { palette::finance::green };

QString fieldStyle()
{
    return palette::sheet(QStringLiteral("QLineEdit { border: 1px solid @coolGrey91; border-radius: 10px;"
                                         " padding: 0 12px; font-size: 15px; background: @white; color: @blue11; }"
                                         "QLineEdit:focus { border-color: @blue53; }"));
}

// One switch row of the media sheet: icon, title, state text and a switch,
// tinted with its accent while on.
class MediaToggle : public TapArea {
public:
    MediaToggle(const QString& name, const QString& title, QString onIcon, QString offIcon, QColor accent,
        std::function<QString(bool)> stateText, QWidget* parent)
        : TapArea(name, {}, parent)
        , onIcon_(std::move(onIcon))
        , offIcon_(std::move(offIcon))
        , accent_(std::move(accent))
        , stateText_(std::move(stateText))
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 10, 14, 10);
        icon_ = textLabel({}, accent_, 20, 400, this);
        row->addWidget(icon_);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(textLabel(title, kText, 15, 600, this));
        state_ = textLabel({}, kGrey, 12, 400, this);
        state_->setObjectName(name + QStringLiteral(".state"));
        texts->addWidget(state_);
        row->addLayout(texts, 1);
        switch_ = new MeetingSwitch(name + QStringLiteral(".switch"), accent_, this);
        row->addWidget(switch_);
        connect(switch_, &QAbstractButton::toggled, this, [this] { redraw(); });
        redraw();
    }
    bool isOn() const { return switch_->isChecked(); }

private:
    void redraw()
    {
        const bool on = isOn();
        const QColor tint = on ? accent_ : kGrey;
        icon_->setText(on ? onIcon_ : offIcon_);
        finance::styleLabel(icon_, tint, 20);
        state_->setText(stateText_(on));
        finance::styleLabel(state_, tint, 12);
        QColor fill = tint;
        fill.setAlpha(on ? 20 : 12);
        QColor border = tint;
        border.setAlpha(on ? 255 : 60);
        setLook(border, fill);
    }

    QString onIcon_, offIcon_;
    QColor accent_;
    std::function<QString(bool)> stateText_;
    QLabel* icon_;
    QLabel* state_;
    MeetingSwitch* switch_;
};

QVBoxLayout* sheetColumn(MeetingPanel* panel, QWidget* context)
{
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 8, 20, 20 + shell::RootApp::bottomInset(context));
    column->setSpacing(12);
    column->addWidget(dragHandle(panel), 0, Qt::AlignHCenter);
    return column;
}

} // namespace

MeetingPanel::MeetingPanel(bool sheet, const QWidget* context)
    : sheet_(sheet)
{
    shell::EngineRef::of(context).attach(this);
}

void MeetingPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, sheet_ ? 24 : 0), 20, 20);
    painter.fillPath(path, QColor(palette::white));
}

MeetingSwitch::MeetingSwitch(const QString& name, const QColor& accent, QWidget* parent)
    : QAbstractButton(parent)
    , accent_(accent)
{
    setObjectName(name);
    setCheckable(true);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void MeetingSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? accent_ : QColor(palette::coolGrey84));
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.setBrush(QColor(palette::white));
    const qreal knob = height() - 6;
    painter.drawEllipse(QRectF(isChecked() ? width() - knob - 3 : 3, 3, knob, knob));
}

TapArea::TapArea(const QString& name, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , onTap_(std::move(onTap))
{
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
}

void TapArea::setLook(const QColor& border, const QColor& fill, int borderWidth)
{
    border_ = border;
    fill_ = fill;
    borderWidth_ = borderWidth;
    update();
}

void TapArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (onTap_ && rect().contains(event->position().toPoint()))
        onTap_();
    QWidget::mouseReleaseEvent(event);
}

void TapArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(border_.isValid() ? QPen(border_, borderWidth_) : Qt::NoPen);
    painter.setBrush(fill_.isValid() ? QBrush(fill_) : Qt::NoBrush);
    const qreal inset = borderWidth_ / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12, 12);
}

QWidget* dragHandle(QWidget* parent)
{
    auto* handle = new QWidget(parent);
    handle->setFixedSize(40, 4);
    handle->setAttribute(Qt::WA_StyledBackground);
    handle->setStyleSheet(palette::sheet(QStringLiteral("background: @coolGrey84; border-radius: 2px;")));
    return handle;
}

QWidget* inputField(const QString& label, const QString& hint, const QString& name, QLineEdit** field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(textLabel(label, kText, 14, 600, box));
    auto* edit = new QLineEdit(box);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setMinimumHeight(44);
    edit->setStyleSheet(fieldStyle());
    column->addWidget(edit);
    *field = edit;
    return box;
}

QPushButton* wideButton(const QString& text, const QString& name, const QColor& fill, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setMinimumHeight(48);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                                         " font-size: 16px; font-weight: 600; }")
            .arg(finance::rgba(fill), finance::rgba(QColor(palette::white))));
    return button;
}

QCoro::Task<QVariant> showJoinMeetingSheet(QWidget* context)
{
    const shell::AppStrings s = shell::S(context);
    auto* sheet = new MeetingPanel(true, context);
    sheet->setObjectName(QStringLiteral("joinSheet"));
    QVBoxLayout* column = sheetColumn(sheet, context);
    column->addWidget(textLabel(s.joinMeeting(), kText, 18, 700, sheet));
    column->addWidget(textLabel(s.joinMeetingDesc(), kGrey, 13, 400, sheet));
    QLineEdit* field = nullptr;
    column->addWidget(inputField(s.meetingId(), s.meetingIdHint(), QStringLiteral("joinSheet.id"), &field, sheet));
    QPushButton* join = wideButton(s.join(), QStringLiteral("joinSheet.join"), kBlue, sheet);
    column->addWidget(join);
    QObject::connect(join, &QPushButton::clicked, sheet, [sheet, field] {
        const QString id = MeetingJoin::normalizeMeetingInput(field->text());
        if (id.isEmpty()) {
            kit::showToast(sheet, shell::S(sheet).pleaseEnterMeetingId());
            return;
        }
        kit::CustomPop::pop(sheet, id);
    });
    co_return co_await kit::presentOverlay(kit::CustomPop::rootNavigator(context), sheet, true, 0);
}

QCoro::Task<QVariant> showPasswordDialog(QWidget* context, PasswordCheck check)
{
    const shell::AppStrings s = shell::S(context);
    auto* dialog = new MeetingPanel(false, context);
    dialog->setObjectName(QStringLiteral("passwordDialog"));
    dialog->setFixedWidth(310);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(14);
    QLabel* title = textLabel(s.enterMeetingPassword(), kText, 17, 700, dialog);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("passwordDialog.field"));
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(s.enterPassword());
    field->setMinimumHeight(40);
    field->setStyleSheet(fieldStyle());
    column->addWidget(field);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(s.cancel(), dialog);
    cancel->setObjectName(QStringLiteral("passwordDialog.cancel"));
    auto* confirm = new QPushButton(s.confirm(), dialog);
    confirm->setObjectName(QStringLiteral("passwordDialog.confirm"));
    for (QPushButton* b : { cancel, confirm }) {
        b->setFlat(true);
        b->setMinimumHeight(40);
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; font-size: 16px; color: %1; }")
                .arg(finance::rgba(b == confirm ? kBlue : kGrey)));
        buttons->addWidget(b, 1);
    }
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { kit::CustomPop::pop(dialog); });
    // The server decides; while its answer is out the button waits.
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, field, confirm, check]() -> void {
        confirm->setEnabled(false);
        [](QPointer<MeetingPanel> panel, QPointer<QLineEdit> input, QPointer<QPushButton> button,
            PasswordCheck ask) -> QCoro::Task<void> {
            const QString typed = input->text();
            const auto verdict = co_await ask(typed);
            if (!panel || !input || !button)
                co_return;
            button->setEnabled(true);
            using Check = voiceroom::MeetingApiService::PasswordCheck;
            if (verdict == Check::accepted) {
                kit::CustomPop::pop(panel, typed);
                co_return;
            }
            const shell::AppStrings texts = shell::S(panel);
            kit::showToast(
                panel, verdict == Check::refused ? texts.wrongPassword() : texts.networkError(), kit::ToastKind::error);
        }(dialog, field, confirm, check);
    });
    co_return co_await kit::presentOverlay(kit::CustomPop::rootNavigator(context), dialog, false, 0);
}

QCoro::Task<QVariant> showMediaSettingsSheet(QWidget* context, QString meetingName)
{
    const shell::AppStrings s = shell::S(context);
    auto* sheet = new MeetingPanel(true, context);
    sheet->setObjectName(QStringLiteral("mediaSheet"));
    QVBoxLayout* column = sheetColumn(sheet, context);
    column->addWidget(textLabel(s.preJoinTitle(), kText, 18, 700, sheet));
    QLabel* name = textLabel(meetingName.isEmpty() ? s.unnamed() : meetingName, kGrey, 14, 400, sheet);
    name->setObjectName(QStringLiteral("mediaSheet.name"));
    column->addWidget(name);
    auto* camera = new MediaToggle(
        QStringLiteral("mediaSheet.camera"), s.camera(), QStringLiteral("📹"), QStringLiteral("🚫"), kBlue,
        [sheet](bool on) {
            return shell::S(sheet).text(on ? QStringLiteral("meeting.cameraOn") : QStringLiteral("meeting.cameraOff"));
        },
        sheet);
    auto* microphone = new MediaToggle(
        QStringLiteral("mediaSheet.microphone"), s.microphone(), QStringLiteral("🎤"), QStringLiteral("🔇"), kGreen,
        [sheet](bool on) { return on ? shell::S(sheet).deviceOn() : shell::S(sheet).deviceOff(); }, sheet);
    column->addWidget(camera);
    column->addWidget(microphone);
    QPushButton* join
        = wideButton(QStringLiteral("📹  ") + s.joinMeeting(), QStringLiteral("mediaSheet.join"), kBlue, sheet);
    column->addWidget(join);
    QObject::connect(join, &QPushButton::clicked, sheet, [sheet, camera, microphone] {
        kit::CustomPop::pop(sheet,
            QVariantMap {
                { QStringLiteral("camera"), camera->isOn() }, { QStringLiteral("microphone"), microphone->isOn() } });
    });
    co_return co_await kit::presentOverlay(kit::CustomPop::rootNavigator(context), sheet, true, 0);
}

} // namespace meeting
