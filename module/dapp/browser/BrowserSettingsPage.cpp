#include "BrowserSettingsPage.h"

#include "dapp/browser/AnimatedVeneerBrowserLogo.h"
#include "dapp/browser/BrowserActions.h"
#include "dapp/browser/ColourPickerDialog.h"
#include "dapp/browser/CustomPopupMenu.h"
#include "dapp/browser/MultiSelectDialog.h"
#include "dapp/browser/ProjectInfoPopup.h"
#include "dapp/browser/SettingTextDialog.h"
#include "dapp/browser/WebViewSettings.h"
#include "kit/BaseUIUtils.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "os/Config.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace browser {

namespace {

QLabel* label(const QString& text, int size, const QColor& color, QWidget* parent, int weight = 0)
{
    QLabel* l = kit::plainLabel(kit::textStyle(color, size, weight), parent, Qt::AlignLeft | Qt::AlignVCenter);
    l->setText(text);
    l->setWordWrap(true);
    // Long words (a user agent) are cut rather than widening the page.
    l->setMinimumWidth(1);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

// A row: its title and subtitle at the start, the control at the end.
QWidget* settingRow(const QString& title, const QString& subtitle, QWidget* control, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 8, 16, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(title, kit::FontSize::body, kit::CTheme::defaultTheme().mainText(), row));
    if (!subtitle.isEmpty())
        texts->addWidget(label(subtitle, kit::FontSize::footnote, kit::CTheme::defaultTheme().secondaryText(), row));
    line->addLayout(texts, 1);
    if (control) {
        control->setParent(row);
        line->addWidget(control, 0, Qt::AlignVCenter);
    }
    return row;
}

// A button as tall as the wrapped texts its layout holds.
class LaidOutButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }
};

// A row that opens something when tapped: its title and subtitle.
QPushButton* tappableRow(const QString& title, const QString& subtitle, const QString& name, QWidget* parent)
{
    auto* row = new LaidOutButton(parent);
    row->setObjectName(name);
    row->setFlat(true);
    auto* texts = new QVBoxLayout(row);
    texts->setContentsMargins(16, 8, 16, 8);
    texts->setSpacing(2);
    texts->addWidget(label(title, kit::FontSize::body, kit::CTheme::defaultTheme().mainText(), row));
    QLabel* below = label(subtitle, kit::FontSize::footnote, kit::CTheme::defaultTheme().secondaryText(), row);
    below->setObjectName(name + QStringLiteral(".subtitle"));
    texts->addWidget(below);
    for (QLabel* l : row->findChildren<QLabel*>())
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy grows = row->sizePolicy();
    grows.setHeightForWidth(true);
    row->setSizePolicy(grows);
    return row;
}

// A small filled circle of the colour, for the colour rows' buttons.
QIcon swatch(const QColor& colour)
{
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kit::CTheme::defaultTheme().hairline(), 1));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1, 1, 22, 22));
    return QIcon(picture);
}

// The app's icon in a circle.
QLabel* roundLogo(int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setPixmap(AnimatedVeneerBrowserLogo::circularIcon(size));
    return label;
}

} // namespace

