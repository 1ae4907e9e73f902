#include "WindowModel.h"

#include "os/Clock.h"
#include "os/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <algorithm>

namespace browser {

using namespace records;

BrowserTab BrowserTab::of(std::shared_ptr<WebViewModel> model)
{
    return { std::move(model), QUuid::createUuid().toString(QUuid::WithoutBraces) };
}

WindowModel::WindowModel(std::shared_ptr<BrowserStore> store, std::shared_ptr<WebViewModel> mirror)
    : store_(std::move(store))
    , id_(QStringLiteral("window_") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , updatedTime_(Clock::current().now())
    , createdTime_(updatedTime_)
    , mirror_(std::move(mirror))
    , saver_([this] { [[maybe_unused]] QCoro::Task<void> t = flushInfo(); })
{
}

std::shared_ptr<WebViewModel> WindowModel::currentTabModel() const
{
    return currentTabIndex_ >= 0 && currentTabIndex_ < tabs_.size() ? tabs_[currentTabIndex_].model : nullptr;
}

void WindowModel::mirror(const std::shared_ptr<WebViewModel>& model)
{
    mirror_->updateWithValue(*model);
}

void WindowModel::resetMirror()
{
    const WebViewModel blank;
    mirror_->updateWithValue(blank);
}

void WindowModel::addTab(BrowserTab tab)
{
    const int i = int(tabs_.size());
    tabs_.append(tab);
    currentTabIndex_ = i;
    tab.model->setTabIndex(i);
    tab.model->setLastOpenedTime(Clock::current().now());
    mirror(tab.model);
    notifyListeners();
}

void WindowModel::addTabs(const QList<BrowserTab>& list)
{
    for (const BrowserTab& tab : list) {
        tabs_.append(tab);
        tab.model->setTabIndex(int(tabs_.size()) - 1);
    }
    currentTabIndex_ = int(tabs_.size()) - 1;
    if (!list.isEmpty()) {
        list.last().model->setLastOpenedTime(Clock::current().now());
        mirror(list.last().model);
    }
    notifyListeners();
}

void WindowModel::showTab(int index)
{
    if (index == currentTabIndex_ || index < 0 || index >= tabs_.size())
        return;
    currentTabIndex_ = index;
    tabs_[index].model->setLastOpenedTime(Clock::current().now());
    mirror(tabs_[index].model);
    notifyListeners();
}

void WindowModel::closeTab(int index)
{
    if (index < 0 || index >= tabs_.size())
        return;
    const BrowserTab closed = tabs_.takeAt(index);
    closed.model->keepAlive->release();
    currentTabIndex_ = int(tabs_.size()) - 1;
    for (int i = index; i < tabs_.size(); ++i)
        tabs_[i].model->setTabIndex(i);
    if (currentTabIndex_ < 0)
        resetMirror();
    else
        mirror(tabs_[currentTabIndex_].model);
    notifyListeners();
}

void WindowModel::closeAllTabs()
{
    for (const BrowserTab& tab : tabs_)
        tab.model->keepAlive->release();
    tabs_.clear();
    currentTabIndex_ = -1;
    resetMirror();
    notifyListeners();
}

void WindowModel::saveInfo()
{
    if (disposed_)
        return;
    if (!shouldSave_) {
        saver_.cancel();
        return;
    }
    saver_.request();
}

QCoro::Task<void> WindowModel::flushInfo()
{
    if (!shouldSave_ || disposed_)
        co_return;
    updatedTime_ = Clock::current().now();
    std::shared_ptr<BrowserStore> store = store_;
    QString id = id_;
    QString json = toJson();
    try {
        co_await store->saveWindow(std::move(id), std::move(json));
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("【Browser】save window failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> WindowModel::restoreInfo()
{
    const std::shared_ptr<WindowModel> self = shared_from_this();
    std::shared_ptr<BrowserStore> store = store_;
    QList<QPair<QString, QString>> rows;
    try {
        rows = co_await store->windows();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("【Browser】restore window failed: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    // The window may have gone while the rows were read.
    if (rows.isEmpty() || disposed_)
        co_return;
    try {
        if (integerProgress(rows.first().second))
            throw BadRecord("stored browser value of the wrong type: progress");
        const QJsonDocument document = QJsonDocument::fromJson(rows.first().second.toUtf8());
        const QJsonObject map = object(document.object(), "window");
        if (!document.isObject())
            throw BadRecord("stored window is not an object");
        QList<BrowserTab> tabs;
        for (const QJsonValue& element : map.value("webViewTabs").toArray()) {
            std::shared_ptr<WebViewModel> model = WebViewModel::fromMap(object(element, "tab"));
            if (!model->tabIndex())
                throw BadRecord("stored tab without an index");
            // A private tab that an older version wrote does not come back.
            if (model->isIncognitoMode())
                continue;
            tabs.append(BrowserTab::of(std::move(model)));
        }
        std::stable_sort(tabs.begin(), tabs.end(),
            [](const BrowserTab& a, const BrowserTab& b) { return *a.model->tabIndex() < *b.model->tabIndex(); });
        const QJsonValue current = map.value("currentTabIndex");
        const std::optional<int> storedCurrent
            = current.isUndefined() ? std::nullopt : std::optional<int>(int(integer(current, "currentTabIndex")));
        id_ = rows.first().first;
        shouldSave_ = map.contains("shouldSave") ? boolean(map.value("shouldSave"), "shouldSave") : false;
        closeAllTabs();
        addTabs(tabs);
        const int c = std::min(int(tabs_.size()) - 1, storedCurrent.value_or(currentTabIndex_));
        if (c >= 0)
            showTab(c);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("【Browser】restore window failed: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    co_await flushInfo();
}

void WindowModel::dispose()
{
    if (disposed_)
        return;
    if (saver_.pending()) {
        saver_.cancel();
        [[maybe_unused]] QCoro::Task<void> t = flushInfo();
    }
    disposed_ = true;
    for (const BrowserTab& tab : tabs_) {
        tab.model->keepAlive->release();
        tab.model->dispose();
    }
    tabs_.clear();
    ChangeNotifier::dispose();
}

QJsonObject WindowModel::toMap() const
{
    // Nothing of a private tab is written: not its address, title or
    // picture, nor its place. The stored current index counts the tabs that
    // are kept; a private current tab leaves the kept tab before it current.
    QJsonArray tabs;
    int current = -1;
    for (int i = 0; i < tabs_.size(); ++i) {
        const std::shared_ptr<WebViewModel>& model = tabs_[i].model;
        if (model->isIncognitoMode())
            continue;
        QJsonObject tab = model->toMap();
        tab.insert("tabIndex", int(tabs.size()));
        tabs.append(tab);
        if (i <= currentTabIndex_)
            current = int(tabs.size()) - 1;
    }
    const std::shared_ptr<WebViewModel> shown = currentTabModel();
    QJsonObject o;
    o.insert("id", id_);
    o.insert("name", name_);
    o.insert("webViewTabs", tabs);
    o.insert("currentTabIndex", current);
    o.insert("currentWebViewModel", shown && shown->isIncognitoMode() ? WebViewModel().toMap() : mirror_->toMap());
    o.insert("shouldSave", shouldSave_);
    o.insert("updatedTime", dateText(updatedTime_));
    o.insert("createdTime", dateText(createdTime_));
    return o;
}

QString WindowModel::toJson() const
{
    return compactJson(toMap());
}

} // namespace browser
