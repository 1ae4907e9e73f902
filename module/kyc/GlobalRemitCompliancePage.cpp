#include "kyc/GlobalRemitCompliancePage.h"

#include "finance/FinanceAmount.h"
#include "finance/FinanceCalls.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "kit/Toast.h"
#include "kyc/GlobalRemitRecords.h"
#include "kyc/RemitAppBar.h"
#include "os/JsonRead.h"
#include "os/Log.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kyc {

GlobalRemitCompliancePage::GlobalRemitCompliancePage(QString orderNo, QString language, QWidget* parent)
    : QWidget(parent)
    , orderNo_(std::move(orderNo))
    , language_(std::move(language))
    , kinds_(RemitRecordText::documentKinds())
{
    QLabel* title = nullptr;
    QVBoxLayout* column = remitPageFrame(this, QStringLiteral("GlobalRemitCompliancePage"),
        palette::css(palette::finance::panel), QStringLiteral("remitDocs"), &title);
    title->setText(text("documentsTitle"));

    auto* content = new QWidget;
    auto* c = new QVBoxLayout(content);
    c->setContentsMargins(16, 8, 16, 16);
    c->setSpacing(12);
    auto* intro = finance::textLabel(text("documentsIntro"), finance::look::kText, 13, 400, content);
    intro->setWordWrap(true);
    c->addWidget(intro);
    for (const QJsonObject& kind : kinds_) {
        const QString id = kind.value(QStringLiteral("id")).toString();
        Card card;
        card.frame = new QFrame(content);
        card.frame->setObjectName(QStringLiteral("remitDocs.card.") + id);
        auto* row = new QHBoxLayout(card.frame);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        card.tile = new QPushButton(card.frame);
        card.tile->setObjectName(QStringLiteral("remitDocs.tile.") + id);
        card.tile->setFixedSize(80, 80);
        card.remove = new QPushButton(QStringLiteral("✕"), card.tile);
        card.remove->setObjectName(QStringLiteral("remitDocs.remove.") + id);
        card.remove->setFixedSize(20, 20);
        card.remove->move(58, 2);
        card.spinner = new finance::Spinner(22, finance::look::kLightBlue, card.tile);
        card.spinner->move(29, 29);
        card.remove->setStyleSheet(
            palette::sheet(QStringLiteral("QPushButton { background: @finance.grey; color: @white; border: none; "
                                          "border-radius: 10px; font-size: 11px; }")));
        row->addWidget(card.tile, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        auto* name = finance::textLabel(RemitRecordText::documentText(kind, QStringLiteral("title"), language_),
            finance::look::kNearBlack, 15, 600, card.frame);
        auto* desc = finance::textLabel(RemitRecordText::documentText(kind, QStringLiteral("desc"), language_),
            finance::look::kGrey, 12, 400, card.frame);
        name->setWordWrap(true);
        desc->setWordWrap(true);
        texts->addWidget(name);
        texts->addWidget(desc);
        texts->addStretch(1);
        row->addLayout(texts, 1);
        c->addWidget(card.frame);
        connect(card.tile, &QPushButton::clicked, this, [this, id] {
            if (!uploads_.isUploading(id))
                pickAndUploadFile(id);
        });
        connect(card.remove, &QPushButton::clicked, this, [this, id] {
            uploads_.removeFile(id);
            render();
        });
        cards_.insert(id, card);
    }
    c->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 24);
    submit_ = new QPushButton(this);
    submit_->setObjectName(QStringLiteral("remitDocs.submit"));
    submit_->setFixedHeight(50);
    auto* inside = new QHBoxLayout(submit_);
    submitSpinner_ = new finance::Spinner(20, palette::blue53, submit_);
    inside->addWidget(submitSpinner_, 0, Qt::AlignCenter);
    bottom->addWidget(submit_);
    column->addLayout(bottom);
    connect(submit_, &QPushButton::clicked, this, [this] { submitDocuments(); });
    render();
}

QString GlobalRemitCompliancePage::text(const char* key, const QString& value) const
{
    return RemitRecordText::get(language_, QLatin1String(key), value);
}