BrowserSettingsPage::BrowserSettingsPage(std::shared_ptr<BrowserScope> scope, QWidget* parent)
    : QWidget(parent)
    , scope_(std::move(scope))
{
    setObjectName(QStringLiteral("browserSettings"));
    actions::whitePage(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* more = new QPushButton(QStringLiteral("\u22EE"));
    more->setObjectName(QStringLiteral("browserSettings.menu"));
    more->setFlat(true);
    more->setFixedSize(32, 32);
    auto* menu = new CustomPopupMenu(this);
    menu->setObjectName(QStringLiteral("browserSettings.menuList"));
    for (const auto& [value, key, name] :
        { std::tuple { kResetBrowser, "browser.settings.resetBrowser", "resetBrowser" },
            std::tuple { kResetWebView, "browser.settings.resetWebView", "resetWebView" } }) {
        auto* item = new CustomPopupMenuItem(
            value, CustomPopupMenuItem::labelled(actions::text(this, QLatin1String(key)), QStringLiteral("\u21BA")));
        item->setObjectName(QStringLiteral("browserSettings.") + QLatin1String(name));
        menu->addItem(item);
    }
    connect(menu, &CustomPopupMenu::chosen, this,
        [this](const QVariant& value) { popupMenuChoiceAction(value.toString()); });
    connect(more, &QPushButton::clicked, this, [menu, more] { menu->popup(more); });
    kit::AppBarOptions bar;
    bar.title = actions::text(this, QStringLiteral("browser.settings"));
    bar.actions = { more };
    column->addWidget(kit::BaseUIUtils::makeAppbar(this, bar));

    auto* tabs = new QWidget(this);
    auto* tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(8, 0, 8, 0);
    const QStringList tabNames { actions::text(this, QStringLiteral("browser.settings.crossPlatform")),
        QStringLiteral("Android"), QStringLiteral("iOS") };
    for (int i = 0; i < tabNames.size(); ++i) {
        auto* tab = new QPushButton(tabNames[i], tabs);
        tab->setObjectName(QStringLiteral("browserSettings.tab%1").arg(i));
        tab->setFlat(true);
        tab->setCheckable(true);
        tab->setAutoExclusive(true);
        tab->setChecked(i == 0);
        if (i == 0) {
            // The cross-platform tab carries the app's icon, small and round.
            tab->setIcon(QIcon(AnimatedVeneerBrowserLogo::circularIcon(16)));
            tab->setIconSize(QSize(16, 16));
        }
        connect(tab, &QPushButton::clicked, this, [this, i] { showTab(i); });
        tabRow->addWidget(tab, 1);
    }
    column->addWidget(tabs);
    list_ = new QWidget;
    rows_ = new QVBoxLayout(list_);
    rows_->setContentsMargins(0, 0, 0, 16);
    rows_->setSpacing(0);
    QScrollArea* scroll = actions::verticalScroll(list_, this);
    scroll->setObjectName(QStringLiteral("browserSettings.scroll"));
    column->addWidget(scroll, 1);

    QPointer<BrowserSettingsPage> self(this);
    auto again = [self] {
        if (self)
            self->scheduleRebuild();
    };
    listeners_[0] = scope_->browserModel()->addListener(again);
    listeners_[1] = scope_->windowModel()->addListener(again);
    listeners_[2] = scope_->webViewModel()->addListener(again);
    rebuild();
}

BrowserSettingsPage::~BrowserSettingsPage()
{
    scope_->browserModel()->removeListener(listeners_[0]);
    scope_->windowModel()->removeListener(listeners_[1]);
    scope_->webViewModel()->removeListener(listeners_[2]);
}

void BrowserSettingsPage::scheduleRebuild()
{
    if (pending_)
        return;
    pending_ = true;
    QPointer<BrowserSettingsPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->pending_ = false;
        self->rebuild();
    });
}

