#include "PageTranslation.h"

#include "dapp/provider/DappReply.h"
#include "os/Config.h"

namespace browser::translation {

QString serviceUrl()
{
    QString url = Config::instance().string(QStringLiteral("wallet.browser.translateServiceUrl"));
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

QString loaderScript(const QString& service)
{
    // The service's address goes in as a quoted literal: the configuration's
    // text can end nothing in the script.
    static const QString script = QString::fromUtf8(R"JS((function () {
  if (window.googleTranslateLoaded) {
    console.log('Google Translate already loaded');
    return;
  }
  window.googleTranslateLoaded = true;
  var style = document.createElement('style');
  style.textContent = '.goog-te-banner-frame { display: none !important; }'
    + ' .goog-te-gadget { display: none !important; }'
    + ' .skiptranslate { display: none !important; }'
    + ' body { top: 0 !important; }';
  (document.head || document.documentElement).appendChild(style);
  var holder = document.createElement('div');
  holder.id = 'google_translate_element';
  holder.style.display = 'none';
  document.body.appendChild(holder);
  window.googleTranslateElementInit = function () {
    new google.translate.TranslateElement({
      pageLanguage: 'auto',
      includedLanguages: 'zh-CN,zh-TW,en,ja,ko,es,fr,de,ru,pt,ar,th,vi',
      autoDisplay: false
    }, 'google_translate_element');
    console.log('Google Translate initialized');
  };
  var loader = document.createElement('script');
  loader.src = %1 + '/translate_a/element.js?cb=googleTranslateElementInit';
  loader.onerror = function () { console.log('Failed to load Google Translate script'); };
  document.body.appendChild(loader);
  window.changeLanguage = function (lang) {
    var frame = document.querySelector('iframe.goog-te-menu-frame');
    if (!frame) {
      console.log('Translation frame not found');
      return;
    }
    var items = frame.contentDocument ? frame.contentDocument.querySelectorAll('[class*="goog-te-menu2-item"]') : [];
    for (var i = 0; i < items.length; i++) {
      if (items[i].getAttribute('lang') === lang) {
        items[i].click();
        console.log('Language changed to: ' + lang);
        return;
      }
    }
    console.log('Language button not found for: ' + lang);
  };
  var checks = 0;
  var watch = setInterval(function () {
    checks++;
    var frame = document.querySelector('iframe.goog-te-menu-frame');
    if (frame || checks > 50) {
      clearInterval(watch);
      if (frame) {
        console.log('Google Translate ready');
        window.postMessage({ type: 'TRANSLATE_READY' }, '*');
      }
    }
  }, 100);
})();)JS");
    return script.arg(DappReply::quoted(service));
}

} // namespace browser::translation
