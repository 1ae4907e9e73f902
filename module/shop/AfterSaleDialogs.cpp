#include "AfterSaleDialogs.h"

#include "OrderStates.h"
#include "ShopLook.h"
#include "ShopPicture.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

namespace shop {
namespace {

QString outlinedButton()
{
    return palette::sheet(
        QStringLiteral("QPushButton { color: @shop.accent; border: 1px solid @shop.accent; border-radius: "
                       "14px; padding: 4px 12px; background: @white; }"
                       "QPushButton:disabled { color: @grey67; border-color: @grey80; }"));
}
QString filledButton()
{
    return palette::sheet(
        QStringLiteral("QPushButton { color: @white; background: @shop.accent; border: none; border-radius: "
                       "18px; padding: 8px 18px; font-size: 15px; }"));
}
QString plainButton()
{
    return palette::sheet(
        QStringLiteral("QPushButton { color: @grey40; background: @grey95; border: none; border-radius: "
                       "18px; padding: 8px 18px; font-size: 15px; }"));
}

shell::Navigator* navigatorOf(QWidget* context)
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(context);
    return navigator ? navigator : kit::CustomPop::rootNavigator(context);
}

QWidget* dialogBox(const QString& name, int minHeight = 0)
{
    auto* box = new QWidget;
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(
        palette::sheet(QStringLiteral("QWidget#%1 { background: @white; border-radius: 14px; }")).arg(name));
    if (minHeight > 0)
        box->setMinimumHeight(minHeight);
    return box;
}

QLineEdit* field(const QString& name, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setStyleSheet(palette::sheet(QStringLiteral(
        "QLineEdit { border: 1px solid @grey87; border-radius: 8px; padding: 6px 8px; font-size: 14px; }")));
    return edit;
}

// The application form: its widgets redraw from the form's state.
class RefundFormView : public QWidget {
public:
    RefundFormView(AfterSaleDialogs::Pick pick, AfterSaleDialogs::Upload upload, std::optional<QJsonObject> unsent)
        : pick_(std::move(pick))
        , upload_(std::move(upload))
        , alive_(std::make_shared<bool>(true))
    {
        setObjectName(QStringLiteral("refundForm"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(
            palette::sheet(QStringLiteral("QWidget#refundForm { background: @white; border-radius: 14px; }")));
        setMinimumHeight(540); // 64% of the screen
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(16, 16, 16, 12);
        outer->addWidget(look::label(QStringLiteral("refundForm.title"),
            shell::S().text(QStringLiteral("shop.afterSale.apply")), look::kText, 17, this, 700));
        outer->addWidget(look::label(QStringLiteral("refundForm.subtitle"),
            shell::S().text(QStringLiteral("shop.afterSale.applyHint")), look::kGrey, 12, this));
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(palette::sheet(QStringLiteral("QScrollArea { background: @white; }")));
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("refundForm.content"));
        content->setAttribute(Qt::WA_StyledBackground);
        content->setStyleSheet(palette::sheet(QStringLiteral("#refundForm\\.content { background: @white; }")));
        column_ = new QVBoxLayout(content);
        column_->setContentsMargins(0, 8, 0, 8);
        column_->setSpacing(10);
        column_->addWidget(look::label(QStringLiteral("refundForm.typeHeading"),
            shell::S().text(QStringLiteral("shop.afterSale.type")), look::kText, 14, content, 600));
        auto* types = new QGridLayout;
        const auto& list = OrderStates::refundTypes();
        for (int i = 0; i < list.size(); ++i) {
            QPushButton* chip
                = look::flatButton(QStringLiteral("refundForm.type%1").arg(list[i].type), list[i].label, {}, content);
            connect(chip, &QPushButton::clicked, this, [this, type = list[i].type] {
                form_.refundType = type;
                form_.formError.reset();
                redraw();
            });
            typeChips_.append({ list[i].type, chip });
            types->addWidget(chip, i / 2, i % 2);
        }
        column_->addLayout(types);
        column_->addWidget(look::label(QStringLiteral("refundForm.reasonLabel"),
            shell::S().text(QStringLiteral("shop.afterSale.reason")), look::kText, 14, content, 600));
        reason_ = new QPlainTextEdit(content);
        reason_->setObjectName(QStringLiteral("refundForm.reason"));
        reason_->setPlaceholderText(shell::S().text(QStringLiteral("shop.afterSale.reasonHint")));
        reason_->setFixedHeight(72);
        reason_->setStyleSheet(palette::sheet(
            QStringLiteral("QPlainTextEdit { border: 1px solid @grey87; border-radius: 8px; font-size: 14px; }")));
        connect(reason_, &QPlainTextEdit::textChanged, this, [this] {
            form_.reason = reason_->toPlainText();
            if (form_.formError) {
                form_.formError.reset();
                redraw();
            }
        });
        column_->addWidget(reason_);
        column_->addWidget(look::label(QStringLiteral("refundForm.imagesLabel"),
            shell::S().text(QStringLiteral("shop.afterSale.proof")), look::kText, 14, content, 600));
        slots_ = new QVBoxLayout;
        column_->addLayout(slots_);
        QPushButton* add = look::flatButton(QStringLiteral("refundForm.addImage"),
            shell::S().text(QStringLiteral("shop.afterSale.addImage")),
            palette::sheet(
                QStringLiteral("color: @shop.accent; border: none; background: transparent; font-size: 14px;")),
            content);
        connect(add, &QPushButton::clicked, this, [this] {
            form_.imageSlots.append(AfterSale::Slot {});
            redraw();
        });
        column_->addWidget(add, 0, Qt::AlignLeft);
        error_ = look::label(QStringLiteral("refundForm.error"), QString(), palette::danger, 12, content);
        error_->setWordWrap(true);
        column_->addWidget(error_);
        column_->addStretch();
        scroll->setWidget(content);
        outer->addWidget(scroll, 1);
        auto* actions = new QHBoxLayout;
        QPushButton* cancel = look::flatButton(QStringLiteral("refundForm.cancel"),
            shell::S().text(QStringLiteral("shop.common.cancel")), plainButton(), this);
        QPushButton* submit = look::flatButton(QStringLiteral("refundForm.submit"),
            shell::S().text(QStringLiteral("shop.afterSale.submitApply")), filledButton(), this);
        connect(cancel, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
        connect(submit, &QPushButton::clicked, this, [this] {
            if (const auto result = form_.submit())
                kit::CustomPop::pop(this, QVariant(result->toVariantMap()));
            else
                redraw();
        });
        actions->addWidget(cancel, 1);
        actions->addWidget(submit, 1);
        outer->addLayout(actions);
        if (unsent) {
            if (const QJsonValue type = unsent->value(QStringLiteral("type")); type.isDouble())
                form_.refundType = type.toInt();
            reason_->setPlainText(unsent->value(QStringLiteral("reason")).toString());
            QList<AfterSale::Slot> pictures;
            for (const QJsonValue& url : unsent->value(QStringLiteral("images")).toArray())
                pictures.append(AfterSale::Slot { url.toString() });
            if (!pictures.isEmpty())
                form_.imageSlots = pictures;
        }
        redraw();
    }
    ~RefundFormView() override { *alive_ = false; }

private:
    void redraw()
    {
        for (const auto& [type, chip] : typeChips_) {
            const bool selected = form_.refundType == type;
            chip->setStyleSheet(selected
                    ? palette::sheet(QStringLiteral("background: @shop.accent; color: @white; border-radius: 14px; "
                                                    "padding: 6px 10px; font-size: 13px;"))
                    : palette::sheet(
                          QStringLiteral("background: @grey95; color: @grey20; border-radius: 14px; padding: 6px 10px; "
                                         "font-size: 13px;")));
        }
        // The tapped button may be among the rows: they go once the tap is over.
        while (QLayoutItem* item = slots_->takeAt(0)) {
            if (QWidget* row = item->widget()) {
                row->hide();
                row->setObjectName(QString());
                for (QWidget* child : row->findChildren<QWidget*>())
                    child->setObjectName(QString());
                row->deleteLater();
            }
            delete item;
        }
        for (int i = 0; i < form_.imageSlots.size(); ++i)
            slots_->addWidget(slotRow(i));
        error_->setText(form_.formError.value_or(QString()));
        error_->setVisible(form_.formError.has_value());
    }

    QWidget* slotRow(int i)
    {
        const AfterSale::Slot slot = form_.imageSlots.at(i);
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* picture = new ShopPicture(72, 72, 6, row);
        picture->setObjectName(QStringLiteral("refundForm.slot%1.picture").arg(i));
        picture->setUrl(slot.url);
        if (!slot.url.isEmpty())
            finance::onTap(picture, [this, url = slot.url] { AfterSaleDialogs::_showImagePreview(this, url); });
        layout->addWidget(picture);
        QPushButton* upload = look::flatButton(QStringLiteral("refundForm.slot%1.upload").arg(i),
            slot.uploading           ? shell::S().text(QStringLiteral("shop.afterSale.uploading"))
                : slot.url.isEmpty() ? shell::S().text(QStringLiteral("shop.afterSale.pickAndUpload"))
                                     : shell::S().text(QStringLiteral("shop.afterSale.reupload")),
            outlinedButton(), row);
        upload->setEnabled(!slot.uploading);
        connect(upload, &QPushButton::clicked, this, [this, i] { uploadInto(i); });
        layout->addWidget(upload);
        layout->addStretch();
        if (form_.imageSlots.size() >= 2) {
            QPushButton* remove = look::flatButton(QStringLiteral("refundForm.slot%1.delete").arg(i),
                QStringLiteral("🗑"), QStringLiteral("border: none; background: transparent; font-size: 18px;"), row);
            remove->setEnabled(!slot.uploading);
            connect(remove, &QPushButton::clicked, this, [this, i] {
                if (i < form_.imageSlots.size() && !form_.imageSlots[i].uploading) {
                    form_.imageSlots.removeAt(i);
                    redraw();
                }
            });
            layout->addWidget(remove);
        }
        return row;
    }

    // Slots are addressed by a number each keeps while the dialog lives, so a
    // slot deleted during an upload leaves the others' results where they belong.
    QCoro::Task<void> uploadInto(int index)
    {
        std::shared_ptr<bool> alive = alive_;
        if (index >= form_.imageSlots.size() || form_.imageSlots[index].uploading)
            co_return;
        form_.formError.reset();
        form_.imageSlots[index].uploading = true;
        redraw();
        QStringList paths;
        try {
            const QStringList picked = co_await pick_();
            paths = picked;
        } catch (const std::exception& error) {
            if (!*alive)
                co_return;
            if (index < form_.imageSlots.size())
                form_.imageSlots[index].uploading = false;
            form_.formError = AfterSale::failureText(
                QString::fromUtf8(error.what()), shell::S().text(QStringLiteral("shop.afterSale.imageUploadFailed")));
            redraw();
            co_return;
        }
        if (!*alive)
            co_return;
        if (paths.isEmpty() || index >= form_.imageSlots.size()) {
            if (index < form_.imageSlots.size())
                form_.imageSlots[index].uploading = false;
            redraw();
            co_return;
        }
        QList<int> slotOf { index };
        for (int i = 1; i < paths.size(); ++i) {
            form_.imageSlots.append(AfterSale::Slot { QString(), true });
            slotOf.append(int(form_.imageSlots.size() - 1));
        }
        redraw();
        for (int i = 0; i < paths.size(); ++i) {
            const AfterSale::Upload result = co_await upload_(paths[i]);
            if (!*alive)
                co_return;
            const int at = slotOf[i];
            if (at < form_.imageSlots.size()) {
                if (!result.url.isEmpty())
                    form_.imageSlots[at].url = result.url;
                form_.imageSlots[at].uploading = false;
            }
            if (result.url.isEmpty())
                form_.formError = shell::S().text(QStringLiteral("shop.afterSale.nthUploadFailed")).arg(i + 1)
                    + AfterSale::failureText(result.error, shell::S().text(QStringLiteral("shop.common.tryAgain")));
            redraw();
        }
    }

    AfterSaleDialogs::Pick pick_;
    AfterSaleDialogs::Upload upload_;
    std::shared_ptr<bool> alive_;
    AfterSale::Form form_;
    QVBoxLayout* column_ = nullptr;
    QVBoxLayout* slots_ = nullptr;
    QPlainTextEdit* reason_ = nullptr;
    QLabel* error_ = nullptr;
    QList<std::pair<int, QPushButton*>> typeChips_;
};

} // namespace

QCoro::Task<std::optional<QJsonObject>> AfterSaleDialogs::_showApplyRefundFormDialog(
    QWidget* context, Pick pick, Upload upload, std::optional<QJsonObject> unsent)
{
    auto* view = new RefundFormView(std::move(pick), std::move(upload), std::move(unsent));
    const QVariant result = co_await kit::presentOverlay(navigatorOf(context), view, false, 0);
    if (result.typeId() != QMetaType::QVariantMap)
        co_return std::nullopt;
    co_return QJsonObject::fromVariantMap(result.toMap());
}

QCoro::Task<bool> AfterSaleDialogs::confirmCancel(QWidget* context)
{
    QWidget* box = dialogBox(QStringLiteral("cancelRefund"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(18, 18, 18, 14);
    column->addWidget(look::label(QStringLiteral("cancelRefund.title"),
        shell::S().text(QStringLiteral("shop.afterSale.cancelTitle")), look::kText, 17, box, 700));
    QLabel* text = look::label(QStringLiteral("cancelRefund.text"),
        shell::S().text(QStringLiteral("shop.afterSale.cancelText")), palette::grey33, 14, box);
    text->setWordWrap(true);
    column->addWidget(text);
    auto* row = new QHBoxLayout;
    QPushButton* no = look::flatButton(QStringLiteral("cancelRefund.no"),
        shell::S().text(QStringLiteral("shop.afterSale.cancelKeep")), plainButton(), box);
    QPushButton* yes = look::flatButton(QStringLiteral("cancelRefund.yes"),
        shell::S().text(QStringLiteral("shop.afterSale.cancelConfirm")),
        palette::sheet(QStringLiteral(
            "QPushButton { color: @white; background: @shop.red; border: none; border-radius: 18px; padding: "
            "8px 18px; font-size: 15px; }")),
        box);
    QObject::connect(no, &QPushButton::clicked, box, [box] { kit::CustomPop::pop(box, false); });
    QObject::connect(yes, &QPushButton::clicked, box, [box] { kit::CustomPop::pop(box, true); });
    row->addWidget(no, 1);
    row->addWidget(yes, 1);
    column->addLayout(row);
    const QVariant result = co_await kit::presentOverlay(navigatorOf(context), box, false, 0);
    co_return result.typeId() == QMetaType::Bool&& result.toBool();
}

QCoro::Task<QString> AfterSaleDialogs::chooseImageSource(QWidget* context)
{
    QWidget* box = dialogBox(QStringLiteral("imageSource"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 12);
    column->addWidget(look::label(QStringLiteral("imageSource.title"),
        shell::S().text(QStringLiteral("shop.afterSale.imageSource")), look::kText, 16, box, 700));
    const auto entry = [&](const QString& name, const QString& text, const QString& source) {
        QPushButton* b = look::flatButton(name, text,
            QStringLiteral(
                "text-align: left; border: none; background: transparent; font-size: 15px; padding: 10px 4px;"),
            box);
        QObject::connect(b, &QPushButton::clicked, box, [box, source] { kit::CustomPop::pop(box, source); });
        column->addWidget(b);
    };
    entry(QStringLiteral("imageSource.camera"), shell::S().text(QStringLiteral("shop.afterSale.camera")),
        QStringLiteral("camera"));
    entry(QStringLiteral("imageSource.gallery"), shell::S().text(QStringLiteral("shop.afterSale.album")),
        QStringLiteral("gallery"));
    const QVariant result = co_await kit::presentOverlay(navigatorOf(context), box, false, 0);
    co_return result.typeId() == QMetaType::QString ? result.toString() : QString();
}

QCoro::Task<std::optional<AfterSale::Waybill>> AfterSaleDialogs::_showAddRefundExpressDialog(
    QWidget* context, AfterSale::Waybill prefill)
{
    QWidget* box = dialogBox(QStringLiteral("waybill"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(6);
    column->addWidget(look::label(QStringLiteral("waybill.title"),
        shell::S().text(QStringLiteral("shop.afterSale.returnTitle")), look::kText, 17, box, 700));
    QLabel* hint = look::label(QStringLiteral("waybill.hint"),
        shell::S().text(QStringLiteral("shop.afterSale.returnHint")), look::kGrey, 12, box);
    hint->setWordWrap(true);
    column->addWidget(hint);
    const auto labelled = [&](const QString& name, const QString& title, const QString& value) {
        column->addWidget(look::label(name + QStringLiteral("Label"), title, palette::grey33, 13, box));
        QLineEdit* edit = field(name, value, box);
        column->addWidget(edit);
        return edit;
    };
    QLineEdit* company = labelled(QStringLiteral("waybill.company"),
        shell::S().text(QStringLiteral("shop.afterSale.expressCompanyField")), prefill.expressCompany);
    QLineEdit* number = labelled(QStringLiteral("waybill.number"),
        shell::S().text(QStringLiteral("shop.afterSale.expressNumberField")), prefill.expressNumber);
    QLineEdit* name = labelled(QStringLiteral("waybill.contactName"),
        shell::S().text(QStringLiteral("shop.afterSale.receiverNameField")), prefill.contactName);
    QLineEdit* phone = labelled(QStringLiteral("waybill.phone"),
        shell::S().text(QStringLiteral("shop.afterSale.receiverPhoneField")), prefill.phone);
    column->addWidget(look::label(QStringLiteral("waybill.addressLabel"),
        shell::S().text(QStringLiteral("shop.afterSale.returnAddressField")), palette::grey33, 13, box));
    auto* address = new QPlainTextEdit(prefill.address, box);
    address->setObjectName(QStringLiteral("waybill.address"));
    address->setFixedHeight(52);
    address->setStyleSheet(palette::sheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid @grey87; border-radius: 8px; font-size: 14px; }")));
    column->addWidget(address);
    QLabel* error = look::label(QStringLiteral("waybill.error"), QString(), palette::danger, 12, box);
    error->setVisible(false);
    column->addWidget(error);
    auto* row = new QHBoxLayout;
    QPushButton* cancel = look::flatButton(
        QStringLiteral("waybill.cancel"), shell::S().text(QStringLiteral("shop.common.cancel")), plainButton(), box);
    QPushButton* submit = look::flatButton(
        QStringLiteral("waybill.submit"), shell::S().text(QStringLiteral("shop.common.submit")), filledButton(), box);
    QObject::connect(cancel, &QPushButton::clicked, box, [box] { kit::CustomPop::pop(box); });
    QObject::connect(submit, &QPushButton::clicked, box, [=] {
        if (company->text().trimmed().isEmpty() || number->text().trimmed().isEmpty()) {
            error->setText(shell::S().text(QStringLiteral("shop.afterSale.expressMissing")));
            error->setVisible(true);
            return;
        }
        kit::CustomPop::pop(box,
            QVariantMap { { "expressCompany", company->text().trimmed() },
                { "expressNumber", number->text().trimmed() }, { "contactName", name->text().trimmed() },
                { "phone", phone->text().trimmed() }, { "address", address->toPlainText().trimmed() } });
    });
    row->addWidget(cancel, 1);
    row->addWidget(submit, 1);
    column->addLayout(row);
    box->setMinimumHeight(box->sizeHint().height());
    const QVariant result = co_await kit::presentOverlay(navigatorOf(context), box, false, 0);
    if (result.typeId() != QMetaType::QVariantMap)
        co_return std::nullopt;
    const QVariantMap m = result.toMap();
    co_return AfterSale::Waybill { m.value("expressCompany").toString(), m.value("expressNumber").toString(),
        m.value("contactName").toString(), m.value("phone").toString(), m.value("address").toString() };
}

void AfterSaleDialogs::_showImagePreview(QWidget* context, const QString& url)
{
    shell::Navigator* navigator = navigatorOf(context);
    if (!navigator)
        return;
    auto* preview = new QWidget;
    preview->setObjectName(QStringLiteral("imagePreview"));
    preview->setAttribute(Qt::WA_StyledBackground);
    preview->setStyleSheet(palette::sheet(QStringLiteral("QWidget#imagePreview { background: @blackAlpha87; }")));
    auto* layout = new QVBoxLayout(preview);
    QPushButton* close = look::flatButton(QStringLiteral("imagePreview.close"), QStringLiteral("✕"),
        palette::sheet(QStringLiteral("color: @white; font-size: 24px; border: none; background: transparent;")),
        preview);
    layout->addWidget(close, 0, Qt::AlignRight);
    auto* picture = new ShopPicture(360, 360, 0, preview);
    picture->setObjectName(QStringLiteral("imagePreview.picture"));
    picture->setFailureText(shell::S().text(QStringLiteral("shop.afterSale.imageLoadFailed")));
    picture->setUrl(url);
    layout->addStretch();
    layout->addWidget(picture, 0, Qt::AlignCenter);
    layout->addStretch();
    QObject::connect(close, &QPushButton::clicked, preview, [preview] { kit::CustomPop::pop(preview); });
    finance::onTap(preview, [preview] { kit::CustomPop::pop(preview); });
    navigator->present(preview);
}

} // namespace shop
