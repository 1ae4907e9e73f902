#include "TokenListPage.h"

#include "companions/Avatar.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "shell/ShellContext.h"
#include "veneer/EngineContext.h"
#include "wallet/context/Unobserved.h"
#include "wallet/formatters/InputFormat.h"
#include "wallet/formatters/TextInputFormatter.h"
#include "wallet/lists/ListParts.h"
#include "wallet/lists/TokenListModel.h"
#include "wallet/lists/TokenRowDelegate.h"
#include "wallet/screenutils/Detached.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/EmptyView.h"
#include "wallet/widgets/HomeGlyph.h"
#include "wallet/widgets/LoadingWidget.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// One contract look-up at a time in the whole wallet (per engine).
struct LookupGuard {
    bool busy = false;
};

bool& lookupBusy(const QWidget* context)
{
    const shell::EngineRef engine = shell::EngineRef::of(context);
    return engine.run(
        [] { return std::ref(veneer::EngineContext::current()->singleton<LookupGuard>("wallet.tokenLookup").busy); });
}

// Clears the guard however the look-up ends.
struct GuardRelease {
    bool* flag;
    ~GuardRelease()
    {
        if (flag)
            *flag = false;
    }
};

QLineEdit* sheetField(QWidget* sheet, const QString& name, const QString& hint, TextInputFormatters formatters)
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* field = new QLineEdit(sheet);
    field->setObjectName(name);
    field->setFrame(false);
    field->setFixedHeight(40);
    field->setPlaceholderText(hint);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; font-size: 14px; color: %1; }")
            .arg(theme.mainText().name()));
    attachFormatters(field, std::move(formatters));
    return field;
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(kit::CTheme::defaultTheme().hairline().name(QColor::HexArgb)));
    return line;
}

} // namespace

TokenListPage::TokenListPage(TokenListHandler& handler, Ports ports, QWidget* parent)
    : QWidget(parent)
    , handler_(handler)
    , ports_(std::move(ports))
{
    setObjectName(QStringLiteral("tokenList"));
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QPointer<TokenListPage> self(this);

    bar_ = makeBar();
    column->addWidget(bar_);

    // The search box: white, a thin border, corners of 12.
    auto* box = new kit::DecoratedBox(this);
    kit::BoxDecoration look;
    look.fill = palette::white;
    look.borderColor = theme.hairline();
    look.borderWidth = 1;
    look.radius = 12;
    box->setDecoration(look);
    box->setFixedHeight(44);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 0, 12, 0);
    boxRow->setSpacing(8);
    boxRow->addWidget(HomeGlyph::iconOrDrawn(
        QStringLiteral("assets/img/search.png"), HomeGlyph::Kind::search, 18, theme.secondaryText()));
    search_
        = sheetField(box, QStringLiteral("tokenList.search"), i18nIn(this, QStringLiteral("输入Token名称或合约地址")),
            { InputFormat::content(), std::make_shared<LengthLimitFormatter>(50) });
    boxRow->addWidget(search_, 1);
    clear_ = new kit::CellGestureDetector(HomeGlyph::iconOrDrawn(QStringLiteral("assets/img/ic_close.png"),
                                              HomeGlyph::Kind::close, 18, theme.secondaryText()),
        [self] {
            if (self)
                self->search_->clear();
        });
    clear_->setObjectName(QStringLiteral("tokenList.clear"));
    clear_->hide();
    boxRow->addWidget(clear_);
    auto* boxHolder = new QWidget(this);
    auto* boxMargins = new QVBoxLayout(boxHolder);
    boxMargins->setContentsMargins(15, 10, 15, 10);
    boxMargins->addWidget(box);
    column->addWidget(boxHolder);
    std::shared_ptr<TokenListHandler> keep = handler_.shared_from_this();
    connect(search_, &QLineEdit::textChanged, this, [this, keep](const QString& text) {
        clear_->setVisible(!text.isEmpty());
        runDetached(keep->filter(text), QStringLiteral("token search"));
    });

    // The body: loading, empty or the list.
    auto* bodyBox = new QWidget(this);
    body_ = new QStackedLayout(bodyBox);
    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new Loading, 0, Qt::AlignHCenter | Qt::AlignTop);
    loadingColumn->addStretch(1);
    body_->addWidget(loading);
    auto* empty = new EmptyView;
    empty->setObjectName(QStringLiteral("tokenList.empty"));
    body_->addWidget(empty);
    model_ = new TokenListModel(
        [chainOf = ports_.chainOf](qint64 cId) {
            const std::shared_ptr<ChainBean> chain = chainOf ? chainOf(cId) : nullptr;
            return chain ? chain->chainName : QString();
        },
        this);
    list_ = listparts::listView(model_,
        new TokenRowDelegate([this](const QString& address) { return listparts::picture(this, address); }, this), this,
        QStringLiteral("tokenList.list"));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(&companions::AvatarCache::of(this), &companions::AvatarCache::pictureReady, this, [this] {
        if (list_)
            list_->viewport()->update();
    });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (TokenRowDelegate::switchRect(list_->visualRect(index)).contains(pressedAt_))
            toggle(index.row());
        else
            openToken(index.row());
    });
    list_->viewport()->installEventFilter(this);
    body_->addWidget(list_);
    column->addWidget(bodyBox, 1);
    refresh();
}

