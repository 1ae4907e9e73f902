#include "os/GlobalLibrary.h"

#include "os/Paths.h"

#include <QDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

TEST(GlobalLibrary, OpensABundleLibraryOnceWithItsSymbolsGlobal)
{
    constexpr char kFile[] = "libtolvana_global_probe.so";
    constexpr char kSymbol[] = "tolvana_global_probe_answer";
    ASSERT_EQ(dlsym(RTLD_DEFAULT, kSymbol), nullptr) << "the probe must not be linked into the test";

    QString error;
    using Answer = int (*)();
    const auto answer = reinterpret_cast<Answer>(GlobalLibrary::symbol(kFile, kSymbol, &error));
    ASSERT_NE(answer, nullptr) << error.toStdString();
    EXPECT_EQ(answer(), 42);
    // Found among the process's own symbols from now on, as the module looks
    // the wallet core's functions up.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, kSymbol), reinterpret_cast<void*>(answer));
    EXPECT_EQ(GlobalLibrary::symbol(kFile, kSymbol), reinterpret_cast<void*>(answer));

    EXPECT_EQ(GlobalLibrary::symbol(kFile, "tolvana_global_probe_missing", &error), nullptr);
    EXPECT_EQ(error, QStringLiteral("libtolvana_global_probe.so has no symbol tolvana_global_probe_missing"));
}

TEST(GlobalLibrary, AMissingFileGivesNullAndSaysWhich)
{
    QString error;
    EXPECT_EQ(GlobalLibrary::symbol("libtolvana_not_in_bundle.so", "tolvana_not_in_bundle", &error), nullptr);
    EXPECT_TRUE(error.contains(QDir(Paths::bundle()).filePath(QStringLiteral("libtolvana_not_in_bundle.so"))))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("No such file"))) << error.toStdString();
}
