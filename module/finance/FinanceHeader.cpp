#include "finance/FinanceHeader.h"

#include "finance/FinanceText.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"
#include "shell/LanguageService.h"
#include "shell/RootApp.h"
#include "shell/ShellContext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace finance {
namespace {

const struct {
    const char* name;
    const char* code;
    // text-check: allow (a language's own name, the same in every language)
} kLanguages[] = { { "中文", "zh" }, { "English", "en" }, { "日本語", "ja" }, { "한국어", "ko" } };

} // namespace

FinanceHeader::FinanceHeader(
    std::function<void()> onLanguageSelected, std::function<void(bool)> onTabSelected, QWidget* parent)
    : QWidget(parent)
    , onLanguageSelected_(std::move(onLanguageSelected))
    , onTabSelected_(std::move(onTabSelected))
{
    setObjectName(QStringLiteral("financeHeader"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 8);
    auto* bar = new QWidget(this);
    bar->setFixedHeight(50);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);

    auto* pill = new GradientBox({ palette::whiteAlpha24 }, 19, bar);
    pill->setFixedHeight(38);
    auto* pillLayout = new QHBoxLayout(pill);
    pillLayout->setContentsMargins(3, 3, 3, 3);
    pillLayout->setSpacing(0);
    financeTab_ = new QPushButton(pill);
    financeTab_->setObjectName(QStringLiteral("financeHeader.financeTab"));
    financeTab_->setCursor(Qt::PointingHandCursor);
    financeTab_->setStyleSheet(
        palette::sheet(QStringLiteral("QPushButton { background: @white; color: %1; border-radius: 16px; border: none;"
                                      " padding: 0 18px; font-size: 15px; font-weight: 600; min-height: 32px; }"))
            .arg(look::kDarkBlue.name()));
    web3Tab_ = new QPushButton(QStringLiteral("Web3"), pill);
    web3Tab_->setObjectName(QStringLiteral("financeHeader.web3Tab"));
    web3Tab_->setCursor(Qt::PointingHandCursor);
    web3Tab_->setStyleSheet(
        palette::sheet(QStringLiteral("QPushButton { background: transparent; color: @whiteAlpha78; border: none;"
                                      " padding: 0 18px; font-size: 15px; min-height: 32px; }")));
    connect(financeTab_, &QPushButton::clicked, this, [this] { onTabSelected_(true); });
    connect(web3Tab_, &QPushButton::clicked, this, [this] { onTabSelected_(false); });
    pillLayout->addWidget(financeTab_);
    pillLayout->addWidget(web3Tab_);

    language_ = new QPushButton(bar);
    language_->setObjectName(QStringLiteral("financeHeader.language"));
    language_->setCursor(Qt::PointingHandCursor);
    language_->setStyleSheet(palette::sheet(
        QStringLiteral("QPushButton { color: @white; border: none; font-size: 14px; background: transparent; }")));
    connect(language_, &QPushButton::clicked, this, [this] { showLanguageDialog(); });

    // Equal room on both sides keeps the switch centred.
    auto* balance = new QWidget(bar);
    balance->setFixedWidth(72);
    language_->setFixedWidth(72);
    barLayout->addWidget(balance);
    barLayout->addStretch(1);
    barLayout->addWidget(pill);
    barLayout->addStretch(1);
    barLayout->addWidget(language_);
    column->addWidget(bar);
    retranslate();
}

QString FinanceHeader::languageName(const QString& code)
{
    if (code == QLatin1String("en"))
        return QStringLiteral("English");
    if (code == QLatin1String("ja"))
        // text-check: allow (a language's own name, the same in every language)
        return QStringLiteral("日本語");
    if (code == QLatin1String("ko"))
        // text-check: allow (a language's own name, the same in every language)
        return QStringLiteral("한국어");
    // text-check: allow (a language's own name, the same in every language)
    return QStringLiteral("中文");
}

