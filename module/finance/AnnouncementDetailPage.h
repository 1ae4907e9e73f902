#pragma once
// One announcement in full: shows the card's data at once, then the server's.
// A failed fetch with data already shown keeps it silently; only without any
// data the error view with "重试" shows. The body's markup is shown as plain
// text. Texts are fixed Chinese in every language. Names:
// "announcementDetail.back", ".title", ".release", ".content", ".error",
// ".retry".
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>
#include <optional>

class QStackedLayout;
class QLabel;

namespace finance {

class AnnouncementDetailPage : public QWidget {
public:
    AnnouncementDetailPage(int id, QJsonObject initialData, QWidget* parent = nullptr);

    QCoro::Task<void> _loadDetail();

    std::optional<QJsonObject> data() const { return data_; }
    QString errorText() const { return error_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    shell::EngineRef engine_;
    int id_;
    std::optional<QJsonObject> data_;
    QString error_;
    QStackedLayout* views_;
    QLabel* title_;
    QLabel* release_;
    QLabel* content_;
    QLabel* errorLabel_;
};

} // namespace finance