void BrowserSettingsPage::rebuild()
{
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QColor text = kit::CTheme::defaultTheme().mainText();
    const BrowserSettings settings = scope_->browserModel()->getSettings();
    auto title = [&](const QString& shown) {
        QLabel* h = label(shown, kit::FontSize::callout, text, list_, 600);
        h->setContentsMargins(16, 16, 16, 4);
        rows_->addWidget(h);
    };
    auto header = [&](const QString& key) { title(actions::text(this, key)); };
    const std::shared_ptr<WebViewModel> tab = scope_->windowModel()->currentTabModel();
    if (tab_ > 0) {
        // The platform lists: empty while no tab is open.
        const WebViewSettingList& list = tab_ == 1 ? WebViewSettings::androidList() : WebViewSettings::iosList();
        if (tab) {
            title(list.title);
            // The iOS rows apply without reading the web view's settings back.
            addWebViewRows(list.rows, tab, tab_ == 1);
        }
        rows_->addStretch(1);
        return;
    }
    header(QStringLiteral("browser.settings.general"));

    auto* engines = new QComboBox;
    engines->setObjectName(QStringLiteral("browserSettings.searchEngine"));
    engines->setFixedWidth(120);
    for (const SearchEngineModel& e : searchEngineList())
        engines->addItem(e.name);
    engines->setCurrentIndex(qMax(0, searchEngineIndex(settings.searchEngine)));
    connect(engines, &QComboBox::activated, this, [this](int index) {
        BrowserSettings copy = scope_->browserModel()->getSettings();
        copy.searchEngine = searchEngineList().at(index);
        scope_->browserModel()->updateSettings(copy);
    });
    rows_->addWidget(settingRow(actions::text(this, QStringLiteral("browser.settings.searchEngine")),
        settings.searchEngine.name, engines, list_));

    const QString homeSubtitle = !settings.homePageEnabled
        ? actions::text(this, QStringLiteral("browser.settings.off"))
        : (settings.customUrlHomePage.isEmpty() ? actions::text(this, QStringLiteral("browser.settings.on"))
                                                : settings.customUrlHomePage);
    QPushButton* home = tappableRow(actions::text(this, QStringLiteral("browser.settings.homePage")), homeSubtitle,
        QStringLiteral("browserSettings.homePage"), list_);
    QPointer<BrowserSettingsPage> self(this);
    connect(home, &QPushButton::clicked, this, [self] { [[maybe_unused]] QCoro::Task<void> t = editHomePage(self); });
    rows_->addWidget(home);

    rows_->addWidget(settingRow(actions::text(this, QStringLiteral("browser.settings.userAgent")),
        WebViewSettings::defaultUserAgent(), nullptr, list_));
    auto* debugging = new QCheckBox;
    debugging->setObjectName(QStringLiteral("browserSettings.debugging"));
    debugging->setChecked(settings.debuggingEnabled);
    connect(debugging, &QCheckBox::toggled, this, [this](bool on) { setDebugging(on); });
    rows_->addWidget(settingRow(actions::text(this, QStringLiteral("browser.settings.debugging")),
        actions::text(this, QStringLiteral("browser.settings.debuggingNote")), debugging, list_));
    rows_->addWidget(settingRow(actions::text(this, QStringLiteral("browser.settings.package")),
        QStringLiteral("Package Name: %1\nVersion: %2\nBuild Number: %3")
            .arg(QCoreApplication::applicationName(), Config::instance().string(QStringLiteral("app.version")),
                Config::instance().string(QStringLiteral("app.build"))),
        nullptr, list_));
    addProjectRow();

    if (tab) {
        header(QStringLiteral("browser.settings.webView"));
        addWebViewRows(WebViewSettings::currentWebViewRows(), tab);
    }
    rows_->addStretch(1);
}

void BrowserSettingsPage::showTab(int index)
{
    tab_ = index;
    if (auto* button = findChild<QPushButton*>(QStringLiteral("browserSettings.tab%1").arg(index)))
        button->setChecked(true);
    rebuild();
}

