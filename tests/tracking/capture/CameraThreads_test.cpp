#include <chrono>
#include <cstdlib>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "tracking/capture/CameraHandler.h"

namespace {

using Vexalo::Orvena::Viza::CameraHandler;

// The threads of this process named for a camera device (a thread takes the name of the one
// that started it).
int cameraThreads()
{
    int count = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("camera "))
            ++count;
    }
    return count;
}

// A process that ends right after its last camera closed: a device thread still delivering
// events while the application object went away read it half destroyed and crashed now and
// then. The device threads end with the application, before it is gone.
TEST(CameraThreads, EndWithTheApplication)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {
                CameraHandler handler(QStringLiteral("synthetic:face"));
                QSignalSpy frames(&handler, &CameraHandler::updated);
                // The device's thread, and the stream's that it started.
                if (!frames.wait(30000) || cameraThreads() == 0)
                    std::_Exit(100);
            }
            // As main's own application ends when main returns; the process ends at once
            // after, so nothing of it is used again.
            QCoreApplication::instance()->~QCoreApplication();
            // A thread that was waited for leaves the process's list of tasks a moment after,
            // which a loaded machine makes long; one still running never leaves it.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (cameraThreads() > 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::_Exit(cameraThreads());
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
