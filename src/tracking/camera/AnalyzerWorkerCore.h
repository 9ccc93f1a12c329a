#pragma once
#include <exception>
#include <memory>

#include <QImage>
#include <QString>
#include <QStringList>

#include "core/profile/ProfileQueue.h"
#include "tracking/camera/AnalysisThreads.h"

namespace Vexalo::Orvena::Viza {

// What the face and hands workers share: the tracker they call, their index with it, the
// display requests, the last frame (which a calibration uses) and the latest-frame gate, with
// the frame and calibration steps around the tracker's own call. Worker is the QObject whose
// signals report: frameProcessed, unknownErrorOccurred, calibrated and calibrationFailed.
template <class Tracker>
struct AnalyzerWorkerCore
{
    std::weak_ptr<Tracker> analyzer;
    int trackerIndex = -1;
    int displayRequests = 0;
    QImage lastImage;
    LatestFrameGate frames;

    // The input's place in a process-wide list, added at its end on first use: an input keeps
    // its tracker state for the life of the process.
    static int indexIn(QStringList& inputs, const QString& input)
    {
        qsizetype index = inputs.indexOf(input);
        if (index < 0) {
            inputs.append(input);
            index = inputs.size() - 1;
        }
        return int(index);
    }

    // Runs `process(tracker)` on the newest frame only; a throwing tracker is reported, and the
    // frame counts as processed once the call returned.
    template <class Worker, class Process>
    void analyze(Worker& worker, const QImage& image, Framework::ProfileQueue::Category category, Process&& process)
    {
        if (!frames.take())
            return; // a newer frame is queued behind this one
        lastImage = image;
        if (image.isNull())
            return;
        const std::shared_ptr<Tracker> tracker = analyzer.lock();
        if (!tracker)
            return;
        Framework::ProfileScope span(category);
        try {
            process(*tracker);
            emit worker.frameProcessed();
        } catch (const std::exception& error) {
            emit worker.unknownErrorOccurred(QString::fromUtf8(error.what()));
        } catch (...) {
            emit worker.unknownErrorOccurred();
        }
    }

    // Calibrates the tracker on the last frame analysed.
    template <class Worker>
    void calibrate(Worker& worker)
    {
        const std::shared_ptr<Tracker> tracker = analyzer.lock();
        if (!tracker) {
            emit worker.calibrationFailed(QStringLiteral("No Analyzer!!"));
            return;
        }
        if (lastImage.isNull()) {
            emit worker.calibrationFailed(QStringLiteral("No Image!!"));
            return;
        }
        try {
            tracker->calibrate(lastImage, trackerIndex);
            emit worker.calibrated();
        } catch (const std::exception& error) {
            emit worker.calibrationFailed(QStringLiteral("Unknown Error: ") + QString::fromUtf8(error.what()));
        } catch (...) {
            emit worker.calibrationFailed(QStringLiteral("Unknown Error!!"));
        }
    }
};

} // namespace Vexalo::Orvena::Viza
