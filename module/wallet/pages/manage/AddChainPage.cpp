#include "AddChainPage.h"

#include "kit/CustomPop.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "wallet/formatters/InputFormat.h"
#include "wallet/formatters/TextInputFormatter.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/Input.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

struct FieldSpec {
    const char* name;
    const char* label;
    const char* hint;
    int maxLength;
    Qt::InputMethodHints keyboard;
};

// Digits only.
std::shared_ptr<const TextInputFormatter> digits()
{
    return std::make_shared<const AllowListFormatter>(QRegularExpression(QStringLiteral("[0-9]")));
}

} // namespace

AddChainPage::AddChainPage(
    std::shared_ptr<ChainBean> editing, AddChainFlow::Services services, WalletScreenPorts ports, QWidget* parent)
    : QWidget(parent)
    , editing_(std::move(editing))
    , services_(std::move(services))
    , ports_(std::move(ports))
{
    setObjectName(QStringLiteral("AddChainPage"));
    screenparts::whitePage(this);
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // text-check: allow (the wallet catalogue's source key)
    column->addWidget(defaultAppBar(this, editing_ ? QStringLiteral("编辑RPC网络") : QStringLiteral("添加RPC网络")));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(16, 8, 16, 16);
    form->setSpacing(6);
    QLabel* note
        = screenparts::label(i18n(QStringLiteral("通过 URL 使用支持自定义 RPC的网络，而不是所提供的网络之一。")), 13,
            theme.secondaryText(), body);
    note->setWordWrap(true);
    form->addWidget(note);
    form->addSpacing(8);
    // text-check: allow (the wallet catalogue's source keys)
    static const FieldSpec specs[] = {
        // text-check: allow (the wallet catalogue's source keys)
        { "addChain.name", "网络名称", "网络名称", 30, Qt::ImhNone },
        // text-check: allow (the wallet catalogue's source keys)
        { "addChain.rpcUrl", "RPC URL", "新 PRC 网络", 100, Qt::ImhUrlCharactersOnly },
        // text-check: allow (the wallet catalogue's source keys)
        { "addChain.chainId", "链ID", "链ID（可选）", 10, Qt::ImhDigitsOnly },
        // text-check: allow (the wallet catalogue's source keys)
        { "addChain.symbol", "符号", "符号（可选）", 20, Qt::ImhNone },
        // text-check: allow (the wallet catalogue's source keys)
        { "addChain.explorer", "区块链浏览器URL", "区块链浏览器URL(可选)", 100, Qt::ImhUrlCharactersOnly },
    };
    const QStringList first = editing_ ? QStringList { editing_->chainName, editing_->rpcUrl,
        QString::number(editing_->networkId), editing_->symbol, QString() }
                                       : QStringList { QString(), QString(), QString(), QString(), QString() };
    for (int i = 0; i < 5; ++i) {
        const FieldSpec& spec = specs[i];
        form->addWidget(screenparts::label(i18n(QString::fromUtf8(spec.label)), 14, theme.mainText(), body));
        Input::Options options;
        // The explorer's hint is shown as written, untranslated.
        options.hintText = i == 4 ? QString::fromUtf8(spec.hint) : i18n(QString::fromUtf8(spec.hint));
        options.keyboardType = spec.keyboard;
        if (i == 0)
            options.inputFormatters << InputFormat::textAndDigits();
        if (i == 2)
            options.inputFormatters << digits();
        options.inputFormatters << std::make_shared<const LengthLimitFormatter>(spec.maxLength);
        auto* input = new Input(options, body);
        input->setObjectName(QLatin1String(spec.name));
        input->setText(first[i]);
        form->addWidget(input);
        form->addSpacing(6);
        fields_ << input;
    }
    form->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(20, 10, 20, 30);
    // text-check: allow (the wallet catalogue's source key)
    bottom->addWidget(screenparts::primaryButton(
        i18n(editing_ ? QStringLiteral("编辑") : QStringLiteral("添加")),
        [this] { [[maybe_unused]] QCoro::Task<void> t = save(); }, this, QStringLiteral("addChain.save")));
    column->addLayout(bottom);
}

AddChainForm AddChainPage::form() const
{
    return AddChainForm { fields_[0]->text(), fields_[1]->text(), fields_[2]->text(), fields_[3]->text(),
        fields_[4]->text() };
}

QCoro::Task<void> AddChainPage::save()
{
    QPointer<AddChainPage> self(this);
    const WalletScreenPorts ports = ports_;
    auto loading = std::make_shared<QPointer<QWidget>>();
    AddChainFlow::Result result;
    try {
        result = co_await AddChainFlow::save(form(), editing_, services_, [self, loading] {
            if (self)
                *loading = showLoadingDialog(self);
        });
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("the network could not be stored: ") + QString::fromUtf8(e.what()));
        // text-check: allow (the wallet catalogue's source key)
        result.failure = QStringLiteral("操作失败");
    }
    closeLoadingDialog(*loading);
    if (!self)
        co_return;
    if (!result.saved()) {
        if (ports.toast)
            ports.toast(result.failure, QVariant());
        co_return;
    }
    if (ports.toast)
        // text-check: allow (the wallet catalogue's source key)
        ports.toast(editing_ ? QStringLiteral("编辑RPC网络成功") : QStringLiteral("添加RPC网络成功"), QVariant());
    kit::CustomPop::pop(this, true);
}
