#include "kyc/GlobalRemitPartyPage.h"

#include "finance/FinanceCalls.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/Toast.h"
#include "kyc/GlobalRemitModel.h"
#include "kyc/RemitAppBar.h"
#include "os/Log.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kyc {
namespace {

// The manage mode's bin, drawn: the font may have no picture for a bin sign.
QIcon binIcon()
{
    const qreal ratio = 2;
    QPixmap picture(QSize(16, 16) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(finance::look::kRed, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(2.5, 4), QPointF(13.5, 4)); // the lid
    painter.drawPolyline(QPolygonF { QPointF(6, 4), QPointF(6.5, 2), QPointF(9.5, 2), QPointF(10, 4) }); // its handle
    painter.drawPolyline(QPolygonF { QPointF(4, 4), QPointF(5, 14), QPointF(11, 14), QPointF(12, 4) }); // the body
    painter.drawLine(QPointF(7, 6.5), QPointF(7, 11.5));
    painter.drawLine(QPointF(9, 6.5), QPointF(9, 11.5));
    return QIcon(picture);
}

QString rowStyle()
{
    return palette::sheet(
        QStringLiteral("QPushButton { background: @white; border: 1px solid @finance.border; border-radius: "
                       "12px; text-align: left; padding: 0 14px; color: @finance.nearBlack; }"));
}
QString chosenStyle()
{
    return palette::sheet(QStringLiteral(
        "QPushButton { background: @blue97; border: 1px solid @finance.blue; border-radius: 12px; text-align: "
        "left; padding: 0 14px; color: @finance.blue; font-weight: 600; }"));
}

QLineEdit* input(const QString& name, const QString& hint, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setStyleSheet(palette::sheet(QStringLiteral(
        "QLineEdit { background: @white; border: 1px solid @finance.border; border-radius: 10px; padding: 10px; }")));
    return edit;
}

QList<QJsonObject> objects(const QJsonValue& v)
{
    QList<QJsonObject> out;
    for (const QJsonValue& e : v.toArray())
        out.append(e.toObject());
    return out;
}

} // namespace

GlobalRemitPartyPage::GlobalRemitPartyPage(RemitPartyInputs inputs, QWidget* parent)
    : QWidget(parent)
    , in_(std::move(inputs))
{
    setObjectName(QStringLiteral("GlobalRemitPartyPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(QStringLiteral("#GlobalRemitPartyPage { background: @finance.panel; }")));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* row = nullptr;
    QLabel* heading = nullptr;
    QWidget* bar
        = remitAppBar(this, QStringLiteral("remitParty.back"), QStringLiteral("remitParty.title"), &heading, &row);
    const QString title = in_.addForm
        ? t(in_.isSender ? QStringLiteral("titleAddSender") : QStringLiteral("titleAddReceiver"))
        : t(in_.isSender ? QStringLiteral("titleSelectSender") : QStringLiteral("titleSelectReceiver"));
    heading->setText(title);
    if (!in_.addForm) {
        view_ = new QPushButton(t(QStringLiteral("toggleView")), bar);
        view_->setObjectName(QStringLiteral("remitParty.view"));
        manage_ = new QPushButton(t(QStringLiteral("toggleManage")), bar);
        manage_->setObjectName(QStringLiteral("remitParty.manage"));
        for (QPushButton* b : { view_, manage_ }) {
            b->setFlat(true);
            row->addWidget(b);
        }
        connect(view_, &QPushButton::clicked, this, [this] {
            managing_ = false;
            rebuildBody();
        });
        connect(manage_, &QPushButton::clicked, this, [this] {
            managing_ = true;
            rebuildBody();
        });
    }
    column->addWidget(bar);

    stack_ = new QStackedWidget(this);
    auto* spinnerHolder = new QWidget(stack_);
    auto* spinnerColumn = new QVBoxLayout(spinnerHolder);
    spinnerColumn->addWidget(new finance::Spinner(32, finance::look::kLightBlue, spinnerHolder), 0, Qt::AlignCenter);
    stack_->addWidget(spinnerHolder);
    auto* scroll = new QScrollArea(stack_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    body_ = new QWidget(scroll);
    body_->setObjectName(QStringLiteral("remitParty.body"));
    bodyColumn_ = new QVBoxLayout(body_);
    bodyColumn_->setContentsMargins(16, 8, 16, 16);
    bodyColumn_->setSpacing(10);
    bodyColumn_->setAlignment(Qt::AlignTop);
    body_->setAttribute(Qt::WA_StyledBackground);
    body_->setStyleSheet(palette::sheet(QStringLiteral("#remitParty\\.body { background: @finance.panel; }")));
    scroll->setWidget(body_);
    stack_->addWidget(scroll);
    // Earlier parties or the server's fields that did not come: not "no
    // records" nor a form without its fields, but the failed load.
    QWidget* failed = kit::failedLoadView(stack_, [this] {
        if (!loading_)
            load();
    });
    failed->setObjectName(QStringLiteral("remitParty.failed"));
    stack_->addWidget(failed);
    column->addWidget(stack_, 1);

    auto* button
        = new QPushButton(in_.addForm ? t(QStringLiteral("formConfirm")) : t(QStringLiteral("listSelect")), this);
    button->setObjectName(QStringLiteral("remitParty.confirm"));
    confirm_ = button;
    button->setFixedHeight(50);
    button->setStyleSheet(
        palette::sheet(QStringLiteral("QPushButton { background: @finance.blue; color: @white; border: none; "
                                      "border-radius: 12px; font-size: 16px; font-weight: 600; }")));
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 24);
    bottom->addWidget(button);
    column->addLayout(bottom);
    connect(button, &QPushButton::clicked, this, [this] {
        if (in_.addForm)
            submitForm();
        else
            confirmSelection();
    });
    rebuildBody();
    load();
}

QString GlobalRemitPartyPage::t(const QString& key) const
{
    return RemitText::page(in_.language, key);
}

QString GlobalRemitPartyPage::displayName(const QJsonObject& party)
{
    const QString name = GlobalRemitModel::displayName(party);
    return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

QList<QJsonObject> GlobalRemitPartyPage::partiesOf(const QJsonObject& reply)
{
    if (!finance::isSuccess(reply))
        return {};
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (data.isArray())
        return objects(data);
    return objects(data.toObject().value(QStringLiteral("list")));
}

QList<QJsonObject> GlobalRemitPartyPage::fieldsOf(const QJsonObject& reply, bool isSender)
{
    if (!finance::isSuccess(reply))
        return {};
    return objects(reply.value(QStringLiteral("data"))
            .toObject()
            .value(isSender ? QStringLiteral("senderFields") : QStringLiteral("receiverFields")));
}

std::optional<QJsonObject> GlobalRemitPartyPage::newParty(const QString& lastName, const QString& firstName,
    const QString& otherInfo, const QList<QJsonObject>& fields, const QStringList& fieldValues)
{
    // A name of blanks only is no name: the order would carry an empty one.
    const QString first = firstName.trimmed();
    const QString last = lastName.trimmed();
    if (last.isEmpty() || first.isEmpty())
        return std::nullopt;
    QJsonObject party { { "first_name", first }, { "last_name", last }, { "other_info", otherInfo.trimmed() },
        { "is_new", true } };
    // What the user typed into the server's own fields goes with the party,
    // under each field's name, so that the order carries it.
    for (int i = 0; i < fields.size() && i < fieldValues.size(); ++i) {
        const QString name = fields.at(i).value(QStringLiteral("name")).toString();
        const QString value = fieldValues.at(i).trimmed();
        if (fields.at(i).value(QStringLiteral("required")) == QJsonValue(true) && value.isEmpty())
            return std::nullopt;
        if (!name.isEmpty() && !value.isEmpty() && !party.contains(name))
            party.insert(name, value);
    }
    return party;
}

QCoro::Task<void> GlobalRemitPartyPage::load()
{
    QPointer<GlobalRemitPartyPage> self(this);
    loading_ = true;
    stack_->setCurrentIndex(0);
    co_await finance::initFinanceToken(engine_);
    if (!self)
        co_return;
    const RemitPartyInputs in = in_;
    const shellapi::ApiReply reply = co_await finance::financeCall(engine_, [in](shellapi::TolvanaApiService& api) {
        return in.addForm ? api.getTransferFields(in.payoutCurrency, in.transferTypeId, in.payoutMethodId, in.language)
                          : api.getTransactionPartiesHistory(in.payoutCurrency, in.transferTypeId, in.payoutMethodId,
                                in.isSender ? QStringLiteral("2") : QStringLiteral("1"));
    });
    if (!self)
        co_return;
    loadFailed_ = !reply.ok || !finance::isSuccess(reply.body);
    if (!reply.ok) {
        Log::warn(in_.addForm
                ? QStringLiteral("加载表单字段失败: ") + reply.error
                : QStringLiteral("加载") + (in_.isSender ? QStringLiteral("汇款人") : QStringLiteral("收款人"))
                    + QStringLiteral("列表失败: ") + reply.error);
    } else if (in_.addForm) {
        fields_ = fieldsOf(reply.body, in_.isSender);
    } else {
        parties_ = partiesOf(reply.body);
    }
    loading_ = false;
    rebuildBody();
}

void GlobalRemitPartyPage::rebuildBody()
{
    stack_->setCurrentIndex(loading_ ? 0 : loadFailed_ ? 2 : 1);
    if (confirm_)
        confirm_->setVisible(!loadFailed_);
    if (in_.addForm) {
        if (lastName_) {
            // The fixed inputs keep what was typed; the server's fields follow once.
            if (fieldInputs_.size() == fields_.size())
                return;
        } else {
            auto add = [this](const QString& label, QLineEdit* edit) {
                bodyColumn_->addWidget(finance::textLabel(label, finance::look::kText, 13, 500, body_));
                bodyColumn_->addWidget(edit);
            };
            const bool s = in_.isSender;
            lastName_ = input(QStringLiteral("remitParty.lastName"), t(QStringLiteral("lastNameHint")), body_);
            firstName_ = input(QStringLiteral("remitParty.firstName"), t(QStringLiteral("firstNameHint")), body_);
            otherInfo_ = input(QStringLiteral("remitParty.otherInfo"), t(QStringLiteral("otherInfoHint")), body_);
            add(t(s ? QStringLiteral("senderLastName") : QStringLiteral("receiverLastName")), lastName_);
            add(t(s ? QStringLiteral("senderFirstName") : QStringLiteral("receiverFirstName")), firstName_);
            add(t(QStringLiteral("otherInfo")), otherInfo_);
        }
        for (int i = int(fieldInputs_.size()); i < fields_.size(); ++i) {
            const QJsonObject& f = fields_.at(i);
            const QString label = f.contains(QStringLiteral("label")) ? f.value(QStringLiteral("label")).toString()
                                                                      : f.value(QStringLiteral("name")).toString();
            auto* caption = new QLabel(body_);
            caption->setTextFormat(Qt::RichText);
            caption->setText(label.toHtmlEscaped()
                + (f.value(QStringLiteral("required")) == QJsonValue(true)
                        ? palette::sheet(QStringLiteral("<span style=\"color:@finance.red\"> *</span>"))
                        : QString()));
            bodyColumn_->addWidget(caption);
            auto* edit = input(QStringLiteral("remitParty.field%1").arg(i),
                f.contains(QStringLiteral("placeholder")) ? f.value(QStringLiteral("placeholder")).toString() : label,
                body_);
            bodyColumn_->addWidget(edit);
            fieldInputs_.append(edit);
        }
        return;
    }
    while (QLayoutItem* item = bodyColumn_->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (QPushButton* b : { view_, manage_ }) {
        const bool active = (b == manage_) == managing_;
        b->setStyleSheet(active
                ? palette::sheet(QStringLiteral("color: @finance.blue; font-weight: 600; border: none;"))
                : palette::sheet(QStringLiteral("color: @finance.muted; border: none;")));
    }
    if (parties_.isEmpty()) {
        bodyColumn_->addStretch(1);
        auto* icon = finance::textLabel(QStringLiteral("☺"), finance::look::kDisabled, 48, 400, body_);
        icon->setAlignment(Qt::AlignCenter);
        bodyColumn_->addWidget(icon);
        auto* empty
            = finance::textLabel(t(in_.isSender ? QStringLiteral("emptySender") : QStringLiteral("emptyReceiver")),
                finance::look::kGrey, 14, 400, body_);
        empty->setObjectName(QStringLiteral("remitParty.empty"));
        empty->setAlignment(Qt::AlignCenter);
        bodyColumn_->addWidget(empty);
        bodyColumn_->addStretch(2);
        return;
    }
    for (int i = 0; i < parties_.size(); ++i) {
        const bool chosen = selected_ == i;
        auto* rowButton = new QPushButton(
            displayName(parties_.at(i)) + (chosen && !managing_ ? QStringLiteral("   ✓") : QString()), body_);
        rowButton->setObjectName(QStringLiteral("remitParty.row%1").arg(i));
        rowButton->setFixedHeight(52);
        rowButton->setStyleSheet(chosen ? chosenStyle() : rowStyle());
        connect(rowButton, &QPushButton::clicked, this, [this, i] {
            if (managing_)
                return;
            selected_ = i;
            rebuildBody();
        });
        if (managing_) {
            auto* line = new QHBoxLayout(rowButton);
            line->addStretch(1);
            auto* bin = new QPushButton(rowButton);
            bin->setObjectName(QStringLiteral("remitParty.delete%1").arg(i));
            bin->setFixedSize(32, 32);
            bin->setIcon(binIcon());
            bin->setIconSize(QSize(16, 16));
            bin->setStyleSheet(palette::sheet(QStringLiteral(
                "QPushButton { color: @finance.red; border: none; background: @warmGrey97; border-radius: 8px; }")));
            line->addWidget(bin);
            connect(bin, &QPushButton::clicked, this, [this, i] { deleteParty(i); });
        }
        bodyColumn_->addWidget(rowButton);
    }
    bodyColumn_->addStretch(1);
}

void GlobalRemitPartyPage::confirmSelection()
{
    if (!selected_ || *selected_ >= parties_.size()) {
        kit::showToast(this, t(in_.isSender ? QStringLiteral("noSenderChosen") : QStringLiteral("noReceiverChosen")),
            kit::ToastKind::error);
        return;
    }
    kit::CustomPop::pop(this, QVariant::fromValue(parties_.at(*selected_)));
}

void GlobalRemitPartyPage::submitForm()
{
    QStringList values;
    for (QLineEdit* e : fieldInputs_)
        values.append(e->text());
    const std::optional<QJsonObject> party
        = newParty(lastName_->text(), firstName_->text(), otherInfo_->text(), fields_, values);
    if (!party) {
        kit::showToast(this, t(QStringLiteral("formIncomplete")), kit::ToastKind::error);
        return;
    }
    kit::CustomPop::pop(this, QVariant::fromValue(*party));
}

QCoro::Task<void> GlobalRemitPartyPage::deleteParty(int index)
{
    QPointer<GlobalRemitPartyPage> self(this);
    shell::Navigator* navigator = kit::CustomPop::rootNavigator(this);
    if (!navigator)
        co_return;
    auto* dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("remitParty.deleteDialog"));
    dialog->setAttribute(Qt::WA_StyledBackground);
    dialog->setStyleSheet(
        palette::sheet(QStringLiteral("#remitParty\\.deleteDialog { background: @white; border-radius: 16px; }")));
    dialog->setFixedWidth(300);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 20, 20, 16);
    column->addWidget(finance::textLabel(t(QStringLiteral("deleteTitle")), finance::look::kNearBlack, 17, 700, dialog));
    auto* question
        = finance::textLabel(t(in_.isSender ? QStringLiteral("deleteSender") : QStringLiteral("deleteReceiver")),
            finance::look::kText, 14, 400, dialog);
    question->setWordWrap(true);
    column->addWidget(question);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(t(QStringLiteral("deleteCancel")), dialog);
    cancel->setObjectName(QStringLiteral("remitParty.deleteCancel"));
    auto* remove = new QPushButton(t(QStringLiteral("deleteConfirm")), dialog);
    remove->setObjectName(QStringLiteral("remitParty.deleteConfirm"));
    remove->setStyleSheet(palette::sheet(QStringLiteral("QPushButton { color: @finance.red; font-weight: 600; }")));
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, [dialog] { kit::CustomPop::pop(dialog, false); });
    connect(remove, &QPushButton::clicked, dialog, [dialog] { kit::CustomPop::pop(dialog, true); });
    const QVariant answer = co_await kit::presentOverlay(navigator, dialog, false, 0);
    if (!self || !answer.toBool() || index >= parties_.size())
        co_return;
    parties_.removeAt(index);
    if (selected_ == index)
        selected_.reset();
    else if (selected_ && *selected_ > index)
        --*selected_;
    rebuildBody();
}

} // namespace kyc
