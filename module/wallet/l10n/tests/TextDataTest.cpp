// The committed wallet texts (the "wallet." entries of the module's text
// catalogue), read as data: the counts and shapes the tables were extracted
// with, the generated catalogues agreeing with them, and every text the same
// as before the texts moved into the module's catalogue.
#include "harness/TestPaths.h"
#include "wallet/l10n/AppLocalizationsMessages.h"
#include "wallet/l10n/WalletL10n.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << path.toStdString();
    return doc.object();
}

// A text as pieces: texts, and the 1-based slots of its "{n}".
QJsonArray piecesOf(const QString& text, int arity)
{
    static const QRegularExpression slot(QStringLiteral("\\{(\\d+)\\}"));
    QJsonArray out;
    qsizetype at = 0;
    for (auto it = slot.globalMatch(text); arity > 0 && it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).toInt() >= arity)
            continue;
        if (m.capturedStart() > at)
            out.append(text.mid(at, m.capturedStart() - at));
        out.append(m.captured(1).toInt() + 1);
        at = m.capturedEnd();
    }
    if (at < text.size())
        out.append(text.mid(at));
    return out;
}

// The wallet's entries in the shapes of the tables they were extracted as:
// source rows {k, src, brand, same, takes} and message rows {k, args, brand, p}.
struct Rows {
    QList<QJsonObject> sources, en, zh;
};

Rows readRows()
{
    Rows rows;
    for (const QJsonValue& v :
        readJson(testpaths::inSource(QStringLiteral(WALLET_CATALOGUE))).value(QStringLiteral("entries")).toArray()) {
        const QJsonObject e = v.toObject();
        const QString key = e.value(QStringLiteral("key")).toString();
        if (!key.startsWith(QLatin1String("wallet.msg")))
            continue;
        const int k = key.mid(10).toInt();
        const QJsonArray args = e.value(QStringLiteral("args")).toArray();
        const bool brand = !args.isEmpty() && args.at(0).toString() == QLatin1String("brand");
        const QString src = e.value(QStringLiteral("src")).toString();
        QJsonObject source { { "k", k }, { "src", src } };
        if (brand)
            source.insert(QStringLiteral("brand"), true);
        if (e.value(QStringLiteral("same")).toBool())
            source.insert(QStringLiteral("same"), e.value(QStringLiteral("en")));
        else if (args.size() - int(brand) != src.count(u'@'))
            source.insert(QStringLiteral("takes"), int(args.size()) - int(brand));
        rows.sources << source;
        for (const auto& [lang, list] : { std::pair { "en", &rows.en }, std::pair { "zh", &rows.zh } }) {
            QJsonObject m { { "k", k }, { "args", int(args.size()) },
                { "p", piecesOf(e.value(QLatin1String(lang)).toString(), int(args.size())) } };
            if (brand)
                m.insert(QStringLiteral("brand"), true);
            *list << m;
        }
    }
    return rows;
}

// A message as one text: slots as "⟨n⟩".
QString flat(const QJsonObject& row)
{
    QString out;
    for (const QJsonValue& p : row.value(QStringLiteral("p")).toArray())
        out += p.isString() ? p.toString() : QStringLiteral("⟨%1⟩").arg(p.toInt());
    return out;
}

class TextData : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Rows rows = readRows();
        sources = new QList<QJsonObject>(std::move(rows.sources));
        en = new QList<QJsonObject>(std::move(rows.en));
        zh = new QList<QJsonObject>(std::move(rows.zh));
    }
    static void TearDownTestSuite()
    {
        delete sources;
        delete en;
        delete zh;
    }
    static QString src(int k) { return sources->at(k - 1).value(QStringLiteral("src")).toString(); }

    static inline QList<QJsonObject>* sources = nullptr;
    static inline QList<QJsonObject>* en = nullptr;
    static inline QList<QJsonObject>* zh = nullptr;
};

} // namespace

