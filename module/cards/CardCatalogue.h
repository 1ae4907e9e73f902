#pragma once
// The card catalogue (ApplyPage): the card types the finance back end offers,
// as a two-column grid of offers filtered by all, virtual and physical debit
// cards, each opening the card opening page for its type (and reloading once
// a card was opened). Widgets are named "apply.<part>", the offers
// "apply.offer<i>" with their "apply.applyNow<i>" buttons.
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace cards {

// The catalogue's reading of a card type.
struct CardCatalogue {
    enum Filter { All = 0, Virtual = 1, Physical = 2 };
    static QList<QJsonObject> filtered(const QList<QJsonObject>& types, int filter);
    // "MasterCard" for a text naming master, "Visa" for one naming visa (any
    // case), else the text unchanged.
    static QString organizationName(const QJsonObject& type);
    static QString typeDisplay(const QJsonObject& type, const QString& language);
    static QString typeLine(const QJsonObject& type, const QString& language);
    // Empty without a BIN.
    static QString binLine(const QJsonObject& type);
    static QString feeLine(const QJsonObject& type, const QString& language);
    static QString cardFeeLine(const QJsonObject& type, const QString& language);
};

class ApplyPage : public QWidget {
public:
    explicit ApplyPage(QWidget* parent = nullptr);

    bool loading() const { return loading_; }
    std::optional<QString> error() const { return error_; }
    const QList<QJsonObject>& cardTypes() const { return types_; }
    int filter() const { return filter_; }
    int topTab() const { return topTab_; }
    void setFilter(int filter);

    QCoro::Task<void> loadCardTypes();

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<void> applyCard(QJsonObject type);
    void render();
    void buildGrid();
    QString t(const char* key) const;

    shell::EngineRef engine_;
    int topTab_ = 0;
    int filter_ = 0;
    bool loading_ = true;
    std::optional<QString> error_;
    QList<QJsonObject> types_;

    QLabel* title_;
    QList<QPushButton*> tabs_;
    QList<QPushButton*> chips_;
    QStackedWidget* body_;
    QGridLayout* grid_;
    QLabel* errorText_;
    QPushButton* retry_;
};

} // namespace cards
