#pragma once
// Test doubles of the two tracker interfaces, numbered frames and a wait that runs the event
// loop, for the analysis threads and the sources.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include "tracking/camera/AnalysisThreads.h"
#include "tracking/camera/FaceTrackingInterface.h"
#include "tracking/camera/HandsTrackingInterface.h"

// A frame whose number (below 256) is its first pixel's red value.
inline QImage numberedFrame(int number, int width = 64, int height = 48)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::black);
    image.setPixelColor(0, 0, QColor(number, 0, 0));
    return image;
}

inline int frameNumber(const QImage& image)
{
    return image.pixelColor(0, 0).red();
}

inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Ends every analysis thread a test started, as the core does when it goes.
struct AnalysisThreadsGuard
{
    ~AnalysisThreadsGuard() { Vexalo::Orvena::Viza::finishAnalysisThreads(); }
};

// Finds a face on every frame unless told otherwise; the frame's number is its yaw.
class FakeFaceTracker : public Vexalo::Orvena::Framework::FaceTrackingInterface
{
public:
    QString name() const override { return trackerName; }
    bool process(const QImage& image, int index) override
    {
        ++entered;
        if (delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
        std::lock_guard lock(mutex);
        processed.push_back(frameNumber(image));
        lastIndex = index;
        if (throwOnFrame == frameNumber(image))
            throw std::runtime_error("broken frame");
        size = image.size();
        return found;
    }
    int state(int) override { return found ? 3 : 2; }
    bool calibrate(const QImage& image, int index) override
    {
        std::lock_guard lock(mutex);
        calibrations.push_back({frameNumber(image), index});
        return true;
    }
    Vexalo::Orvena::Framework::FaceParameters result(int) override
    {
        std::lock_guard lock(mutex);
        Vexalo::Orvena::Framework::FaceParameters values;
        values[Vexalo::Orvena::Framework::FaceParameters::FaceFound] = 1.0f;
        values[Vexalo::Orvena::Framework::FaceParameters::Yaw] = float(processed.back());
        return values;
    }
    Vexalo::Orvena::Framework::AnalyzerDisplayInfo displayInfo(int) override
    {
        std::lock_guard lock(mutex);
        Vexalo::Orvena::Framework::AnalyzerDisplayInfo info;
        info.imageSize = QSizeF(size);
        return info;
    }
    void setAdjusterJson(const QJsonObject& json, int index) override
    {
        std::lock_guard lock(mutex);
        documents[index] = json;
    }
    QJsonObject adjusterJson(int index) override
    {
        std::lock_guard lock(mutex);
        return QJsonObject{{QStringLiteral("index"), index}, {QStringLiteral("frame"), processed.back()}};
    }
    bool isAdjusterJsonUpdated(int) override { return documentDue.exchange(false); }
    bool takeAdjusterLevelsMoved(int) override { return levelsMoved; }

    std::vector<int> processedFrames()
    {
        std::lock_guard lock(mutex);
        return processed;
    }

    QString trackerName = QStringLiteral("Fake Face");
    std::atomic<bool> found{true};
    std::atomic<int> delayMs{0};
    std::atomic<int> throwOnFrame{-1};
    std::atomic<bool> documentDue{false};
    std::atomic<bool> levelsMoved{true};
    std::atomic<int> entered{0};
    std::mutex mutex;
    std::vector<int> processed;
    std::vector<std::pair<int, int>> calibrations;
    std::map<int, QJsonObject> documents;
    int lastIndex = -1;
    QSize size;
};

// A scripted hand tracker: the record and both hand states are set by the test.
class FakeHandsTracker : public Vexalo::Orvena::Framework::HandsTrackingInterface
{
public:
    QString name() const override { return QStringLiteral("Fake Hands"); }
    bool process(const QImage& image, int) override
    {
        if (delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
        std::lock_guard lock(mutex);
        processed.push_back(frameNumber(image));
        if (throwOnFrame == frameNumber(image))
            throw std::runtime_error("broken hands");
        return present;
    }
    int state(int) override { return present ? 3 : 2; }
    bool calibrate(const QImage&, int) override { return true; }
    int leftHandState(int) override { return leftState; }
    int rightHandState(int) override { return rightState; }
    Vexalo::Orvena::Framework::HandsParameters result(int) override
    {
        std::lock_guard lock(mutex);
        return record;
    }
    Vexalo::Orvena::Framework::AnalyzerDisplayInfo leftDisplayInfo(int) override
    {
        Vexalo::Orvena::Framework::AnalyzerDisplayInfo info;
        info.imageSize = QSizeF(1, 1);
        return info;
    }
    Vexalo::Orvena::Framework::AnalyzerDisplayInfo rightDisplayInfo(int) override
    {
        Vexalo::Orvena::Framework::AnalyzerDisplayInfo info;
        info.imageSize = QSizeF(2, 2);
        return info;
    }

    std::vector<int> processedFrames()
    {
        std::lock_guard lock(mutex);
        return processed;
    }

    std::atomic<bool> present{true};
    std::atomic<int> leftState{2};
    std::atomic<int> rightState{2};
    std::atomic<int> delayMs{0};
    std::atomic<int> throwOnFrame{-1};
    std::mutex mutex;
    Vexalo::Orvena::Framework::HandsParameters record;
    std::vector<int> processed;
};
