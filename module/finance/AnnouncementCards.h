#pragma once
// The newest announcements on the finance home: up to two cards, unread ones
// in blue tones. A tap marks the card read at once (locally), opens the
// detail page in full screen and reloads the list when it closes; the
// server's "is_read" then replaces the local mark. While the first load runs
// a box with a spinner shows; with nothing to show the block takes no space.
// A failed load keeps what was shown. Names: "announcements.loading",
// "announcements.card<i>", "announcements.card<i>.title",
// "announcements.card<i>.summary", "announcements.card<i>.label".
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

class QVBoxLayout;

namespace finance {

class AnnouncementCards : public QWidget {
public:
    explicit AnnouncementCards(QWidget* parent = nullptr);

    QCoro::Task<void> _loadAnnouncements();
    // Opens the item (as the card tap does).
    QCoro::Task<void> _openDetail(QJsonObject item);

    bool isLoading() const { return loading_; }
    QJsonArray items() const { return items_; }
    // The id an item's detail is fetched by: the integer, or the integer in
    // its text; nothing when missing or not a whole number.
    static std::optional<int> idOf(const QJsonObject& item);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QWidget* _buildCard(int index, const QJsonObject& item);

    shell::EngineRef engine_;
    QVBoxLayout* layout_;
    QJsonArray items_;
    bool loading_ = true;
};

} // namespace finance
