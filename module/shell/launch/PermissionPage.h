#pragma once
// The permission stage: why the app uses five device permissions, with
// "同意并继续" and "暂不授权"; both hand control back to the launch flow.
// The present flow never enters this stage. Widgets are named "permission.<widget>".
#include "shell/AppStrings.h"
#include "shell/ShellContext.h"
#include "shell/TranslatedPage.h"

#include <QColor>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace shell {

struct PermissionItem {
    QString icon;
    QString title;
    QString reason;
    QColor colour;
};

class PermissionPage : public TranslatedPage<> {
public:
    PermissionPage(std::function<void()> onAgree, std::function<void()> onDisagree, QWidget* parent = nullptr);
    static QList<PermissionItem> items(const AppStrings& strings = S());
    // Entrance time of card i (0-based): 400 ms plus 100 ms per earlier card.
    static int cardEntranceMs(int index) { return 400 + 100 * index; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void retranslate() override;

    EngineRef engine_ = EngineRef::current();
    QList<QLabel*> texts_; // title, intro, then title and reason per card, then the note
    QList<QPushButton*> buttons_; // agree, disagree
    std::function<void()> onAgree_;
    std::function<void()> onDisagree_;
};

} // namespace shell