QWidget* TokenListPage::makeBar()
{
    QPointer<TokenListPage> self(this);
    auto* add = new kit::CellGestureDetector(HomeGlyph::iconOrDrawn(QStringLiteral("assets/img/ic_add.png"),
                                                 HomeGlyph::Kind::add, 22, kit::CTheme::defaultTheme().mainText()),
        [self] {
            if (self)
                self->showAddSheet();
        });
    add->setObjectName(QStringLiteral("tokenList.add"));
    // text-check: allow (the wallet catalogue's source key)
    return defaultAppBar(this, QStringLiteral("Token管理"), nullptr, { add });
}

void TokenListPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange || !bar_)
        return;
    // The bar and the hint in the new language; the rows show what the chains are named.
    QWidget* next = makeBar();
    delete layout()->replaceWidget(bar_, next);
    bar_->deleteLater();
    bar_ = next;
    search_->setPlaceholderText(i18nIn(this, QStringLiteral("输入Token名称或合约地址")));
}

bool TokenListPage::eventFilter(QObject* watched, QEvent* event)
{
    // Where a tap on a row lands decides between its switch and the rest of it.
    if (list_ && watched == list_->viewport() && event->type() == QEvent::MouseButtonPress)
        pressedAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    return QWidget::eventFilter(watched, event);
}

void TokenListPage::refresh()
{
    const std::optional<QList<TokenBalancePair>>& list = handler_.state().tokenList;
    if (!list) {
        body_->setCurrentIndex(0);
        return;
    }
    model_->setPairs(*list);
    body_->setCurrentIndex(list->isEmpty() ? 1 : 2);
}

void TokenListPage::toggle(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    const TokenBalancePair pair = model_->pair(row);
    runDetached(toggleFlow(this, handler_.shared_from_this(), pair, pair.second.status() == 1 ? 0 : 1),
        QStringLiteral("token visibility"));
}

QCoro::Task<void> TokenListPage::toggleFlow(
    QPointer<TokenListPage> self, std::shared_ptr<TokenListHandler> handler, TokenBalancePair pair, int status)
{
    const QPointer<QWidget> loading = showLoadingDialog(self);
    try {
        co_await handler->changeStatus(pair, status);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("token visibility failed: ") + QString::fromUtf8(e.what()));
    }
    closeLoadingDialog(loading);
}

void TokenListPage::openToken(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    runDetached(
        openTokenFlow(this, handler_.shared_from_this(), model_->pair(row).first), QStringLiteral("token page"));
}

QCoro::Task<void> TokenListPage::openTokenFlow(
    QPointer<TokenListPage> self, std::shared_ptr<TokenListHandler> handler, TokenBean token)
{
    if (!self || !self->ports_.screen.openRoute)
        co_return;
    // The token's page at the wallet's address on the token's own chain.
    const std::shared_ptr<AddressBean> address = HomePageLogic::addressOn(self->ports_.account, token.cId);
    if (!address)
        co_return;
    const AccountBean account = self->ports_.account;
    const WalletScreenPorts ports = self->ports_.screen;
    const AssetBean asset = co_await handler->getAssetBean(token, address->aaId);
    if (!self)
        co_return;
    co_await ports.openRoute(QStringLiteral("/coin_info"), RouteArguments::list({ account, asset, address }));
}