QString FinanceHeader::languageBadge(const QString& code)
{
    if (code == QLatin1String("zh"))
        // text-check: allow (a language's own name, the same in every language)
        return QStringLiteral("中");
    if (code == QLatin1String("en"))
        return QStringLiteral("EN");
    if (code == QLatin1String("ja"))
        // text-check: allow (a language's own name, the same in every language)
        return QStringLiteral("日");
    if (code == QLatin1String("ko"))
        // text-check: allow (a language's own name, the same in every language)
        return QStringLiteral("한");
    return code.toUpper();
}

void FinanceHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void FinanceHeader::retranslate()
{
    financeTab_->setText(shell::S(this).financeCenter());
    language_->setText(languageName(languageOf(this)) + QStringLiteral(" ▾"));
}

QWidget* FinanceHeader::buildLanguageSheet(std::function<void(const QString&)> onPick)
{
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("languageSheet"));
    sheet->setAttribute(Qt::WA_StyledBackground);
    sheet->setStyleSheet(palette::sheet(QStringLiteral(
        "#languageSheet { background: @white; border-top-left-radius: 20px; border-top-right-radius: 20px; }")));
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 10, 20, 96 + shell::RootApp::bottomInset(this));
    column->setSpacing(10);
    auto* handle = new GradientBox({ look::kBorder }, 2, sheet);
    handle->setFixedSize(40, 4);
    column->addWidget(handle, 0, Qt::AlignHCenter);
    column->addWidget(textLabel(shell::S(this).language(), look::kNearBlack, 18, 700, sheet));
    const QString current = languageOf(this);
    for (const auto& language : kLanguages) {
        const QString code = QString::fromLatin1(language.code);
        const bool chosen = code == current;
        auto* option = new QPushButton(sheet);
        option->setObjectName(QStringLiteral("languageSheet.") + code);
        option->setCursor(Qt::PointingHandCursor);
        option->setMinimumHeight(56);
        option->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 12px; }")
                .arg(chosen ? palette::css(palette::blue97) : palette::css(palette::coolGrey98)));
        auto* row = new QHBoxLayout(option);
        row->setContentsMargins(12, 8, 12, 8);
        GradientBox* badge = tintedBox(textLabel(languageBadge(code), chosen ? palette::white : look::kText, 14, 700),
            chosen ? look::kBlue : look::kBorder, 40, 10, option);
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(badge);
        QLabel* name = textLabel(
            QString::fromUtf8(language.name), chosen ? look::kBlue : look::kNearBlack, 16, chosen ? 700 : 400, option);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(name, 1);
        if (chosen) {
            QLabel* check = textLabel(QStringLiteral("✓"), look::kBlue, 18, 700, option);
            check->setObjectName(QStringLiteral("languageSheet.check"));
            check->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(check);
        }
        connect(option, &QPushButton::clicked, sheet, [onPick, code] { onPick(code); });
        column->addWidget(option);
    }
    return sheet;
}

void FinanceHeader::showLanguageDialog()
{
    const shell::EngineRef engine = shell::EngineRef::of(this);
    auto sheetRef = std::make_shared<QPointer<QWidget>>();
    QPointer<FinanceHeader> self(this);
    QWidget* sheet = buildLanguageSheet([self, engine, sheetRef](const QString& code) {
        // Saved and told to the host without waiting; the sheet closes at once.
        if (engine)
            engine.run([&] { return shell::ShellContext::languageService(*engine.get()).setLanguage(code); });
        if (*sheetRef)
            kit::CustomPop::pop(*sheetRef);
        if (self && self->onLanguageSelected_)
            self->onLanguageSelected_();
    });
    *sheetRef = sheet;
    auto run = [](shell::Navigator* navigator, QWidget* content) -> QCoro::Task<void> {
        co_await kit::presentOverlay(navigator, content, true, 0);
    };
    run(kit::CustomPop::rootNavigator(this), sheet);
}

} // namespace finance
