#pragma once
// A page that puts its texts on screen in retranslate(): once when the page
// is built (its constructor calls it) and again on every language change the
// root app passes down (QEvent::LanguageChange). Texts come from S(this).
#include <QEvent>
#include <QWidget>

namespace shell {

template <typename Base = QWidget> class TranslatedPage : public Base {
public:
    using Base::Base;

protected:
    virtual void retranslate() = 0;

    void changeEvent(QEvent* event) override
    {
        Base::changeEvent(event);
        if (event->type() == QEvent::LanguageChange)
            retranslate();
    }
};

} // namespace shell
