#include "screens/QRCodeScheme.h"

#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "os/Log.h"
#include "screens/QQLBXScanViewController.h"
#include "screens/ViewControllerFactory.h"
#include "ui/NavigationController.h"

const QString QRCodeScheme::kAddUserScheme = QStringLiteral("94qo_sparrowtalk://add_user/");
const QString QRCodeScheme::kJoinGroupScheme = QStringLiteral("94qo_sparrowtalk://join_group/");

namespace {

QString invalidCodeText()
{
    return LanguageManager::sharedManager().localizedString(QStringLiteral("qr_invalid"));
}
QString unsupportedCodeText()
{
    return LanguageManager::sharedManager().localizedString(QStringLiteral("qr_unsupported"));
}

// Only spaces and tabs count here, not every white space.
QString trimSpacesAndTabs(const QString& text)
{
    int begin = 0;
    int end = int(text.size());
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

bool QRCodeScheme::isAddUserQRCode(const QString& scheme)
{
    return scheme == kAddUserScheme;
}

bool QRCodeScheme::isJoinGroupQRCode(const QString& scheme)
{
    return scheme == kJoinGroupScheme;
}

QString QRCodeScheme::constructCodeStr(const QString& scheme, const QString& value)
{
    return scheme + value;
}

QString QRCodeScheme::constructAddUserCodeStr(const QString& uid)
{
    return constructCodeStr(kAddUserScheme, uid);
}

QString QRCodeScheme::constructJoinGroupCodeSubStr(const QString& gid, const QString& sharedByUid)
{
    return gid + QLatin1Char('_') + sharedByUid;
}

QString QRCodeScheme::constructJoinGroupCodeStr(const QString& gid, const QString& sharedByUid)
{
    return constructCodeStr(kJoinGroupScheme, constructJoinGroupCodeSubStr(gid, sharedByUid));
}

std::optional<QRCodeData> QRCodeScheme::parseCodeData(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        Log::error(QStringLiteral("QRCodeScheme.parseCodeData时：无效的qrcodeStr=%1，无法完成解析！").arg(text));
        return std::nullopt;
    }
    QRCodeData data { text.left(slash + 1), text.mid(slash + 1) };
    Log::info(QStringLiteral("QRCodeScheme.parseCodeData：scheme=%1, value=%2").arg(data.scheme, data.value));
    return data;
}

QRCodeScheme::Decision QRCodeScheme::decide(const QString& text)
{
    if (text.isNull())
        return { Action::Invalid, {}, invalidCodeText() };
    const auto data = parseCodeData(text);
    if (!data || trimSpacesAndTabs(data->scheme).isEmpty() || trimSpacesAndTabs(data->value).isEmpty())
        return { Action::Invalid, {}, invalidCodeText() };
    if (isAddUserQRCode(data->scheme))
        return { Action::AddUser, data->value, {} };
    if (isJoinGroupQRCode(data->scheme))
        return { Action::JoinGroup, data->value, {} };
    return { Action::Unsupported, {}, unsupportedCodeText() };
}

void QRCodeScheme::processQRCodeScanResult(
    const QString& text, NavigationController* nav, QWidget* view, ViewController* vc)
{
    const Decision decision = decide(text);
    switch (decision.action) {
    case Action::AddUser:
        QueryFriendInfoAsync::gotoWatchUserInfo(decision.value, nullptr, nav, view, vc);
        return;
    case Action::JoinGroup:
        // Joined by scanning a QR code.
        ViewControllerFactory::goJoinGroupViewController(nav, decision.value, 0);
        return;
    case Action::Invalid:
    case Action::Unsupported:
        BasicTool::showAlertInfo(decision.message, vc);
        return;
    }
}

void QRCodeScheme::gotoQrCodeScan(NavigationController* nav, std::function<void(const QString&)> scanComplete)
{
    gotoQrCodeScan(nav, true, std::move(scanComplete));
}

void QRCodeScheme::gotoQrCodeScan(
    NavigationController* nav, bool hideBottomBar, std::function<void(const QString&)> scanComplete)
{
    if (!nav)
        return;
    for (ViewController* vc : nav->viewControllers()) {
        if (qobject_cast<QQLBXScanViewController*>(vc)) {
            nav->popToViewController(vc, true);
            return;
        }
    }
    auto* scanner = new QQLBXScanViewController(hideBottomBar);
    scanner->scanResult = std::move(scanComplete);
    nav->pushViewController(scanner, true);
}
