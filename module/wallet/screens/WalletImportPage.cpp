#include "WalletImportPage.h"

#include "kit/BaseUIUtils.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/SubmitButton.h"
#include "kit/ThemeColorData.h"
#include "os/ClockWait.h"
#include "os/Config.h"
#include "ui/TextLimit.h"
#include "wallet/context/setup/WalletSetupProvider.h"
#include "wallet/formatters/InputFormat.h"
#include "wallet/screens/ImportForm.h"
#include "wallet/screenutils/Utils.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/service/sdk/AppConfig.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/widgets/BackgroundScaffold.h"
#include "wallet/widgets/DrawnIcon.h"
#include "wallet/widgets/Input.h"
#include "wallet/widgets/KeyboardDissmissable.h"
#include "wallet/widgets/PImage.h"
#include "wallet/widgets/PasswordSheetInput.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Typing is filtered and limited; text written by the page (paste, chips) is not.
class SecretEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString typed = event->text();
        const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
        if (printable) {
            for (QChar c : typed) {
                if (!ImportForm::secretAccepts(c))
                    return;
            }
            if (toPlainText().size() + typed.size() > ImportForm::kSecretLimit)
                return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    void insertFromMimeData(const QMimeData*) override { } // pasting goes through the paste control
};

// A password field of the first wallet: obscured, the password characters, at most 20.
Input* passwordInput(
    const QString& hint, const QString& text, std::optional<int> level, QWidget* parent, const QString& name)
{
    Input::Options options;
    options.isHide = true;
    options.hintText = hint;
    options.inputFormatters = InputFormat::password();
    options.level = level;
    auto* input = new Input(options, parent);
    input->setObjectName(name);
    TextLimit::limit(input->field(), ImportForm::kPasswordLimit);
    input->setText(text);
    return input;
}

QCoro::Task<void> importAndClose(QPointer<QWidget> route, WalletSetupHandler* handler, ImportForm::Inputs inputs,
    QString name, std::optional<TypeChain> network)
{
    // A later wallet takes the password of the wallets already there; one
    // brought back after a lost keyring keeps its own.
    if (!inputs.needPwd) {
        const bool privateKey = inputs.tab == ImportForm::privateKeyTab;
        const std::optional<qint64> owner = co_await handler->passwordOwnerOf(
            privateKey, privateKey ? ImportForm::keyText(inputs.secret) : inputs.secret, network);
        if (!route)
            co_return;
        inputs.password = co_await askPassword(route, i18nIn(route, QStringLiteral("请输入当前密码")),
            QStringLiteral("importPage.existingPassword"),
            [handler, owner](QString password) { return handler->checkExistingPwd(std::move(password), owner); });
        if (!route || inputs.password.isEmpty())
            co_return;
    }
    const QPointer<QWidget> loading = showLoadingDialog(route);
    int answer = -1;
    if (inputs.tab == ImportForm::mnemonicTab)
        answer = co_await handler->importFromMnemonic(inputs.secret, name, inputs.password);
    else
        answer = co_await handler->importFromPrivateKey(
            ImportForm::keyText(inputs.secret), name, inputs.password, network);
    closeLoadingDialog(loading);
    if (!route || answer == -1)
        co_return; // the handler has said why; the fields stay as they were
    kit::CustomPop::pop(route, QVariant::fromValue(handler->getLastAccount()));
}

// Opens the type-chain picker with the current choice; a choice becomes the state's network.
QCoro::Task<void> pickTypeChain(
    QPointer<QWidget> route, WalletSetupHandler* handler, WalletScreenPorts ports, std::optional<TypeChain> current)
{
    RouteArguments arguments;
    if (current)
        arguments = RouteArguments::of(*current);
    const QVariant chosen = co_await ports.openRoute(QStringLiteral("/select_type_chain"), std::move(arguments));
    if (route && chosen.canConvert<TypeChain>())
        handler->changeTypeChain(chosen.value<TypeChain>());
}

// The page the route shows now: a rebuild replaces the page, the newest comes last.
WalletImportPage* currentPage(QWidget* route)
{
    WalletImportPage* current = nullptr;
    if (route) {
        for (QWidget* w : route->findChildren<QWidget*>(QStringLiteral("WalletImportPage"))) {
            if (auto* page = dynamic_cast<WalletImportPage*>(w))
                current = page;
        }
    }
    return current;
}