void TokenListPage::showAddSheet()
{
    *fields_ = Fields();
    runDetached(sheetFlow(this, handler_.shared_from_this()), QStringLiteral("add asset"));
}

QCoro::Task<void> TokenListPage::sheetFlow(QPointer<TokenListPage> self, std::shared_ptr<TokenListHandler>)
{
    if (!self)
        co_return;
    QWidget* sheet = self->addSheet();
    co_await showBottomDialog(self, sheet, i18nIn(self, QStringLiteral("添加资产")));
}

QWidget* TokenListPage::addSheet()
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("addAsset"));
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(5, 0, 5, 10);
    column->setSpacing(4);
    QPointer<TokenListPage> self(this);
    QPointer<QWidget> where(sheet);
    const auto i18nHeading = [&](const QString& text) {
        column->addWidget(screenparts::label(i18nIn(this, text), 14, theme.mainText(), sheet, QString(), 600));
    };

    i18nHeading(QStringLiteral("网络"));
    auto* networkText
        = screenparts::label(QString(), 14, theme.secondaryText(), sheet, QStringLiteral("addAsset.networkText"));
    auto* network = new kit::CellGestureDetector(networkText, [self, where] {
        if (self)
            runDetached(pickNetwork(self, where), QStringLiteral("add asset network"));
    });
    network->setObjectName(QStringLiteral("addAsset.network"));
    network->setFixedHeight(40);
    column->addWidget(network);

    i18nHeading(QStringLiteral("合约地址"));
    auto* contractRow = new QHBoxLayout;
    QLineEdit* contract
        = sheetField(sheet, QStringLiteral("addAsset.contract"), i18nIn(this, QStringLiteral("请输入合约地址")),
            { InputFormat::textAndDigits(), std::make_shared<LengthLimitFormatter>(60) });
    contractRow->addWidget(contract, 1);
    auto* paste = new QPushButton(i18nIn(this, QStringLiteral("粘贴")), sheet);
    paste->setObjectName(QStringLiteral("addAsset.paste"));
    paste->setFlat(true);
    paste->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-size: 14px; border: none; }").arg(theme.accent().name()));
    contractRow->addWidget(paste);
    column->addLayout(contractRow);
    column->addWidget(divider(sheet));

    i18nHeading(QStringLiteral("Token名称"));
    QLineEdit* name = sheetField(sheet, QStringLiteral("addAsset.name"),
        i18nIn(this, QStringLiteral("请输入Token名称")), { std::make_shared<LengthLimitFormatter>(20) });
    column->addWidget(name);
    column->addWidget(divider(sheet));

    i18nHeading(QStringLiteral("精度"));
    QLineEdit* precision
        = sheetField(sheet, QStringLiteral("addAsset.precision"), i18nIn(this, QStringLiteral("请输入精度")),
            { std::make_shared<AllowListFormatter>(QRegularExpression(QStringLiteral("[0-9]"))),
                std::make_shared<LengthLimitFormatter>(2) });
    precision->setText(fields_->precision);
    column->addWidget(precision);
    column->addWidget(divider(sheet));
    column->addSpacing(20);
    std::shared_ptr<TokenListHandler> keep = handler_.shared_from_this();
    column->addWidget(screenparts::primaryButton(
        i18nIn(this, QStringLiteral("添加")),
        [self, keep, where] {
            if (self)
                runDetached(addFlow(self, keep, where), QStringLiteral("add asset"));
        },
        sheet, QStringLiteral("addAsset.add")));

    std::shared_ptr<Fields> fields = fields_;
    connect(paste, &QPushButton::clicked, sheet, [self, contract] {
        contract->setText(QApplication::clipboard()->text());
        if (self && self->ports_.screen.toast)
            // text-check: allow (the wallet catalogue's source key)
            self->ports_.screen.toast(QStringLiteral("粘贴成功"), QVariant());
    });
    connect(contract, &QLineEdit::textChanged, sheet, [self, fields, where](const QString& text) {
        fields->contract = text;
        if (self)
            runDetached(lookUpContract(self, where, text), QStringLiteral("contract look-up"));
    });
    connect(name, &QLineEdit::textChanged, sheet, [fields](const QString& text) { fields->name = text; });
    connect(precision, &QLineEdit::textChanged, sheet, [fields](const QString& text) { fields->precision = text; });
    showNetwork(sheet);
    return sheet;
}