TEST_F(TextData, SourceTableShape)
{
    ASSERT_EQ(sources->size(), 6505);
    QSet<QString> seen;
    int withAt = 0, maxAt = 0, brand = 0, shortWord = 0, fullWord = 0, passing = 0, maxPassing = 0, withCr = 0,
        ascii = 0;
    qsizetype longest = 0;
    QMap<QChar, int> special;
    QMap<int, int> takes;
    QList<int> same;
    for (int k = 1; k <= 6505; ++k) {
        const QJsonObject row = sources->at(k - 1);
        ASSERT_EQ(row.value(QStringLiteral("k")).toInt(), k);
        const QString text = row.value(QStringLiteral("src")).toString();
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(seen.contains(text)) << k;
        seen.insert(text);
        const int at = int(text.count(u'@'));
        withAt += at > 0;
        maxAt = std::max(maxAt, at);
        const bool isBrand = row.value(QStringLiteral("brand")).toBool();
        brand += isBrand;
        shortWord += isBrand && text.contains(QLatin1String("__brand_short__"));
        fullWord += isBrand && text.contains(QLatin1String("__brand_full__"));
        if (!isBrand && !row.contains(QStringLiteral("same"))) {
            EXPECT_FALSE(text.contains(QLatin1String("__brand_"))) << k;
        }
        if (row.contains(QStringLiteral("takes")))
            takes.insert(k, row.value(QStringLiteral("takes")).toInt());
        if (row.contains(QStringLiteral("same")))
            same << k;
        const int passes = row.contains(QStringLiteral("same"))
            ? 0
            : int(isBrand) + (row.contains(QStringLiteral("takes")) ? row.value(QStringLiteral("takes")).toInt() : at);
        passing += passes > 0;
        maxPassing = std::max(maxPassing, passes);
        withCr += text.contains(u'\r');
        longest = std::max(longest, text.size());
        ascii += std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
        for (QChar c : text)
            if (c == u'\n' || c == u'\r' || c == u'\\' || c == u'\u00a0' || c == u'\u200b' || c == u'"')
                ++special[c];
    }
    EXPECT_EQ(withAt, 658);
    EXPECT_EQ(maxAt, 7);
    EXPECT_EQ(brand, 87);
    EXPECT_EQ(shortWord, 78);
    EXPECT_EQ(fullWord, 9);
    EXPECT_EQ(takes,
        (QMap<int, int> { { 1377, 0 }, { 3674, 0 }, { 4061, 0 }, { 4797, 0 }, { 5772, 0 }, { 2352, 3 }, { 1330, 6 } }));
    EXPECT_EQ(same,
        (QList<int> {
            2114, 2361, 3310, 3518, 4189, 4441, 5184, 5263, 5296, 5488, 5501, 5502, 5551, 5569, 5577, 5579, 5592 }));
    EXPECT_EQ(passing, 728);
    EXPECT_EQ(maxPassing, 6);
    EXPECT_EQ(special,
        (QMap<QChar, int> {
            { u'\n', 384 }, { u'\r', 108 }, { u'\\', 32 }, { u'\u00a0', 17 }, { u'\u200b', 2 }, { u'"', 2 } }));
    EXPECT_EQ(withCr, 48);
    EXPECT_EQ(longest, 543);
    EXPECT_EQ(ascii, 57);
    // The one placeholder row without the brand mark is a "same" row.
    EXPECT_EQ(src(4189), QStringLiteral("__brand_slogen__"));
}

