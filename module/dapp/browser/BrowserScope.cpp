#include "BrowserScope.h"

namespace browser {

BrowserScope::BrowserScope(std::shared_ptr<BrowserStore> store, Services services)
    : services_(std::move(services))
    , browser_(std::make_shared<BrowserModel>(store))
    , mirror_(std::make_shared<WebViewModel>())
    , window_(std::make_shared<WindowModel>(store, mirror_))
{
    if (!services_.provider)
        services_.provider = std::make_shared<NoWalletProvider>();
}

BrowserScope::~BrowserScope()
{
    dispose();
}

void BrowserScope::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    window_->dispose();
    mirror_->dispose();
    browser_->dispose();
}

} // namespace browser