// A mnemonic goes into the open tab; a key of the chosen network turns to
// the key tab first. What is neither still lands in the field, with "识别失败".
QCoro::Task<void> scanInto(QPointer<QWidget> route, WalletSetupHandler* handler, WalletScreenPorts ports,
    std::shared_ptr<WalletImportPage::Fields> fields)
{
    const QString text = co_await Utils::scanQRCode(currentPage(route));
    if (!route || text.isEmpty())
        co_return;
    bool failed = false;
    if (!ImportForm::isMnemonic(text)) {
        try {
            const shell::EngineRef engine = shell::EngineRef::of(route);
            if (engine.run([&] { return handler->checkPk(text); })) {
                if (fields->tab != ImportForm::privateKeyTab) {
                    fields->tab = ImportForm::privateKeyTab;
                    fields->secret.clear();
                    screenparts::rebuildRoute(currentPage(route));
                }
            } else {
                failed = true;
            }
        } catch (const std::exception&) {
            failed = true;
        }
    }
    // After the tab switch has cleared the field.
    co_await ClockWait { WalletImportPage::kScanWriteDelayMs };
    if (!route)
        co_return;
    fields->secret = text;
    if (WalletImportPage* page = currentPage(route))
        page->setSecret(text);
    if (failed)
        // text-check: allow (the wallet catalogue's source key)
        ports.toast(QStringLiteral("识别失败"), QVariant());
}

} // namespace

