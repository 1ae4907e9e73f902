#include "AddressBookPage.h"

#include "PrivateKeyText.h"
#include "companions/Avatar.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/SubmitButton.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"
#include "wallet/formatters/TextInputFormatter.h"
#include "wallet/lists/AddressBookDelegate.h"
#include "wallet/lists/AddressBookModel.h"
#include "wallet/lists/ListParts.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/EmptyView.h"
#include "wallet/widgets/Input.h"
#include "wallet/widgets/PImage.h"
#include "wallet/widgets/PickerRow.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"
#include "wallet/widgets/WalletToasts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kAddressMaxLength = 50;

// The add and edit sheet's content; closes its sheet with "success" once the
// handler has stored the entry.
class AddressSheet : public QWidget {
public:
    AddressSheet(std::shared_ptr<AddressBookHandler> handler, std::shared_ptr<ChainBean> chain,
        std::optional<AddressBookBean> entry, std::function<QList<qint64>()> networks,
        AddressBookPage::ChainLookup chainOf, WalletScreenPorts ports)
        : handler_(std::move(handler))
        , chain_(std::move(chain))
        , entry_(entry ? std::make_shared<AddressBookBean>(*entry) : nullptr)
        , networks_(std::move(networks))
        , chainOf_(std::move(chainOf))
        , ports_(std::move(ports))
    {
        setObjectName(QStringLiteral("addressBookSheet"));
        const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
        column_ = new QVBoxLayout(this);
        column_->setContentsMargins(20, 10, 20, 20);
        column_->setSpacing(10);
        column_->addWidget(
            screenparts::label(i18n(QStringLiteral("选择网络")).trimmed(), 14, theme.mainText(), this, {}, 500));
        chainRow_ = chainRow();
        column_->addWidget(chainRow_);

        column_->addWidget(screenparts::label(i18n(QStringLiteral("转账地址")), 14, theme.mainText(), this, {}, 500));
        auto* addressRow = new QHBoxLayout;
        Input::Options addressOptions;
        addressOptions.hintText = i18n(QStringLiteral("输入或粘贴转账地址")).trimmed();
        addressOptions.inputFormatters = { std::make_shared<LengthLimitFormatter>(kAddressMaxLength) };
        address_ = new Input(addressOptions, this);
        address_->setObjectName(QStringLiteral("addressBookSheet.address"));
        addressRow->addWidget(address_, 1);
        auto* paste = new QPushButton(i18n(QStringLiteral("粘贴")), this);
        paste->setObjectName(QStringLiteral("addressBookSheet.paste"));
        paste->setFlat(true);
        paste->setFixedHeight(44);
        paste->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 14px; border: none; padding: 0 6px; }")
                .arg(theme.accent().name()));
        QObject::connect(paste, &QPushButton::clicked, this, [this] { pasteAddress(); });
        addressRow->addWidget(paste);
        column_->addLayout(addressRow);

        column_->addWidget(screenparts::label(i18n(QStringLiteral("备注名")), 14, theme.mainText(), this, {}, 500));
        Input::Options nameOptions;
        nameOptions.hintText = i18n(QStringLiteral("输入备注名")).trimmed();
        name_ = new Input(nameOptions, this);
        name_->setObjectName(QStringLiteral("addressBookSheet.name"));
        column_->addWidget(name_);
        if (entry_) {
            address_->setText(entry_->address);
            name_->setText(entry_->name);
        }
        column_->addSpacing(14);
        // The catalogue holds the same text for every language.
        auto* save = new QPushButton(shell::S(this).text(entry_ ? QStringLiteral("wallet.addressBook.save")
                                                                : QStringLiteral("wallet.addressBook.add")),
            this);
        save->setObjectName(QStringLiteral("addressBookSheet.save"));
        save->setFixedHeight(48);
        save->setStyleSheet(palette::sheet(QStringLiteral("QPushButton { background: @slate26; color: @white; border: "
                                                          "none; border-radius: 12px; font-size: 16px; }")));
        QObject::connect(save, &QPushButton::clicked, this, [this] { [[maybe_unused]] QCoro::Task<void> t = store(); });
        column_->addWidget(save);
    }