void BrowserSettingsPage::addWebViewRows(
    const QList<WebViewSettingRow>& rows, const std::shared_ptr<WebViewModel>& tab, bool reread)
{
    for (const WebViewSettingRow& row : rows) {
        const QJsonValue shown = WebViewSettings::shown(tab->settings, row);
        QWidget* control = nullptr;
        const QString setting = row.setting;
        if (row.kind == QLatin1String("dialog")) {
            // The whole row opens the dialog; it shows the text set, or what it is for.
            const QString text = shown.toString();
            QPushButton* open = tappableRow(
                row.label, text.isEmpty() ? row.subtitle : text, QStringLiteral("browserSettings.") + setting, list_);
            QPointer<BrowserSettingsPage> self(this);
            connect(open, &QPushButton::clicked, this, [self, row, text, reread] {
                [[maybe_unused]] QCoro::Task<void> t = editText(self, row, text, reread);
            });
            rows_->addWidget(open);
            continue;
        }
        if (row.kind == QLatin1String("switch")) {
            auto* box = new QCheckBox;
            box->setChecked(shown.toBool());
            connect(box, &QCheckBox::toggled, this,
                [this, setting, reread](bool on) { writeSetting(setting, on, reread); });
            control = box;
        } else if (row.kind == QLatin1String("colour")) {
            // The present colour's text, or the call to pick one; a tap opens the colour dialog.
            const bool set = shown.isString() && !shown.toString().isEmpty();
            auto* button = new QPushButton(
                set ? shown.toString() : actions::text(this, QStringLiteral("browser.settings.pickColour")));
            button->setFixedWidth(140);
            button->setStyleSheet(kit::textStyle(kit::CTheme::defaultTheme().mainText(), kit::FontSize::footnote));
            if (const QColor colour(shown.toString()); set && colour.isValid())
                button->setIcon(swatch(colour));
            QPointer<BrowserSettingsPage> self(this);
            connect(button, &QPushButton::clicked, this, [self, setting] {
                if (!self)
                    return;
                // Every colour the user moves to is written at once, read back from the web view.
                [[maybe_unused]] QCoro::Task<void> t
                    = ColourPickerDialog::open(self, [self, setting](const QColor& colour) {
                          if (self)
                              self->writeSetting(setting, ColourPicker::textOf(colour), true);
                      });
            });
            control = button;
        } else if (row.kind == QLatin1String("multi")) {
            QStringList names;
            for (const QJsonValue& v : shown.toArray())
                names << v.toString();
            auto* button = new QPushButton;
            button->setFlat(true);
            // No wider than half the screen.
            button->setMaximumWidth(195);
            button->setStyleSheet(kit::textStyle(kit::CTheme::defaultTheme().mainText(), kit::FontSize::footnote)
                + QStringLiteral(" text-align: right;"));
            const QString joined = names.join(QStringLiteral(", "));
            button->setText(button->fontMetrics().elidedText(joined, Qt::ElideRight, 180));
            button->setToolTip(joined);
            QPointer<BrowserSettingsPage> self(this);
            connect(button, &QPushButton::clicked, this,
                [self, row, names] { [[maybe_unused]] QCoro::Task<void> t = chooseMany(self, row, names); });
            control = button;
        } else if (row.kind == QLatin1String("dropdown")) {
            auto* options = new QComboBox;
            options->setPlaceholderText(row.hint);
            options->addItems(row.options);
            options->setCurrentIndex(int(row.options.indexOf(shown.toString())));
            connect(options, &QComboBox::activated, this, [this, setting, reread, list = row.options](int index) {
                writeSetting(setting, list.value(index), reread);
            });
            control = options;
        } else {
            const QString initial = shown.isDouble() ? QString::number(shown.toDouble()) : shown.toString();
            auto* field = new QLineEdit(initial);
            const bool narrow = row.kind == QLatin1String("number") || row.kind == QLatin1String("decimal");
            field->setFixedWidth(narrow ? 50 : 130);
            connect(field, &QLineEdit::returnPressed, this, [this, row, field, reread] {
                if (const std::optional<QJsonValue> value = row.fromText(field->text()))
                    writeSetting(row.setting, *value, reread);
            });
            control = field;
        }
        control->setObjectName(QStringLiteral("browserSettings.") + row.setting);
        rows_->addWidget(settingRow(row.label, row.subtitle, control, list_));
    }
}

