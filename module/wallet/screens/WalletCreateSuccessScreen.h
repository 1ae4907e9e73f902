#pragma once
// The screen that ends a creation or an import: "钱包导入成功" for the kind
// "import", else "钱包创建成功", then the welcome line. It closes its route
// 3 s after it is first shown (on Clock::current()).
#include "os/Timer.h"

#include <QWidget>

class WalletCreateSuccessScreen : public QWidget {
public:
    static constexpr int kCloseMs = 3000;

    explicit WalletCreateSuccessScreen(const QString& kind, QWidget* parent = nullptr);
    static QString headline(const QString& kind);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Timer close_;
    bool started_ = false;
};