private:
    QWidget* chainRow()
    {
        const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(8);
        QWidget* icon = PickerRow::chainIcon(chain_->chainIcon, 20, content);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(icon);
        QLabel* name = screenparts::label(
            chain_->chainName, 14, theme.mainText(), content, QStringLiteral("addressBookSheet.chainName"));
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(name, 1);
        auto* arrow = new PImage(
            QStringLiteral("assets/img/right_arrow.png"), 16, 16, std::nullopt, Qt::KeepAspectRatio, content);
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(arrow);
        auto* cell = new kit::CellGestureDetector(
            content, [this] { [[maybe_unused]] QCoro::Task<void> t = pickChain(); }, this);
        cell->setObjectName(QStringLiteral("addressBookSheet.chain"));
        cell->setFixedHeight(44);
        cell->setDecoration(kit::BoxDecoration { palette::white, theme.hairline(), 1, 6 });
        return cell;
    }

    QCoro::Task<void> pickChain()
    {
        QPointer<AddressSheet> self(this);
        const QVariant picked = co_await ports_.openRoute(
            QStringLiteral("/select_chain"), RouteArguments::list({ networks_(), chain_->cId }));
        if (!self || !picked.canConvert<qint64>())
            co_return;
        const std::shared_ptr<ChainBean> chain = chainOf_(picked.value<qint64>());
        if (!chain)
            co_return;
        chain_ = chain;
        QWidget* next = chainRow();
        delete column_->replaceWidget(chainRow_, next);
        chainRow_->deleteLater();
        chainRow_ = next;
    }

    void pasteAddress()
    {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        const QString text = clipboard ? clipboard->text() : QString();
        if (!clipboard)
            Log::warn(QStringLiteral("粘贴失败: no clipboard"));
        else if (!text.isEmpty())
            address_->setText(text);
    }

    QCoro::Task<void> store()
    {
        if (busy_)
            co_return;
        busy_ = true;
        QPointer<AddressSheet> self(this);
        const shell::EngineRef engine = shell::EngineRef::of(this);
        // Validated as typed, blanks included: the handler decides.
        const QString address = address_->text();
        const QString name = name_->text();
        std::shared_ptr<AddressBookHandler> handler = handler_;
        std::shared_ptr<AddressBookBean> entry = entry_;
        std::shared_ptr<ChainBean> chain = chain_;
        bool stored = false;
        bool failed = false;
        try {
            stored = co_await engine.run([&] {
                return entry ? handler->updateAddress(address, name, *entry, chain)
                             : handler->addAddress(address, name, chain);
            });
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("address book save failed: ") + QString::fromUtf8(e.what()));
            failed = true;
        }
        if (!self)
            co_return;
        busy_ = false;
        // The store refused the entry: said on the sheet, which stays open.
        if (failed && ports_.toast)
            // text-check: allow (the wallet catalogue's source key)
            ports_.toast(QStringLiteral("保存失败"), QVariant());
        if (stored)
            kit::CustomPop::pop(this, QStringLiteral("success"));
    }

    std::shared_ptr<AddressBookHandler> handler_;
    std::shared_ptr<ChainBean> chain_;
    std::shared_ptr<AddressBookBean> entry_;
    std::function<QList<qint64>()> networks_;
    AddressBookPage::ChainLookup chainOf_;
    WalletScreenPorts ports_;
    QVBoxLayout* column_ = nullptr;
    QWidget* chainRow_ = nullptr;
    Input* address_ = nullptr;
    Input* name_ = nullptr;
    bool busy_ = false;
};

} // namespace

