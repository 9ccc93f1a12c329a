// Hostile inputs through the loading pipeline, each in a child process whose peak memory
// (getrusage) must stay below the load's budget; the inputs (HostileInputs.h) are made here:
// sparse files, generated zips and pictures. How long they take is the benchmark's matter.
#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "framework/model/HostileInputs.h"
#include "support/Sanitizers.h"

namespace ModelTest {
namespace {

#if VIZA_TEST_ADDRESS_SANITIZER || VIZA_TEST_THREAD_SANITIZER
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// --- The child: loads what it is given and tells how much memory it took at most ---------------

TEST(HostileInputChild, LoadsTheInputItIsGiven)
{
    const QByteArray kind = qgetenv("VIZA_HOSTILE_KIND");
    if (kind.isEmpty())
        GTEST_SKIP() << "run by HostileInputs";
    if (!kSanitized) {
        // Should a load ever go far beyond what it may take, it fails here rather than taking
        // the shared machine's memory; none of the inputs needs a fraction of this.
        const rlim_t limit = rlim_t(2 * Fw::GiB);
        const rlimit space{limit, limit};
        setrlimit(RLIMIT_AS, &space);
    }
    startFramework();
    std::string result;
    try {
        result = HostileInputs::loadThroughPipeline(kind, QString::fromLocal8Bit(qgetenv("VIZA_HOSTILE_PATH")));
    } catch (const std::exception& e) {
        result = std::string("exception: ") + e.what();
    }
    runDeferredDeletes();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("hostile-result: %s\nhostile-peak-kib: %ld\n", result.c_str(), usage.ru_maxrss);
    std::fflush(stdout);
}

struct ChildRun
{
    std::string result;
    qint64 peakMiB = -1;
    bool finished = false;
};

ChildRun runChild(const char* kind, const QString& path)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VIZA_HOSTILE_KIND", kind);
    environment.insert("VIZA_HOSTILE_PATH", path);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=HostileInputChild.*"});
    ChildRun run;
    run.finished = child.waitForFinished(600000) && child.exitStatus() == QProcess::NormalExit;
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("hostile-result: "))
            run.result = line.mid(16).toStdString();
        else if (line.startsWith("hostile-peak-kib: "))
            run.peakMiB = line.mid(18).toLongLong() / 1024;
    }
    // A result may span lines (a load error's text); the first line decides.
    return run;
}

TEST(HostileInputs, EachIsRefusedOrLoadedWithinTheBudget)
{
    startFramework();
    QTemporaryDir dir;
    const std::vector<HostileInputs::Input> rows = HostileInputs::writeInputs(demoFolder(), dir.path());
    ASSERT_FALSE(rows.empty());

    const qint64 budgetMiB = Fw::LoadLimits().budget / Fw::MiB;
    for (const HostileInputs::Input& row : rows) {
        const ChildRun run = runChild(row.kind, row.path);
        ASSERT_TRUE(run.finished) << row.input;
        EXPECT_EQ(run.result.substr(0, row.result.size()), row.result) << row.input << ": " << run.result;
        ASSERT_GE(run.peakMiB, 0) << row.input;
        EXPECT_LT(run.peakMiB, budgetMiB) << row.input;
        // Refused at once or loaded lean: well under a GiB.
        if (!kSanitized) {
            EXPECT_LT(run.peakMiB, 768) << row.input;
        }
        std::printf("%-48s %5lld MiB  %s\n", row.input, static_cast<long long>(run.peakMiB), run.result.c_str());
    }
}

} // namespace
} // namespace ModelTest