void BrowserSettingsPage::addProjectRow()
{
    auto* row = new QPushButton(list_);
    row->setObjectName(QStringLiteral("browserSettings.project"));
    row->setFlat(true);
    row->setMinimumHeight(64);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 8, 16, 8);
    line->setSpacing(12);
    line->addWidget(roundLogo(35, row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QList<ProjectInfoPopup::Link> links = ProjectInfoPopup::links();
    texts->addWidget(
        label(ProjectInfoPopup::projectName(), kit::FontSize::body, kit::CTheme::defaultTheme().mainText(), row));
    texts->addWidget(label(links.isEmpty() ? QString() : links.first().url.toString(), kit::FontSize::footnote,
        kit::CTheme::defaultTheme().secondaryText(), row));
    line->addLayout(texts, 1);
    QLabel* arrow
        = label(QStringLiteral("\u203A"), kit::FontSize::title2, kit::CTheme::defaultTheme().secondaryText(), row);
    arrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    line->addWidget(arrow);
    for (QLabel* l : row->findChildren<QLabel*>())
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(row, &QPushButton::clicked, this, [this] {
        const std::shared_ptr<BrowserScope> scope = scope_;
        actions::pushPage(this, [scope]() -> QWidget* { return new ProjectInfoPopup(scope); });
    });
    rows_->addWidget(row);
}

QCoro::Task<void> BrowserSettingsPage::editHomePage(QPointer<BrowserSettingsPage> self)
{
    if (!self)
        co_return;
    const std::shared_ptr<BrowserScope> scope = self->scope_;
    const BrowserSettings settings = scope->browserModel()->getSettings();
    SettingTextDialog::Switch toggle { settings.homePageEnabled,
        actions::text(self, QStringLiteral("browser.settings.on")),
        actions::text(self, QStringLiteral("browser.settings.off")), [scope](bool on) {
            BrowserSettings copy = scope->browserModel()->getSettings();
            copy.homePageEnabled = on;
            scope->browserModel()->updateSettings(copy);
        } };
    auto* dialog = new SettingTextDialog(QStringLiteral("browserSettings.homePageDialog"),
        actions::text(self, QStringLiteral("browser.settings.customUrl")), settings.customUrlHomePage, false,
        std::move(toggle));
    const std::optional<QString> url = co_await SettingTextDialog::open(self, dialog);
    if (!self || !url)
        co_return;
    // As typed, an empty address too.
    BrowserSettings copy = scope->browserModel()->getSettings();
    copy.customUrlHomePage = *url;
    scope->browserModel()->updateSettings(copy);
}

QCoro::Task<void> BrowserSettingsPage::editText(
    QPointer<BrowserSettingsPage> self, WebViewSettingRow row, QString text, bool reread)
{
    if (!self)
        co_return;
    auto* dialog = new SettingTextDialog(
        QStringLiteral("browserSettings.") + row.setting + QStringLiteral("Dialog"), row.label, text, true);
    const std::optional<QString> typed = co_await SettingTextDialog::open(self, dialog);
    if (!self || !typed)
        co_return;
    self->writeSetting(row.setting, *typed, reread);
}

QCoro::Task<void> BrowserSettingsPage::chooseMany(
    QPointer<BrowserSettingsPage> self, WebViewSettingRow row, QStringList selected)
{
    if (!self)
        co_return;
    QList<MultiSelectDialogItem> items;
    for (const QString& option : row.options)
        items.append({ option, option });
    const std::optional<QStringList> chosen = co_await MultiSelectDialog::open(self, row.label, items, selected);
    if (!self || !chosen)
        co_return;
    // Written as they are kept, without reading the web view's settings back.
    self->writeSetting(row.setting, QJsonArray::fromStringList(*chosen), false);
}

void BrowserSettingsPage::writeSetting(const QString& setting, const QJsonValue& value, bool reread)
{
    const std::shared_ptr<WebViewModel> tab = scope_->windowModel()->currentTabModel();
    if (!tab)
        return;
    if (tab->settings)
        tab->settings->insert(setting, value);
    if (tab->controller) {
        tab->controller->apply(WebViewSettings::surfaceSettings(
            tab->settings.value_or(WebViewSettings::defaults()), tab->isIncognitoMode()));
    } else if (reread) {
        tab->settings.reset();
    }
    scope_->windowModel()->saveInfo();
    scheduleRebuild();
}

void BrowserSettingsPage::setDebugging(bool on)
{
    BrowserSettings copy = scope_->browserModel()->getSettings();
    copy.debuggingEnabled = on;
    scope_->browserModel()->updateSettings(copy);
    const std::shared_ptr<WebViewModel> tab = scope_->windowModel()->currentTabModel();
    if (!tab)
        return;
    if (tab->settings)
        tab->settings->insert(QStringLiteral("isInspectable"), on);
    if (tab->controller)
        tab->controller->apply(WebViewSettings::surfaceSettings(
            tab->settings.value_or(WebViewSettings::defaults()), tab->isIncognitoMode()));
    scope_->windowModel()->saveInfo();
}

void BrowserSettingsPage::popupMenuChoiceAction(const QString& choice)
{
    if (choice == kResetBrowser)
        resetBrowserSettings();
    else if (choice == kResetWebView)
        resetWebViewSettings();
}

void BrowserSettingsPage::resetBrowserSettings()
{
    scope_->browserModel()->updateSettings(BrowserSettings());
    scope_->browserModel()->save();
}

void BrowserSettingsPage::resetWebViewSettings()
{
    const std::shared_ptr<WebViewModel> tab = scope_->windowModel()->currentTabModel();
    if (tab) {
        if (tab->controller) {
            QJsonObject fresh = WebViewSettings::defaults();
            fresh.insert(QStringLiteral("incognito"), tab->isIncognitoMode());
            fresh.insert(QStringLiteral("useOnDownloadStart"), true);
            fresh.insert(QStringLiteral("allowsLinkPreview"), false);
            tab->controller->apply(WebViewSettings::surfaceSettings(fresh, tab->isIncognitoMode()));
            tab->settings = fresh;
        } else {
            tab->settings.reset();
        }
    }
    scope_->browserModel()->save();
    scheduleRebuild();
}

} // namespace browser
