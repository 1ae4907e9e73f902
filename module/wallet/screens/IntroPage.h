#pragma once
// The wallet's first page while it holds no account: four slides with a
// four-dot indicator ("intro.dot<i>"), "intro.create" and "intro.import", and
// the agreement line. It stores "enterWeb3" = "0" when made. Creating or
// importing a wallet that leaves an account behind shows the home in its
// place (after the import wording of the success screen for an import).
#include "wallet/screens/WalletScreenPorts.h"

#include <QList>
#include <QWidget>

class QStackedWidget;
class QLabel;

class IntroPage : public QWidget {
public:
    static constexpr int kSlides = 4;

    explicit IntroPage(WalletScreenPorts ports, QWidget* parent = nullptr);
    int currentSlide() const;
    void showSlide(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    QString locale_; // the language the page was drawn in
    QWidget* slide(int index);

    WalletScreenPorts ports_;
    QStackedWidget* slides_ = nullptr;
    QList<QLabel*> dots_;
};