void TokenListPage::showNetwork(QWidget* sheet)
{
    auto* text = sheet ? sheet->findChild<QLabel*>(QStringLiteral("addAsset.networkText")) : nullptr;
    if (!text)
        return;
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    const std::shared_ptr<ChainBean> chain
        = fields_->network && ports_.chainOf ? ports_.chainOf(*fields_->network) : nullptr;
    text->setText(chain ? chain->chainName : i18nIn(this, QStringLiteral("请选择网络")));
    text->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;")
            .arg((chain ? theme.mainText() : theme.secondaryText()).name(QColor::HexArgb)));
}

QCoro::Task<void> TokenListPage::pickNetwork(QPointer<TokenListPage> self, QPointer<QWidget> sheet)
{
    if (!self || !self->ports_.screen.openRoute)
        co_return;
    QList<qint64> cIds;
    for (const std::shared_ptr<AddressBean>& a : *self->ports_.account.addresses)
        cIds << a->cId;
    const QList<qint64> ids = HomePageLogic::tokenChainIds(cIds, self->ports_.chainOf);
    std::any chosen = nullptr;
    if (self->fields_->network)
        chosen = *self->fields_->network;
    const QVariant picked = co_await self->ports_.screen.openRoute(
        QStringLiteral("/select_chain"), RouteArguments::list({ ids, chosen }));
    if (!self || !picked.isValid())
        co_return;
    self->fields_->network = picked.toLongLong();
    self->showNetwork(sheet);
}

QCoro::Task<void> TokenListPage::lookUpContract(QPointer<TokenListPage> self, QPointer<QWidget> sheet, QString contract)
{
    if (!self || !self->fields_->network)
        co_return;
    bool& busy = lookupBusy(self);
    if (busy)
        co_return;
    busy = true;
    GuardRelease release { &busy };
    const std::shared_ptr<ChainBean> chain
        = self->ports_.chainOf ? self->ports_.chainOf(*self->fields_->network) : nullptr;
    if (!chain || !self->ports_.isValidAddress || !self->ports_.isValidAddress(contract, int(chain->chainId)))
        co_return;
    const TokenDetailDialog::Lookup lookup = self->ports_.tokenInfo;
    const QPointer<QWidget> loading = showLoadingDialog(self);
    std::optional<ContractInfo> info;
    try {
        info = co_await lookup(chain->cId, contract);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("contract look-up failed: ") + QString::fromUtf8(e.what()));
    }
    closeLoadingDialog(loading);
    if (!self || !sheet || !info)
        co_return;
    if (auto* name = sheet->findChild<QLineEdit*>(QStringLiteral("addAsset.name")))
        name->setText(info->symbol);
    if (auto* precision = sheet->findChild<QLineEdit*>(QStringLiteral("addAsset.precision")))
        precision->setText(info->precision);
}

QCoro::Task<void> TokenListPage::addFlow(
    QPointer<TokenListPage> self, std::shared_ptr<TokenListHandler> handler, QPointer<QWidget> sheet)
{
    if (!self)
        co_return;
    const Fields fields = *self->fields_;
    const WalletScreenPorts ports = self->ports_.screen;
    const bool added
        = co_await handler->addTokenAddress(fields.name, fields.contract, fields.precision, fields.network);
    if (!self)
        co_return;
    if (added) {
        if (sheet)
            kit::CustomPop::pop(sheet);
        co_return;
    }
    if (ports.toast)
        // text-check: allow (the wallet catalogue's source key)
        ports.toast(QStringLiteral("添加失败，请检查信息是否正确"), QVariant());
}
