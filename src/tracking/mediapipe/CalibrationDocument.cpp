// The calibration histogram document: what a face tracker has learned, as one JSON object
// kept in the settings. It comes back from a file the user can edit, so every array length is
// checked and every number that is not finite (as a float) reads as 0.
#include <cmath>

#include <QDebug>
#include <QJsonArray>

#include "tracking/mediapipe/FaceTracker.h"

namespace Vexalo::Orvena::MediaPipe {
namespace {

constexpr int kCellBins = kPoseCells * kHistogramBins;

template <typename Sampler> QJsonArray histogramOf(const Sampler& sampler)
{
    QJsonArray bins;
    for (std::int32_t bin : sampler.bins)
        bins.append(bin);
    return bins;
}

template <std::size_t N> QJsonArray numbersOf(const std::array<float, N>& values)
{
    QJsonArray numbers;
    for (float value : values)
        numbers.append(double(value));
    return numbers;
}

template <int Radius> QJsonObject cellsOf(const AdaptiveCells<Radius>& cells)
{
    QJsonArray histograms;
    for (const auto& cell : cells.histogram) {
        for (float bin : cell)
            histograms.append(double(bin));
    }
    return QJsonObject{{QStringLiteral("n"), cells.sampleCount},
                       {QStringLiteral("t"), double(cells.totalTime)},
                       {QStringLiteral("ch"), histograms},
                       {QStringLiteral("cw"), numbersOf(cells.cellWeight)},
                       {QStringLiteral("cv"), numbersOf(cells.cellTime)}};
}

float finiteFloat(const QJsonValue& value)
{
    const float number = float(value.toDouble(0.0));
    return std::isfinite(number) ? number : 0.0f;
}

// False (with the warning) when the array has the wrong size; reading then stops.
template <typename Sampler> bool readHistogram(const QJsonObject& document, const char* key, Sampler& sampler)
{
    const QJsonValue value = document.value(QLatin1String(key));
    if (!value.isArray())
        return true;
    const QJsonArray bins = value.toArray();
    if (bins.size() != kHistogramBins) {
        qWarning().noquote() << QStringLiteral("Invalid %1 size").arg(QLatin1String(key)) << bins.size();
        return false;
    }
    sampler.reset();
    for (int i = 0; i < kHistogramBins; ++i)
        sampler.bins[std::size_t(i)] = bins.at(i).toInt(0);
    sampler.count = sampler.limit;
    sampler.updateLevels();
    return true;
}

template <int Radius>
void readCells(const QJsonObject& document, const char* key, const char* flavour, AdaptiveCells<Radius>& cells)
{
    const QJsonValue value = document.value(QLatin1String(key));
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    const QJsonArray histograms = object.value(QLatin1String("ch")).toArray();
    const QJsonArray weights = object.value(QLatin1String("cw")).toArray();
    const QJsonArray times = object.value(QLatin1String("cv")).toArray();
    if (histograms.size() != kCellBins || weights.size() != kPoseCells || times.size() != kPoseCells) {
        qWarning().noquote() << QStringLiteral("Invalid adaptive %1 cell data size").arg(QLatin1String(flavour));
        return;
    }
    cells.reset();
    cells.sampleCount = object.value(QLatin1String("n")).toInt(0);
    cells.totalTime = finiteFloat(object.value(QLatin1String("t")));
    for (int i = 0; i < kCellBins; ++i)
        cells.histogram[std::size_t(i / kHistogramBins)][std::size_t(i % kHistogramBins)] = finiteFloat(histograms.at(i));
    for (int i = 0; i < kPoseCells; ++i) {
        cells.cellWeight[std::size_t(i)] = finiteFloat(weights.at(i));
        cells.cellTime[std::size_t(i)] = finiteFloat(times.at(i));
    }
    cells.updateLevels();
}

} // namespace

QJsonObject FaceTracker::toJson() const
{
    const Samplers& s = *m_samplers;
    QJsonObject document;
    if (s.blinkLeft.isFull())
        document.insert(QStringLiteral("blinkLeftHistogram"), histogramOf(s.blinkLeft));
    if (s.blinkRight.isFull())
        document.insert(QStringLiteral("blinkRightHistogram"), histogramOf(s.blinkRight));
    if (s.mouthOpen.isFull())
        document.insert(QStringLiteral("mouthOpenHistogram"), histogramOf(s.mouthOpen));
    if (s.mouthSpreadPos.isFull())
        document.insert(QStringLiteral("mouthSpreadPosHistogram"), histogramOf(s.mouthSpreadPos));
    if (s.mouthSpreadNeg.isFull())
        document.insert(QStringLiteral("mouthSpreadNegHistogram"), histogramOf(s.mouthSpreadNeg));
    document.insert(QStringLiteral("adaptiveBlinkLeft"), cellsOf(s.adaptiveBlinkLeft));
    document.insert(QStringLiteral("adaptiveBlinkRight"), cellsOf(s.adaptiveBlinkRight));
    document.insert(QStringLiteral("adaptiveMouthOpen"), cellsOf(s.adaptiveMouthOpen));
    document.insert(QStringLiteral("adaptiveMouthSpreadPos"), cellsOf(s.adaptiveMouthSpreadPos));
    document.insert(QStringLiteral("adaptiveMouthSpreadNeg"), cellsOf(s.adaptiveMouthSpreadNeg));
    document.insert(QStringLiteral("adaptiveBrowLeft"), cellsOf(s.adaptiveBrowLeft));
    document.insert(QStringLiteral("adaptiveBrowRight"), cellsOf(s.adaptiveBrowRight));
    return document;
}

void FaceTracker::fromJson(const QJsonObject& document)
{
    if (document.isEmpty())
        return;
    Samplers& s = *m_samplers;
    if (!readHistogram(document, "blinkLeftHistogram", s.blinkLeft) ||
        !readHistogram(document, "blinkRightHistogram", s.blinkRight) ||
        !readHistogram(document, "mouthOpenHistogram", s.mouthOpen) ||
        !readHistogram(document, "mouthSpreadPosHistogram", s.mouthSpreadPos) ||
        !readHistogram(document, "mouthSpreadNegHistogram", s.mouthSpreadNeg))
        return;
    readCells(document, "adaptiveBlinkLeft", "blink", s.adaptiveBlinkLeft);
    readCells(document, "adaptiveBlinkRight", "blink", s.adaptiveBlinkRight);
    readCells(document, "adaptiveMouthOpen", "mouth", s.adaptiveMouthOpen);
    readCells(document, "adaptiveMouthSpreadPos", "mouth", s.adaptiveMouthSpreadPos);
    readCells(document, "adaptiveMouthSpreadNeg", "mouth", s.adaptiveMouthSpreadNeg);
    readCells(document, "adaptiveBrowLeft", "brow", s.adaptiveBrowLeft);
    readCells(document, "adaptiveBrowRight", "brow", s.adaptiveBrowRight);
    // The levels of a document read from the settings are the stored ones.
    m_storedLevels = calibrationLevels();
    m_levelsStored = true;
}

} // namespace Vexalo::Orvena::MediaPipe
