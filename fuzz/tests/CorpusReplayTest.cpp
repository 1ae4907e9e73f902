// Every seed of every fuzz target, fed once to its parser in the normal build:
// a seed that once crashed a parser (kept in its corpus) keeps it mended.
#include "FuzzTargets.h"
#include "harness/TestPaths.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
class CorpusReplay : public ::testing::TestWithParam<fuzztargets::Target> { };

std::string nameOf(const ::testing::TestParamInfo<fuzztargets::Target>& info)
{
    return info.param.name;
}
}

TEST_P(CorpusReplay, EverySeedIsReadWithoutHarm)
{
    const QDir corpus(
        testpaths::inSource(QStringLiteral(TOLVANA_FUZZ_CORPUS "/") + QString::fromLatin1(GetParam().name)));
    const QStringList seeds = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(seeds.isEmpty()) << "no seeds in " << corpus.path().toStdString();
    for (const QString& seed : seeds) {
        QFile file(corpus.filePath(seed));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << seed.toStdString();
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(GetParam().run(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), 0)
            << seed.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, ::testing::ValuesIn(fuzztargets::all()), nameOf);
