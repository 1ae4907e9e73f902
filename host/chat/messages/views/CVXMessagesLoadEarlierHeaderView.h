#pragma once
// The strip above the message list that offers to load earlier messages: one
// flat button in the header text colour. The list shows it only while its
// screen asks for it. Widget: "chat.loadEarlier".
#include "app/LanguageManager.h"

#include <QWidget>
#include <functional>

class QPushButton;

class CVXMessagesLoadEarlierHeaderView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 32;
    static QString kTitle()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_load_earlier"));
    }

    explicit CVXMessagesLoadEarlierHeaderView(QWidget* parent = nullptr);

    QPushButton* loadButton() const { return loadButton_; }
    // The header's background; the button takes it too.
    void setBackgroundColor(const QColor& color);
    void setTextColor(const QColor& color);
    std::function<void()> didPressLoadButton;

private:
    QPushButton* loadButton_ = nullptr;
    QColor background_ = Qt::transparent;
    QColor text_;
    void restyle();
};