WalletImportPage::WalletImportPage(
    WalletSetupHandler& handler, WalletScreenPorts ports, std::shared_ptr<Fields> fields, QWidget* parent)
    : QWidget(parent)
    , handler_(handler)
    , ports_(std::move(ports))
    , fields_(std::move(fields))
{
    setObjectName(QStringLiteral("WalletImportPage"));
    locale_ = screenparts::pageLocale(this);
    screenparts::whitePage(this);
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    const WalletSetup& state = handler_.state();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 24);
    kit::AppBarOptions bar;
    bar.title = i18n(QStringLiteral("导入钱包"));
    QWidget* scanIcon
        = DrawnIcon::iconOrDrawn(QStringLiteral("assets/img/ic_scan.png"), DrawnIcon::Kind::scan, 22, theme.mainText());
    scanIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* scan = new kit::CellGestureDetector(scanIcon, [this] {
        [[maybe_unused]] QCoro::Task<void> t = scanInto(kit::CustomPop::routeOf(this), &handler_, ports_, fields_);
    });
    scan->setObjectName(QStringLiteral("importPage.scan"));
    scan->setFixedSize(40, 40);
    scan->setDecoration(kit::BoxDecoration { theme.inputFill(), std::nullopt, 0, 20 });
    bar.actions = { scan };
    QWidget* appBar = kit::BaseUIUtils::makeAppbar(this, bar);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 8, 20, 0);
    body->setSpacing(10);
    auto* tabs = kit::BaseUIUtils::UniTitleTabBar(
        { i18n(QStringLiteral("助记词")), i18n(QStringLiteral("私钥")) }, kit::FontSize::headline, this);
    tabs->setObjectName(QStringLiteral("importPage.tabs"));
    tabs->setCurrentIndex(fields_->tab);
    tabs->onChanged = [this](int tab) { switchTab(tab); };
    body->addWidget(tabs);

    secret_ = new SecretEdit(this);
    secret_->setObjectName(QStringLiteral("importPage.secret"));
    secret_->setPlaceholderText(
        i18n(fields_->tab == ImportForm::mnemonicTab ? QStringLiteral("请输入助记词") : QStringLiteral("请输入私钥")));
    secret_->setFixedHeight(180);
    secret_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 8px; padding: 8px; font-size: 15px; }")
            .arg(theme.hairline().name()));
    secret_->setPlainText(fields_->secret);
    connect(secret_, &QPlainTextEdit::textChanged, this, [this] {
        fields_->secret = secret_->toPlainText();
        refresh();
    });
    body->addWidget(secret_);

    auto* pasteRow = new QHBoxLayout;
    pasteRow->addStretch(1);
    auto* pasteContent = new QWidget;
    auto* pasteLayout = new QHBoxLayout(pasteContent);
    pasteLayout->setContentsMargins(0, 0, 0, 0);
    pasteLayout->setSpacing(4);
    pasteLayout->addWidget(
        DrawnIcon::iconOrDrawn(QStringLiteral("assets/img/ic_copy.png"), DrawnIcon::Kind::copy, 14, theme.accent()));
    pasteLayout->addWidget(screenparts::label(i18n(QStringLiteral("粘贴")), 13, theme.accent(), nullptr));
    auto* paste = new kit::CellGestureDetector(
        pasteContent,
        [this] {
            const QString text = QGuiApplication::clipboard()->text();
            if (!text.isEmpty())
                setSecret(text);
        },
        this);
    paste->setObjectName(QStringLiteral("importPage.paste"));
    pasteRow->addWidget(paste);
    body->addLayout(pasteRow);

    tips_ = new QStringListModel(this);
    tipsView_ = new QListView(this);
    tipsView_->setObjectName(QStringLiteral("importPage.tips"));
    tipsView_->setModel(tips_);
    tipsView_->setFlow(QListView::LeftToRight);
    tipsView_->setFixedHeight(30);
    tipsView_->setSpacing(3);
    tipsView_->setUniformItemSizes(false);
    tipsView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tipsView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tipsView_->setFrameShape(QFrame::NoFrame);
    tipsView_->setStyleSheet(palette::sheet(
        QStringLiteral("QListView::item { background: @grey97; border-radius: 4px; padding: 2px 8px; }")));
    connect(tipsView_, &QListView::clicked, this, [this](const QModelIndex& index) {
        setSecret(WalletSetupHandler::postWord(fields_->secret, index.data().toString()));
        secret_->moveCursor(QTextCursor::End);
    });
    body->addWidget(tipsView_);

    if (fields_->tab == ImportForm::privateKeyTab) {
        body->addWidget(screenparts::label(i18n(QStringLiteral("网络")), 14, theme.mainText(), this, {}, 500));
        QColor hint = theme.mainText();
        hint.setAlphaF(0.5);
        QLabel* name = state.typeChain ? screenparts::label(state.typeChain->name, 15, theme.mainText(), nullptr)
                                       : screenparts::label(i18n(QStringLiteral("请选择网络")), 15, hint, nullptr);
        name->setMinimumHeight(44);
        auto* network = new kit::CellGestureDetector(name, [this] { pickNetwork(); }, this);
        network->setObjectName(QStringLiteral("importPage.network"));
        network->setDecoration(kit::DecorationFactory::borderDecoration(theme.hairline(), 1));
        body->addWidget(network);
    }

    if (handler_.needPwd()) {
        body->addWidget(screenparts::label(i18n(QStringLiteral("密码")), 14, theme.mainText(), this, {}, 500));
        // The first field shows the strength (its level and picture); the repeat has the eye.
        password_ = passwordInput(i18n(QStringLiteral("输入密码")), fields_->password,
            ImportForm::strengthLevel(fields_->password), this, QStringLiteral("importPage.password"));
        body->addWidget(password_);
        Input* repeatInput = passwordInput(i18n(QStringLiteral("重复输入密码")), fields_->repeat, std::nullopt, this,
            QStringLiteral("importPage.repeat"));
        body->addWidget(repeatInput);
        QLineEdit* password = password_->field();
        QLineEdit* repeat = repeatInput->field();
        connect(password, &QLineEdit::textChanged, this, [this](const QString& text) {
            fields_->password = text;
            refresh();
        });
        connect(repeat, &QLineEdit::textChanged, this, [this](const QString& text) {
            fields_->repeat = text;
            refresh();
        });
    }
    if (AppConfig::runtime().env == AppEvn::dev) {
        auto* devRow = new QHBoxLayout;
        devRow->setSpacing(10);
        devRow->addWidget(kit::whiteSubmitButton(
            [this] { devFill(false); }, i18n(QStringLiteral("导入有资产的")), std::nullopt, 40, 14, this));
        devRow->itemAt(0)->widget()->setObjectName(QStringLiteral("importPage.devAssets"));
        devRow->addWidget(kit::whiteSubmitButton(
            [this] { devFill(true); }, i18n(QStringLiteral("随机助记词")), std::nullopt, 40, 14, this));
        devRow->itemAt(1)->widget()->setObjectName(QStringLiteral("importPage.devRandom"));
        body->addLayout(devRow);
    }
    body->addStretch(1);
    column->addLayout(body, 1);
    confirm_ = screenparts::primaryButton(QString(), {}, this, QStringLiteral("importPage.confirm"));
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(20, 0, 20, 0);
    bottom->addWidget(confirm_);
    column->addLayout(bottom);
    // The wallet background frame, moving up for the keyboard; a tap outside the fields hides it.
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(new KeyboardDissmissable(new BackgroundScaffold(content, appBar, true), this));
    refresh();
}