TEST_F(TextData, CataloguesShapeAndAgreeWithTheSourceTable)
{
    ASSERT_EQ(en->size(), 6505);
    ASSERT_EQ(zh->size(), 6505);
    QMap<int, int> arity;
    int brand = 0, brandOnly = 0, identical = 0, blanks = 0, doubled = 0, typographic = 0, hanInEnglish = 0,
        selvaneEn = 0, selvaneZh = 0, crZh = 0;
    QList<int> justArgument;
    const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    for (int k = 1; k <= 6505; ++k) {
        const QJsonObject e = en->at(k - 1), z = zh->at(k - 1), s = sources->at(k - 1);
        ASSERT_EQ(e.value(QStringLiteral("k")).toInt(), k);
        ASSERT_EQ(z.value(QStringLiteral("k")).toInt(), k);
        const int args = e.value(QStringLiteral("args")).toInt();
        EXPECT_EQ(z.value(QStringLiteral("args")).toInt(), args) << k;
        ++arity[args];
        const bool isBrand = e.value(QStringLiteral("brand")).toBool();
        brand += isBrand;
        brandOnly += isBrand && args == 1;
        for (const QJsonObject& m : { e, z })
            for (const QJsonValue& p : m.value(QStringLiteral("p")).toArray())
                if (p.isDouble()) {
                    EXPECT_TRUE(p.toInt() >= 1 && p.toInt() <= args) << k;
                }
        const QString et = flat(e), zt = flat(z);
        EXPECT_FALSE(et.isEmpty() || zt.isEmpty()) << k;
        identical += et == zt;
        blanks += et.startsWith(u' ') || et.endsWith(u' ') || zt.startsWith(u' ') || zt.endsWith(u' ');
        doubled += et.contains(QLatin1String("''"));
        EXPECT_FALSE(QString(et).remove(QLatin1String("''")).contains(u'\'')) << k;
        typographic += et.contains(u'\u2019');
        hanInEnglish += han.match(et).hasMatch();
        selvaneEn += et.contains(QLatin1String("Selvane"));
        selvaneZh += zt.contains(QLatin1String("Selvane"));
        crZh += zt.contains(u'\r');
        if (et == QStringLiteral("⟨1⟩") && zt == et)
            justArgument << k;
        // What the source row passes is what the message takes.
        if (s.contains(QStringLiteral("same"))) {
            EXPECT_EQ(et, s.value(QStringLiteral("same")).toString()) << k;
            EXPECT_EQ(zt, s.value(QStringLiteral("same")).toString()) << k;
        } else {
            const int callers = s.contains(QStringLiteral("takes"))
                ? s.value(QStringLiteral("takes")).toInt()
                : int(s.value(QStringLiteral("src")).toString().count(u'@'));
            EXPECT_EQ(args, int(s.value(QStringLiteral("brand")).toBool()) + callers) << k;
            EXPECT_EQ(isBrand, s.value(QStringLiteral("brand")).toBool()) << k;
        }
        EXPECT_EQ(AppLocalizations::arity(k), args) << k;
    }
    EXPECT_EQ(arity, (QMap<int, int> { { 0, 5777 }, { 1, 598 }, { 2, 102 }, { 3, 19 }, { 4, 5 }, { 5, 2 }, { 6, 2 } }));
    EXPECT_EQ(brand, 87);
    EXPECT_EQ(brandOnly, 75);
    EXPECT_EQ(identical, 44);
    EXPECT_EQ(justArgument, (QList<int> { 4575, 5277, 5469 }));
    EXPECT_EQ(blanks, 280);
    EXPECT_EQ(doubled, 103);
    EXPECT_EQ(typographic, 38);
    EXPECT_EQ(hanInEnglish, 7);
    EXPECT_EQ(selvaneEn, 5);
    EXPECT_EQ(selvaneZh, 5);
    EXPECT_EQ(crZh, 14);
}

// Every data row, with its arguments set in, is what the generated catalogue
// answers: nothing lost or changed between the data and the build.
TEST_F(TextData, GeneratedCataloguesMatchTheData)
{
    for (const auto& [rows, catalogue] : { std::pair { en, std::shared_ptr<AppLocalizations>(new AppLocalizationsEn) },
             std::pair { zh, std::shared_ptr<AppLocalizations>(new AppLocalizationsZh) } }) {
        for (int k = 1; k <= 6505; ++k) {
            const QJsonObject row = rows->at(k - 1);
            const int args = row.value(QStringLiteral("args")).toInt();
            QStringList values;
            QList<QStringView> views;
            for (int i = 1; i <= args; ++i)
                values << QStringLiteral("«%1»").arg(i);
            for (const QString& v : values)
                views << v;
            // The data is written in message-format quoting: a doubled apostrophe is one.
            QString expected = flat(row).replace(QStringLiteral("''"), QStringLiteral("'"));
            for (int i = 1; i <= args; ++i)
                expected.replace(QStringLiteral("⟨%1⟩").arg(i), values.at(i - 1));
            ASSERT_EQ(catalogue->message(k, views), expected) << k;
        }
    }
    // The names once kept apart as fills are spelt the same wherever they stand.
    AppLocalizationsEn english;
    AppLocalizationsZh chinese;
    EXPECT_EQ(english.msg00326(), QStringLiteral("WeChat"));
    EXPECT_TRUE(english.msg01772().contains(QLatin1String("Buffett")));
    EXPECT_TRUE(chinese.msg01772().contains(QStringLiteral("巴菲特")));
    for (const QString& text : { english.msg04458(), english.msg04531(), english.msg05149(), english.msg05150(),
             chinese.msg04458(), chinese.msg04531(), chinese.msg05149(), chinese.msg05150() })
        EXPECT_EQ(text.count(QLatin1String("Gate.io")), 2);
}