void GlobalRemitCompliancePage::render()
{
    for (auto it = cards_.cbegin(); it != cards_.cend(); ++it) {
        const bool has = uploads_.hasFile(it.key());
        const bool busy = uploads_.isUploading(it.key());
        it->frame->setStyleSheet(palette::sheet(
            QStringLiteral("#remitDocs\\.card\\.%1 { background: @white; border: 1px solid %2; border-radius: 12px; }"))
                .arg(it.key(), has ? palette::css(palette::finance::green) : palette::css(palette::coolGrey91)));
        // text-check: allow (a symbol on the tile, the same in every language)
        it->tile->setText(busy ? QString() : has ? QStringLiteral("✓") : QStringLiteral("＋"));
        it->spinner->setVisible(busy);
        it->tile->setStyleSheet(QStringLiteral(
            "QPushButton { background: %1; color: %2; border: 1px dashed %3; border-radius: 10px; font-size: 28px; }")
                .arg(has ? palette::css(palette::emerald96) : palette::css(palette::coolGrey98),
                    has        ? palette::css(palette::finance::green)
                        : busy ? palette::css(palette::finance::grey)
                               : palette::css(palette::blue53),
                    has ? palette::css(palette::finance::green) : palette::css(palette::finance::disabled)));
        it->remove->setVisible(has && !busy);
    }
    // Not while a document uploads: it would be sent without it.
    const bool any = uploads_.anyFile();
    submit_->setEnabled(!isSubmitting_ && any && !uploads_.anyUploading());
    submit_->setText(isSubmitting_ ? QString() : text("submit"));
    submitSpinner_->setVisible(isSubmitting_);
    submit_->setStyleSheet(
        palette::sheet(QStringLiteral("QPushButton { background: @white; border: 1px solid %1; color: %2; "
                                      "border-radius: 12px; font-size: 16px; font-weight: 600; }"))
            .arg(any ? palette::css(palette::blue53) : palette::css(palette::coolGrey84),
                any ? palette::css(palette::blue53) : palette::css(palette::slate65)));
}

QCoro::Task<QString> GlobalRemitCompliancePage::chooseSource()
{
    shell::Navigator* navigator = kit::CustomPop::rootNavigator(this);
    if (!navigator)
        co_return QString();
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("remitDocs.sourceSheet"));
    sheet->setAttribute(Qt::WA_StyledBackground);
    sheet->setStyleSheet(
        palette::sheet(QStringLiteral("#remitDocs\\.sourceSheet { background: @white; border-top-left-radius: 16px; "
                                      "border-top-right-radius: 16px; }")));
    auto* c = new QVBoxLayout(sheet);
    c->setContentsMargins(16, 16, 16, 24);
    for (auto [name, label, value] : { std::tuple { "remitDocs.camera", "takePhoto", "camera" },
             std::tuple { "remitDocs.gallery", "chooseGallery", "gallery" } }) {
        auto* entry = new QPushButton(
            (value == QLatin1String("camera") ? QStringLiteral("📷  ") : QStringLiteral("🖼  ")) + text(label), sheet);
        entry->setObjectName(QLatin1String(name));
        entry->setFixedHeight(48);
        entry->setStyleSheet(palette::sheet(QStringLiteral(
            "QPushButton { border: none; text-align: left; font-size: 16px; color: @finance.nearBlack; }")));
        c->addWidget(entry);
        const QString choice = QLatin1String(value);
        connect(entry, &QPushButton::clicked, sheet, [sheet, choice] { kit::CustomPop::pop(sheet, choice); });
    }
    const QVariant answer = co_await kit::presentOverlay(navigator, sheet, true, 0);
    co_return answer.typeId() == QMetaType::QString ? answer.toString() : QString();
}

