#include "FakeDappPage.h"

#include "TestTools.h"
#include "dapppage/generated/index_html.h"

#include <QDir>
#include <QFile>

namespace fakedapp {

namespace {

const QString kBundle = QStringLiteral("node_modules/ethers/dist/ethers.umd.min.js");

} // namespace

FakeDappPage::FakeDappPage(fakehttp::HttpServer& server)
    : server_(server)
{
    const QString dir = testtools::toolsDirHolding(kBundle);
    QFile bundle(QDir(dir).filePath(kBundle));
    if (dir.isEmpty() || !bundle.open(QIODevice::ReadOnly))
        missing_ = testtools::missingTool(QStringLiteral("ethers"), kBundle);
    else
        ethers_ = bundle.readAll();
    server_.route("GET", QStringLiteral("/"), [](const fakehttp::Request&) {
        return fakehttp::Response::make(200, QByteArray(kDappPageHtml), "text/html; charset=utf-8");
    });
    server_.route("GET", QStringLiteral("/ethers.umd.min.js"), [this](const fakehttp::Request&) {
        if (ethers_.isEmpty())
            return fakehttp::Response::text(missing_.toUtf8(), 404);
        return fakehttp::Response::make(200, ethers_, "application/javascript");
    });
}

} // namespace fakedapp
