#pragma once
// The shop's home: four top tabs (only the shop is open), the search bar, the
// category bar, and the catalogue as a two-column grid paged 30 at a time as
// it scrolls, refreshed by a pull. Hands the host's product token to the shop
// client before its first request. A tapped product opens the page
// `productPage` makes (the product detail), with the host's tab bar hidden meanwhile.
#include "MallCatalog.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;

namespace shop {

class MallGridView;
class PullIndicator;
class MallProductModel;

class MallHomePage : public QWidget {
public:
    using ProductPageFactory = std::function<QWidget*(const QString& productId)>;

    explicit MallHomePage(QWidget* parent = nullptr);

    // The page a product opens (the product detail; none: the tap only logs).
    void setProductPageFactory(ProductPageFactory factory) { productPage_ = std::move(factory); }
    const MallCatalog& catalog() const { return catalog_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    QCoro::Task<void> bootstrap();
    QCoro::Task<void> syncMallTokensIfNeeded();
    QCoro::Task<void> fetchCategories();
    QCoro::Task<void> fetchProducts(bool refresh);
    QCoro::Task<void> loadMore();
    QCoro::Task<void> openProductDetail(QString id);
    void onScroll();
    void onCategoryTap(const QString& id);
    void onSearch();
    void onClearSearch();
    void showState();
    void rebuildCategoryBar();
    QString baseUrl() const;

    shell::EngineRef engine_;
    MallCatalog catalog_;
    MallProductModel* model_ = nullptr;
    MallGridView* grid_ = nullptr;
    QWidget* moreIndicator_ = nullptr;
    PullIndicator* pullIndicator_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QLabel* footer_ = nullptr;
    QList<QPushButton*> tabs_;
    QPushButton* searchButton_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QWidget* categoryBar_ = nullptr;
    QHBoxLayout* categoryRow_ = nullptr;
    ProductPageFactory productPage_;
};

} // namespace shop
