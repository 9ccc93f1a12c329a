#include "app/TranslationLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include "framework/LogCapture.h"

namespace {

using Vexalo::Orvena::Viza::TranslationLoader;

QString failedToInitialize()
{
    return QCoreApplication::translate("Vexalo::Orvena::Viza::MessageBoxManager", "初期化に失敗しました。");
}

TEST(TranslationLoader, SwitchesLanguagesWithOneTranslator)
{
    TranslationLoader loader;
    FrameworkTest::LogCapture log;
    loader.load(QStringLiteral("en"));
    EXPECT_EQ(failedToInitialize(), QStringLiteral("Failed to initialize."));
    QTranslator* first = loader.translator();
    ASSERT_NE(first, nullptr);

    loader.load(QStringLiteral("ko"));
    EXPECT_EQ(loader.translator(), first);
    EXPECT_EQ(failedToInitialize(), QStringLiteral("초기화에 실패했습니다."));

    // Not a key: the language stays.
    loader.load(QStringLiteral("EN"));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Unknown Language \"EN\""));
    EXPECT_EQ(failedToInitialize(), QStringLiteral("초기화에 실패했습니다."));

    loader.load(QStringLiteral("ja"));
    EXPECT_EQ(failedToInitialize(), QStringLiteral("初期化に失敗しました。"));
    EXPECT_EQ(log.count(QtWarningMsg), 1);
}

// A language's own text wins; a text it lacks comes in English, never in the Japanese source.
// The English translator lies beneath whichever language is chosen and is made once.
TEST(TranslationLoader, ALanguageWithoutATextFallsBackToEnglish)
{
    const auto expandAll = [] { return QCoreApplication::translate("ParameterSettingForm.ui", "全て展開"); };
    TranslationLoader loader;
    FrameworkTest::LogCapture log;
    EXPECT_EQ(loader.fallback(), nullptr);

    loader.load(QStringLiteral("ko"));
    QTranslator* english = loader.fallback();
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(failedToInitialize(), QStringLiteral("초기화에 실패했습니다."));
    EXPECT_EQ(expandAll(), QStringLiteral("Expand all"));

    for (const char* key : {"es", "zh-Hans", "vi", "ko"}) {
        loader.load(QString::fromLatin1(key));
        EXPECT_EQ(loader.fallback(), english) << key;
        EXPECT_EQ(expandAll(), QStringLiteral("Expand all")) << key;
    }
    EXPECT_EQ(failedToInitialize(), QStringLiteral("초기화에 실패했습니다."));

    // English alone, and Japanese with neither.
    loader.load(QStringLiteral("en"));
    EXPECT_EQ(failedToInitialize(), QStringLiteral("Failed to initialize."));
    loader.load(QStringLiteral("ja"));
    EXPECT_EQ(failedToInitialize(), QStringLiteral("初期化に失敗しました。"));
    EXPECT_EQ(expandAll(), QStringLiteral("全て展開"));
    EXPECT_EQ(log.count(QtWarningMsg), 0);
}

// A form's property bound to a bare qsTr() asks under "Name.ui", where lupdate keeps the form's
// texts; its other qsTr() calls ask under "Name".
TEST(TranslationLoader, AFormsTextsAreFoundUnderEitherName)
{
    TranslationLoader loader;
    loader.load(QStringLiteral("en"));
    EXPECT_EQ(QCoreApplication::translate("ParameterSettingForm", "全て展開"), QStringLiteral("Expand all"));
    EXPECT_EQ(QCoreApplication::translate("ParameterSettingForm.ui", "全て展開"), QStringLiteral("Expand all"));
    EXPECT_EQ(QCoreApplication::translate("ParameterSettingForm.ui", "どこにもない"), QStringLiteral("どこにもない"));
    EXPECT_EQ(QCoreApplication::translate("ParameterSetting.uix", "全て展開"), QStringLiteral("全て展開"));
    loader.load(QStringLiteral("ja"));
}

TEST(TranslationLoader, EveryLanguageHasItsCompiledFile)
{
    for (const char* key : {"en", "zh-Hans", "ko", "zh-Hant", "th", "id", "es", "pt", "vi"}) {
        const QString file = TranslationLoader::fileFor(QString::fromLatin1(key));
        EXPECT_EQ(file, QStringLiteral("translation/tr_%1.qm").arg(QLatin1String(key)));
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/") + file)) << key;
    }
    EXPECT_TRUE(TranslationLoader::fileFor(QStringLiteral("ja")).isEmpty());
    EXPECT_TRUE(TranslationLoader::fileFor(QStringLiteral("fr")).isEmpty());
}

TEST(TranslationLoader, OnlyTheProgramFolderOverridesACompiledFile)
{
    // A broken file in the start folder is not even looked at; one in the program's folder is,
    // and its failure is reported.
    QTemporaryDir startFolder;
    ASSERT_TRUE(startFolder.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(startFolder.path()));
    QDir(startFolder.path()).mkpath(QStringLiteral("translation"));
    QFile junk(QDir(startFolder.path()).filePath(QStringLiteral("translation/tr_es.qm")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a translation");
    junk.close();

    TranslationLoader loader;
    FrameworkTest::LogCapture log;
    loader.load(QStringLiteral("es"));
    EXPECT_EQ(log.count(QtWarningMsg), 0);
    EXPECT_EQ(failedToInitialize(), QStringLiteral("Error al inicializar."));
    loader.load(QStringLiteral("ja"));
    QDir::setCurrent(before);
}

} // namespace