AddressBookPage::AddressBookPage(std::shared_ptr<AddressBookHandler> handler,
    std::shared_ptr<AddressBookNotifier> notifier, std::shared_ptr<ChainBean> chain, AccountBean account,
    bool selecting, ChainLookup chainOf, WalletScreenPorts ports, QWidget* parent)
    : TranslatedPage(parent)
    , handler_(std::move(handler))
    , notifier_(std::move(notifier))
    , chain_(std::move(chain))
    , account_(std::move(account))
    , selecting_(selecting)
    , chainOf_(std::move(chainOf))
    , ports_(std::move(ports))
{
    setObjectName(QStringLiteral("AddressBookPage"));
    screenparts::whitePage(this);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    model_ = new AddressBookModel(chainOf_, this);
    QPointer<AddressBookPage> self(this);
    delegate_ = new AddressBookDelegate(
        [self](const QString& icon) { return self ? listparts::picture(self, icon) : QPixmap(); }, this);
    connect(&companions::AvatarCache::of(this), &companions::AvatarCache::pictureReady, this,
        [this] { model_->iconsChanged(); });
    connect(delegate_, &AddressBookDelegate::tapped, this,
        [this](int row, AddressBookDelegate::Area area) { onTapped(row, int(area)); });

    body_ = new QStackedWidget(this);
    list_ = listparts::listView(model_, delegate_, body_, QStringLiteral("addressBook.list"));
    body_->addWidget(list_);

    column_->addWidget(body_, 1);
    retranslate();
    connect(notifier_.get(), &AddressBookNotifier::changed, this, [this] { render(); });
    render();
}

void AddressBookPage::retranslate()
{
    // A language change arrives outside the engine's dispatch; the texts read its language.
    engine_.run([&] { rebuildTexts(); });
}

void AddressBookPage::rebuildTexts()
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    // text-check: allow (the wallet catalogue's source key)
    QWidget* bar = defaultAppBar(this, QStringLiteral("地址簿"));
    if (bar_) {
        delete column_->replaceWidget(bar_, bar);
        bar_->deleteLater();
    } else {
        column_->insertWidget(0, bar);
    }
    bar_ = bar;

    auto* texts = new QWidget;
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 12, 0, 0);
    textColumn->addWidget(screenparts::label(i18n(QStringLiteral("暂未添加地址")), 15, theme.mainText(), texts,
        QStringLiteral("addressBook.emptyTitle"), 500, Qt::AlignCenter));
    textColumn->addWidget(screenparts::label(i18n(QStringLiteral("转账时可直接填入添加的地址")), 13,
        theme.secondaryText(), texts, QStringLiteral("addressBook.emptyText"), 0, Qt::AlignCenter));
    auto* empty = new EmptyView(QStringLiteral("assets/img/setting/no_address.png"), 39, texts);
    if (empty_) {
        body_->removeWidget(empty_);
        empty_->deleteLater();
    }
    empty_ = empty;
    body_->addWidget(empty_);

    QPointer<AddressBookPage> self(this);
    kit::SubmitButton* add = screenparts::primaryButton(
        QStringLiteral("⊕ ") + i18n(QStringLiteral("添加新地址")),
        [self] {
            if (self) [[maybe_unused]]
                QCoro::Task<void> t = self->add();
        },
        this, QStringLiteral("addressBook.add"));
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(15, 10, 15, 24);
    holderLayout->addWidget(add);
    if (addButton_) {
        delete column_->replaceWidget(addButton_, holder);
        addButton_->deleteLater();
    } else {
        column_->addWidget(holder);
    }
    addButton_ = holder;

    delegate_->setLabels(i18n(QStringLiteral("删除")), i18n(QStringLiteral("复制")));
    if (list_)
        list_->viewport()->update();
    render();
}

void AddressBookPage::render()
{
    if (!model_ || !body_)
        return;
    model_->setEntries(notifier_->state().addressList);
    body_->setCurrentWidget(model_->rowCount() > 0 ? static_cast<QWidget*>(list_) : empty_);
}

void AddressBookPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // After the first frame: the route exists once the push is done.
    QPointer<AddressBookPage> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            if (shell::Navigator* navigator = kit::CustomPop::nearestNavigator(self)) {
                navigator->setBackGuard(self, [] {
                    Log::info(QStringLiteral("----------didpop:false"));
                    return false;
                });
            }
            [[maybe_unused]] QCoro::Task<void> t = self->refresh();
        },
        Qt::QueuedConnection);
}

