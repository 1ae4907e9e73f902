#include "meeting/MeetingJoinDialogs.h"

#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "meeting/MeetingDetailParts.h"
#include "shell/AppStrings.h"
#include "shell/ShellContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace meeting {

using namespace detailparts;

namespace {

QWidget* panel(const QString& name, bool sheet)
{
    auto* box = new QWidget;
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(palette::sheet(sheet ? QStringLiteral("#%1 { background: @white; border-top-left-radius: 16px; "
                                                             "border-top-right-radius: 16px; }")
                                            : QStringLiteral("#%1 { background: @white; border-radius: 16px; }"))
            .arg(name));
    if (!sheet)
        box->setFixedWidth(320);
    return box;
}

// Checks the typed password with the server; closes the dialog with it when accepted.
QCoro::Task<void> confirmPassword(QPointer<QWidget> dialog, QPointer<QLineEdit> field, QPointer<QPushButton> confirm,
    MeetingJoinDialogs::PasswordVerifier check, QString wrongText, QString failedText)
{
    if (!dialog || !field)
        co_return;
    const QString typed = field->text();
    confirm->setEnabled(false);
    using Check = voiceroom::MeetingApiService::PasswordCheck;
    const Check answer = co_await check(typed);
    if (!dialog || !field || !confirm)
        co_return;
    confirm->setEnabled(true);
    if (answer == Check::accepted) {
        kit::CustomPop::pop(dialog, typed);
        co_return;
    }
    kit::showToast(dialog, answer == Check::refused ? wrongText : failedText);
}

struct MediaRow {
    QPushButton* row = nullptr;
    QLabel* icon = nullptr;
    QLabel* state = nullptr;
};

} // namespace

QCoro::Task<std::optional<QString>> MeetingJoinDialogs::askPassword(QWidget* page, PasswordVerifier check)
{
    const shell::AppStrings s = shell::S(page);
    QWidget* dialog = panel(QStringLiteral("joinPassword"), false);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(14);
    QLabel* title = textLabel(QStringLiteral("joinPassword.title"), 17, 600, palette::text, dialog);
    title->setText(s.enterMeetingPassword());
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("joinPassword.field"));
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(s.enterPassword());
    field->setFixedHeight(44);
    field->setStyleSheet(palette::sheet(QStringLiteral(
        "QLineEdit { background: @inputFill; color: @text; border: none; border-radius: 10px; padding: 0 12px; }")));
    column->addWidget(field);
    auto* buttons = new QHBoxLayout;
    QPushButton* cancel = actionButton(QStringLiteral("joinPassword.cancel"), ButtonLook::outlined, dialog);
    cancel->setText(s.cancel());
    QPushButton* confirm = actionButton(QStringLiteral("joinPassword.confirm"), ButtonLook::red, dialog);
    confirm->setText(s.confirm());
    confirm->setStyleSheet(toneSheet(JoinTone::blue));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { kit::CustomPop::pop(dialog); });
    const QString wrong = s.wrongPassword();
    const QString failed = s.networkError();
    auto onConfirm = [dialog, field, confirm, check, wrong, failed] {
        confirmPassword(QPointer<QWidget>(dialog), QPointer<QLineEdit>(field), QPointer<QPushButton>(confirm), check,
            wrong, failed);
    };
    QObject::connect(confirm, &QPushButton::clicked, dialog, onConfirm);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, onConfirm);
    shell::EngineRef::of(page).attach(dialog);
    const QVariant result = co_await kit::presentOverlay(kit::CustomPop::rootNavigator(page), dialog, false, 0);
    if (result.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return result.toString();
}

QCoro::Task<std::optional<MediaChoice>> MeetingJoinDialogs::askMedia(QWidget* page, QString meetingName)
{
    const shell::AppStrings s = shell::S(page);
    QWidget* sheet = panel(QStringLiteral("joinMedia"), true);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 10, 20, 28);
    column->setSpacing(12);
    auto* handle = new QWidget(sheet);
    handle->setFixedSize(40, 4);
    handle->setAttribute(Qt::WA_StyledBackground);
    handle->setStyleSheet(palette::sheet(QStringLiteral("background: @grey80; border-radius: 2px;")));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    QLabel* title = textLabel(QStringLiteral("joinMedia.title"), 18, 700, palette::text, sheet);
    title->setText(s.preJoinTitle());
    column->addWidget(title);
    QLabel* name = textLabel(QStringLiteral("joinMedia.name"), 14, 400, palette::grey40, sheet);
    name->setText(meetingName);
    column->addWidget(name);

    auto choice = std::make_shared<MediaChoice>();
    const QString on = s.deviceOn();
    const QString off = s.deviceOff();
    auto makeRow = [&](const QString& key, const QString& label, const QColor& accent) {
        MediaRow r;
        r.row = new QPushButton(sheet);
        r.row->setObjectName(key);
        r.row->setCheckable(true);
        r.row->setFixedHeight(60);
        r.row->setStyleSheet(palette::sheet(
            QStringLiteral("QPushButton { background: @coolGrey97; border: 1px solid @grey88; border-radius: 12px; }"
                           "QPushButton:checked { background: @blue95; border-color: %1; }")
                .arg(kit::css(accent))));
        auto* layout = new QHBoxLayout(r.row);
        layout->setContentsMargins(14, 8, 14, 8);
        r.icon = textLabel(key + QStringLiteral("Icon"), 18, 400, accent, r.row);
        QLabel* text = textLabel(key + QStringLiteral("Title"), 15, 600, palette::text, r.row);
        text->setText(label);
        r.state = textLabel(key + QStringLiteral("State"), 13, 400, palette::grey60, r.row);
        r.state->setText(off);
        layout->addWidget(r.icon);
        layout->addWidget(text, 1);
        layout->addWidget(r.state);
        for (QLabel* l : r.row->findChildren<QLabel*>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(r.row);
        return r;
    };
    const MediaRow camera = makeRow(QStringLiteral("joinMedia.camera"), s.camera(), palette::accent);
    const MediaRow microphone
        = makeRow(QStringLiteral("joinMedia.microphone"), s.microphone(), palette::finance::green);
    camera.icon->setText(QStringLiteral("⊘"));
    microphone.icon->setText(QStringLiteral("⊘"));
    QObject::connect(camera.row, &QPushButton::toggled, sheet, [camera, choice, on, off](bool checked) {
        choice->camera = checked;
        camera.state->setText(checked ? on : off);
        camera.icon->setText(checked ? QStringLiteral("📷") : QStringLiteral("⊘"));
    });
    QObject::connect(microphone.row, &QPushButton::toggled, sheet, [microphone, choice, on, off](bool checked) {
        choice->microphone = checked;
        microphone.state->setText(checked ? on : off);
        microphone.icon->setText(checked ? QStringLiteral("🎙") : QStringLiteral("⊘"));
    });
    QPushButton* join = actionButton(QStringLiteral("joinMedia.join"), ButtonLook::red, sheet);
    join->setText(QStringLiteral("▶ ") + s.joinMeeting());
    join->setStyleSheet(toneSheet(JoinTone::blue));
    QObject::connect(join, &QPushButton::clicked, sheet, [sheet] { kit::CustomPop::pop(sheet, true); });
    column->addWidget(join);
    shell::EngineRef::of(page).attach(sheet);
    const QVariant result = co_await kit::presentOverlay(kit::CustomPop::rootNavigator(page), sheet, true, 0);
    if (!result.toBool())
        co_return std::nullopt;
    co_return *choice;
}

} // namespace meeting
