#include "FinanceOptionSheet.h"

#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "shell/RootApp.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace finance {
namespace {

const QColor kTitleBlue(palette::finance::darkBlue);
const QColor kHandle(palette::grey88);
const QColor kBorder(palette::coolGrey91);
const QColor kDescGrey(palette::slate46);

// One option: white, a light grey border, rounded; takes the tap as a whole.
class OptionCard : public QWidget {
public:
    OptionCard(const QString& name, const FinanceOptionSheet::Option& option, QWidget* parent)
        : QWidget(parent)
        , onTap_(option.onTap)
    {
        setObjectName(name);
        setCursor(Qt::PointingHandCursor);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 14, 16, 14);
        layout->setSpacing(4);
        auto* title = new QLabel(option.title, this);
        title->setObjectName(name + QStringLiteral(".title"));
        title->setTextFormat(Qt::PlainText);
        title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600; color: %1;")
                .arg(kit::CTheme::of(parent).mainText().name()));
        auto* desc = new QLabel(option.description, this);
        desc->setObjectName(name + QStringLiteral(".desc"));
        desc->setTextFormat(Qt::PlainText);
        desc->setWordWrap(true);
        desc->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(kDescGrey.name()));
        layout->addWidget(title);
        layout->addWidget(desc);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        kit::BoxDecoration { palette::white, kBorder, 1, 12 }.paint(
            painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!rect().contains(event->position().toPoint()))
            return;
        // The sheet closes first; the callback then runs at once.
        const auto onTap = onTap_;
        kit::CustomPop::pop(this);
        if (onTap)
            onTap();
    }

private:
    std::function<void()> onTap_;
};

} // namespace

FinanceOptionSheet::FinanceOptionSheet(
    const QString& name, const QString& title, QList<Option> options, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 0);
    layout->setSpacing(0);
    auto* handle = new QWidget(this);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(kHandle.name()));
    layout->addWidget(handle, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(name + QStringLiteral(".title"));
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: %1;").arg(kTitleBlue.name()));
    layout->addWidget(heading);
    layout->addSpacing(16);
    for (int i = 0; i < options.size(); ++i) {
        if (i > 0)
            layout->addSpacing(12);
        layout->addWidget(new OptionCard(name + QStringLiteral(".option%1").arg(i + 1), options.at(i), this));
    }
    layout->addSpacing(shell::RootApp::bottomInset(parent) + 100);
    setMinimumHeight(sizeHint().height());
}

void FinanceOptionSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r = rect();
    path.addRoundedRect(r.adjusted(0, 0, 0, 20), 20, 20);
    painter.fillPath(path, palette::white);
}

void FinanceOptionSheet::present(QWidget* context, FinanceOptionSheet* sheet)
{
    [](shell::Navigator* navigator, QWidget* content) -> QCoro::Task<void> {
        co_await kit::presentOverlay(navigator, content, true, 0);
    }(kit::CustomPop::rootNavigator(context), sheet);
}

} // namespace finance