QCoro::Task<void> GlobalRemitCompliancePage::pickAndUploadFile(QString id)
{
    QPointer<GlobalRemitCompliancePage> self(this);
    const QString source = co_await chooseSource();
    if (!self || source.isEmpty())
        co_return;
    uploads_.setUploading(id, true);
    render();
    const veneer::MethodResponse picked = co_await finance::callFinanceHost(
        engine_, QStringLiteral("pickImage"), QVariantMap { { QStringLiteral("source"), source } });
    if (!self)
        co_return;
    // Several paths: the document takes one file, the first.
    const QVariantList paths
        = picked.value.typeId() == QMetaType::QVariantList ? picked.value.toList() : QVariantList();
    const QVariant chosen = paths.isEmpty() ? picked.value : paths.first();
    if (!picked.isSuccess() || !(chosen.isNull() || chosen.typeId() == QMetaType::QString)) {
        Log::warn(QStringLiteral("选择图片失败: ")
            + (picked.isSuccess() ? QStringLiteral("not a path") : picked.code + QStringLiteral(" ") + picked.message));
        // The host fails the call when the user cancels: that is no failure to tell.
        // text-check: allow (the host's own message of a cancelled pick, matched by value)
        if (picked.isSuccess() || picked.message != QStringLiteral("用户取消选择图片"))
            kit::showToast(this, text("pickerFailed"));
        uploads_.setUploading(id, false);
        render();
        co_return;
    }
    const QString path = chosen.toString();
    if (path.isEmpty()) {
        uploads_.setUploading(id, false);
        render();
        co_return;
    }
    const auto [uploaded, result] = co_await upload(path);
    if (!self)
        co_return;
    uploads_.setUploading(id, false);
    if (uploaded)
        uploads_.setFile(id, result);
    else
        kit::showToast(this, text("uploadFailed") + QStringLiteral(": ") + result);
    render();
}

QCoro::Task<std::pair<bool, QString>> GlobalRemitCompliancePage::upload(QString path)
{
    if (const auto problem = ComplianceUploads::checkFile(path)) {
        switch (*problem) {
        case ComplianceUploads::FileProblem::TooLarge:
            co_return std::pair { false,
                text("fileTooLarge", QString::number(ComplianceUploads::maxBytes() / (1024 * 1024))) };
        case ComplianceUploads::FileProblem::WrongType:
            co_return std::pair { false, text("fileWrongType") };
        case ComplianceUploads::FileProblem::Unreadable:
            co_return std::pair { false, QStringLiteral("cannot read the file to upload") };
        }
    }
    const shellapi::ApiReply reply = co_await finance::financeCall(
        engine_, [path](shellapi::TolvanaApiService& api) { return api.uploadGlobalTransferFile(path); });
    if (!reply.ok)
        co_return std::pair { false, reply.error };
    const QJsonValue data = reply.body.value(QStringLiteral("data"));
    if (finance::isSuccess(reply.body) && !data.isUndefined() && !data.isNull()) {
        QJsonValue reference = data.toObject().value(QStringLiteral("id"));
        if (reference.isUndefined() || reference.isNull())
            reference = data.toObject().value(QStringLiteral("file_id"));
        const bool absent = reference.isUndefined() || reference.isNull();
        co_return std::pair { true,
            absent ? QString()
                   : JsonRead::text(reference, JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
                         .value_or(QStringLiteral("0")) };
    }
    const QJsonValue msg = reply.body.value(QStringLiteral("msg"));
    co_return std::pair { false,
        QStringLiteral("Exception: ") + (msg.isString() ? msg.toString() : QStringLiteral("Upload failed")) };
}

QCoro::Task<void> GlobalRemitCompliancePage::submitDocuments()
{
    if (uploads_.anyUploading())
        co_return;
    QList<shellapi::TolvanaApiService::RfiInfo> infos;
    for (const auto& [id, reference] : uploads_.answers())
        infos.append({ id, reference });
    if (infos.isEmpty()) {
        kit::showToast(this, text("uploadAtLeastOne"));
        co_return;
    }
    QPointer<GlobalRemitCompliancePage> self(this);
    isSubmitting_ = true;
    render();
    const QString orderNo = orderNo_;
    const shellapi::ApiReply reply = co_await finance::financeCall(engine_,
        [orderNo, infos](shellapi::TolvanaApiService& api) { return api.submitComplianceRfi(orderNo, infos); });
    if (!self)
        co_return;
    if (reply.ok && finance::isSuccess(reply.body)) {
        kit::showToast(this, text("submitted"), kit::ToastKind::success);
        kit::CustomPop::pop(this, true);
        co_return;
    }
    const QJsonValue msg = reply.body.value(QStringLiteral("msg"));
    const QString why = reply.ok
        ? QStringLiteral("Exception: ") + (msg.isString() ? msg.toString() : QStringLiteral("Submit failed"))
        : reply.error;
    kit::showToast(this, text("submitFailed") + QStringLiteral(": ") + why);
    isSubmitting_ = false;
    render();
}

} // namespace kyc
