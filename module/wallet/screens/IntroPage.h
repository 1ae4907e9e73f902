#pragma once
// The wallet's first page while it holds no account: four slides with a
// four-dot indicator ("intro.dot<i>"), turned by a drag or the dots,
// "intro.create" and "intro.import", and the agreement line with its links
// "intro.privacy" and "intro.terms". It stores "enterWeb3" = "0" when made. Creating or
// importing a wallet that leaves an account behind shows the home in its
// place (after the import wording of the success screen for an import).
#include "wallet/screenutils/WalletScreenPorts.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <optional>

class QStackedWidget;
class QLabel;

class IntroPage : public QWidget {
public:
    static constexpr int kSlides = 4;
    // How far a drag must go to turn the page.
    static constexpr int kSwipeDistance = 40;
    // The footer's side margins and the width its one line may take.
    static constexpr int kFooterMargin = 16;
    static constexpr int kFooterWidth = 390 - 2 * kFooterMargin;

    explicit IntroPage(WalletScreenPorts ports, QWidget* parent = nullptr);
    int currentSlide() const;
    void showSlide(int index);
    // The links tapped so far, by name (they open nothing).
    const QStringList& linksTapped() const { return linksTapped_; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString locale_; // the language the page was drawn in
    QWidget* slide(int index);

    WalletScreenPorts ports_;
    QStackedWidget* slides_ = nullptr;
    QList<QLabel*> dots_;
    std::optional<qreal> dragStartX_;
    QStringList linksTapped_;
};