ImportForm::Inputs WalletImportPage::inputs() const
{
    ImportForm::Inputs in;
    in.loading = handler_.state().loading;
    in.tab = fields_->tab;
    in.secret = fields_->secret;
    in.hasNetwork = handler_.state().typeChain.has_value();
    in.needPwd = handler_.needPwd();
    in.password = in.needPwd ? fields_->password : QString();
    in.repeat = in.needPwd ? fields_->repeat : QString();
    return in;
}

void WalletImportPage::switchTab(int tab)
{
    if (tab == fields_->tab)
        return;
    fields_->tab = tab;
    fields_->secret.clear();
    // The network row and the hint follow the tab: the route draws the page again.
    screenparts::rebuildRoute(this);
}

void WalletImportPage::setSecret(const QString& text)
{
    secret_->setPlainText(text);
}

void WalletImportPage::devFill(bool random)
{
    // Test values of the development configuration only; nothing is built in.
    const QString password = Config::instance().string(QStringLiteral("wallet.dev.testPassword"));
    QString mnemonic;
    if (random) {
        const shell::EngineRef engine = shell::EngineRef::of(this);
        mnemonic = engine.run([&] { return handler_.generateMnemonic(); });
        fields_->name = mnemonic.left(8).remove(QLatin1Char(' '));
    } else {
        mnemonic = Config::instance().string(QStringLiteral("wallet.dev.testMnemonic"));
        fields_->name = QStringLiteral("main");
    }
    fields_->secret = mnemonic;
    fields_->password = password;
    fields_->repeat = password;
    screenparts::rebuildRoute(this);
}

void WalletImportPage::refresh()
{
    const ImportForm::Inputs in = inputs();
    QStringList tips;
    if (in.tab == ImportForm::mnemonicTab)
        tips = WalletSetupHandler::getTip(in.secret);
    if (tips != tips_->stringList())
        tips_->setStringList(tips);
    tipsView_->setVisible(!tips.isEmpty());
    if (password_)
        password_->setLevel(ImportForm::strengthLevel(in.password));
    const QString title = i18n(in.loading ? QStringLiteral("导入中，请稍候...") : QStringLiteral("确认导入"));
    std::function<void()> onTap;
    if (ImportForm::canConfirm(in))
        onTap = [this] { confirm(); };
    if (bool(onTap) != confirm_->isEnabled() || confirm_->shownTitle() != title || confirm_->style().title != title)
        confirm_ = screenparts::swapPrimaryButton(confirm_, title, std::move(onTap));
}

void WalletImportPage::pickNetwork()
{
    [[maybe_unused]] QCoro::Task<void> t
        = pickTypeChain(kit::CustomPop::routeOf(this), &handler_, ports_, handler_.state().typeChain);
}

void WalletImportPage::confirm()
{
    const ImportForm::Inputs in = inputs();
    if (!ImportForm::canConfirm(in))
        return;
    if (const std::optional<QString> refusal = ImportForm::passwordRefusal(in)) {
        if (ports_.toast)
            ports_.toast(*refusal, QVariant());
        return;
    }
    [[maybe_unused]] QCoro::Task<void> t
        = importAndClose(kit::CustomPop::routeOf(this), &handler_, in, fields_->name, handler_.state().typeChain);
}

void WalletImportPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && screenparts::pageLocale(this) != locale_)
        screenparts::rebuildRoute(this);
}
