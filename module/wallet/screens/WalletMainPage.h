#pragma once
// The wallet's root screen: the wallet background over the whole screen, the
// selected tab's page above a bottom bar of four tabs (wallet, trade,
// discover, records), switching pages on a tap. Pages are not kept: a new
// tab builds a fresh page and the old one goes with its local state. The
// pages come from the caller's factory, given the tab index and the holder
// of the selected tab. Named "walletMain", its bar "walletMain.bar", the
// content "walletMain.content".
#include "WalletMainTabs.h"
#include "shell/TranslatedPage.h"

#include <QPixmap>
#include <QPointer>
#include <functional>

class WalletTabButton;

class WalletMainPage : public shell::TranslatedPage<QWidget> {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget*(int index, SelectedTab* selected)>;

    explicit WalletMainPage(PageFactory makePage, QWidget* parent = nullptr);

    SelectedTab* selectedTab() const { return selected_; }
    QWidget* currentPage() const { return page_; }
    int barHeight() const;
    // How many tab pages were built (the first included).
    int pagesBuilt() const { return pagesBuilt_; }

protected:
    void retranslate() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tapped(int index);
    void show(int index);
    void layoutBar();

    PageFactory makePage_;
    SelectedTab* selected_;
    QWidget* content_ = nullptr;
    QWidget* bar_ = nullptr;
    QList<WalletTabButton*> items_;
    QPointer<QWidget> page_;
    QPixmap background_;
    int pagesBuilt_ = 0;
};