QList<qint64> AddressBookPage::networkIds() const
{
    return PrivateKeyText::sortedChainIds(networkIds_, chainOf_);
}

QCoro::Task<void> AddressBookPage::loadNetworkIds()
{
    if (!ports_.walletChainIds)
        co_return;
    QPointer<AddressBookPage> self(this);
    QList<qint64> ids;
    try {
        ids = co_await engine_.run([&] { return ports_.walletChainIds(account_.accountId); });
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("address rows failed: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    if (self)
        self->networkIds_ = std::move(ids);
}

QCoro::Task<void> AddressBookPage::refresh()
{
    QPointer<AddressBookPage> self(this);
    std::shared_ptr<AddressBookHandler> handler = handler_;
    try {
        QCoro::Task<void> load = engine_.run([&] { return handler->refreshAddressBook(); });
        co_await std::move(load);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("address book load failed: ") + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    co_await self->loadNetworkIds();
    if (self)
        self->render();
}

QCoro::Task<void> AddressBookPage::remove(qint64 entryId)
{
    QPointer<AddressBookPage> self(this);
    std::shared_ptr<AddressBookHandler> handler = handler_;
    try {
        co_await engine_.run([&] { return handler->deleteAddress(entryId); });
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("address book delete failed: ") + QString::fromUtf8(e.what()));
        if (self && self->ports_.toast)
            // text-check: allow (the wallet catalogue's source key)
            self->ports_.toast(QStringLiteral("删除失败,请重试"), QVariant());
    }
    if (self)
        self->render();
}

void AddressBookPage::onTapped(int row, int area)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    const AddressBookBean entry = model_->entry(row);
    switch (AddressBookDelegate::Area(area)) {
    case AddressBookDelegate::Area::Remove: {
        [[maybe_unused]] QCoro::Task<void> t = remove(entry.addressBookId);
        break;
    }
    case AddressBookDelegate::Area::Copy:
        WalletToasts::copyString(this, entry.address);
        break;
    case AddressBookDelegate::Area::Card:
        if (selecting_) {
            kit::CustomPop::pop(this, QStringList { entry.address });
        } else {
            Log::info(QStringLiteral("bean:") + entry.toString());
            std::shared_ptr<ChainBean> chain = chainOf_(entry.cId);
            if (chain) [[maybe_unused]]
                QCoro::Task<void> t = showAddDialog(chain, entry);
        }
        break;
    case AddressBookDelegate::Area::None:
        break;
    }
}

QCoro::Task<void> AddressBookPage::add()
{
    QPointer<AddressBookPage> self(this);
    co_await loadNetworkIds();
    if (!self)
        co_return;
    RouteArguments arguments = RouteArguments::list({ networkIds(), chain_ ? chain_->cId : qint64(-1) });
    const QVariant picked = co_await ports_.openRoute(QStringLiteral("/select_chain"), std::move(arguments));
    if (!self || !picked.canConvert<qint64>())
        co_return;
    const std::shared_ptr<ChainBean> chain = chainOf_(picked.value<qint64>());
    if (chain)
        co_await showAddDialog(chain);
}

QCoro::Task<void> AddressBookPage::showAddDialog(std::shared_ptr<ChainBean> chain, std::optional<AddressBookBean> entry)
{
    QPointer<AddressBookPage> self(this);
    const bool editing = entry.has_value();
    QWidget* content = engine_.run([&] {
        return new AddressSheet(
            handler_, chain, entry, [self] { return self ? self->networkIds() : QList<qint64>(); }, chainOf_, ports_);
    });
    const QString title = i18nIn(this, editing ? QStringLiteral("编辑地址") : QStringLiteral("添加地址"));
    const QVariant result = co_await kit::showSelvaneStyleBottomDialog(this, content, title);
    if (self && result.toString() == QLatin1String("success"))
        co_await self->refresh();
}