// Before the wallet's texts moved into the module's catalogue, every message
// of every language (each value shown as "⟨n⟩") and every source row was
// digested in blocks of 100 keys; the catalogue gives the same texts byte for
// byte (its apostrophes quoted again), and finds the same rows by the same
// source texts. Texts mended since are digested as they read now: in
// English the token search hint ("contract address"); in Japanese "下一步"
// ("次"), and in Japanese and Korean the DCA slogan's quotes, the third
// party and the release of the outside-payment texts, and the appeal's
// warning; in Chinese the private key's warning, back in its three lines.
TEST_F(TextData, EveryTextAsBeforeTheMove)
{
    const QJsonObject before
        = readJson(testpaths::inSource(QStringLiteral(WALLET_L10N_TEST_DATA "/texts-before-the-move.json")));
    const auto digest = [](const QStringList& lines) {
        return QCryptographicHash::hash(lines.join(u'\n').toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16)
            .toStdString();
    };
    const std::pair<const char*, std::shared_ptr<AppLocalizations>> languages[]
        = { { "en", std::make_shared<AppLocalizationsEn>() }, { "zh", std::make_shared<AppLocalizationsZh>() },
              { "ja", std::make_shared<AppLocalizationsJa>() }, { "ko", std::make_shared<AppLocalizationsKo>() },
              { "th", std::make_shared<AppLocalizationsTh>() }, { "vi", std::make_shared<AppLocalizationsVi>() } };
    ASSERT_EQ(AppLocalizations::kMessageCount, 6505);
    for (const auto& [code, catalogue] : languages) {
        const QJsonArray blocks = before.value(QLatin1String(code)).toArray();
        ASSERT_EQ(blocks.size(), 65) << code;
        for (int b = 0; b < 65; ++b) {
            QStringList texts;
            for (int k = b * 100 + 1; k <= std::min(b * 100 + 100, 6497); ++k) {
                QStringList values;
                for (int i = 1; i <= AppLocalizations::arity(k); ++i)
                    values << QStringLiteral("⟨%1⟩").arg(i);
                const QList<QStringView> views(values.begin(), values.end());
                // Digested as written then, in message-format quoting.
                texts << catalogue->message(k, views).replace(u'\'', QStringLiteral("''"));
            }
            EXPECT_EQ(digest(texts), blocks.at(b).toString().toStdString()) << code << " keys from " << b * 100 + 1;
        }
    }
    const QJsonArray sourceBlocks = before.value(QStringLiteral("source")).toArray();
    ASSERT_EQ(sourceBlocks.size(), 65);
    for (int b = 0; b < 65; ++b) {
        QStringList rows;
        for (int k = b * 100 + 1; k <= std::min(b * 100 + 100, 6497); ++k) {
            const QJsonObject s = sources->at(k - 1);
            const QString src = s.value(QStringLiteral("src")).toString();
            EXPECT_EQ(WalletL10n::keyOf(src), k);
            const int brand = s.value(QStringLiteral("brand")).toBool() ? 1 : 0;
            const int callers
                = s.contains(QStringLiteral("takes")) ? s.value(QStringLiteral("takes")).toInt() : int(src.count(u'@'));
            const QChar unit(0x1f);
            rows << src + unit + QString::number(brand) + unit + QString::number(callers) + unit
                    + QString::number(AppLocalizations::arity(k));
        }
        EXPECT_EQ(digest(rows), sourceBlocks.at(b).toString().toStdString()) << "source rows from " << b * 100 + 1;
    }
}
