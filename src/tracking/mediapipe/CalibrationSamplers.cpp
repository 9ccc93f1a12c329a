#include "tracking/mediapipe/CalibrationSamplers.h"

namespace Vexalo::Orvena::MediaPipe {
namespace {

// The closed level lies below half the open one: the largest bin there, a little raised.
float closedLevelBelow(const auto& bins, int open)
{
    const int end = open / 2;
    return end > 0 ? float(largestBin(bins, end)) / float(kHistogramBins) * 1.2f : 0.0f;
}

constexpr float kRowCentres[kPoseRows] = {-0.436f, -0.262f, -0.087f, 0.087f, 0.262f, 0.436f};
constexpr float kColumnCentres[kPoseColumns] = {-0.698f, -0.349f, 0.0f, 0.349f, 0.698f};

} // namespace

void BlinkSampler::add(float value)
{
    bin(value);
    if (added && count % 10 == 0)
        updateLevels();
}

void BlinkSampler::updateLevels()
{
    const int open = largestBin(bins, kHistogramBins);
    openLevel = float(open) / float(kHistogramBins);
    closedLevel = closedLevelBelow(bins, open);
}

void BrowSampler::add(float value)
{
    bin(value);
    if (added && count % 10 == 0)
        updateLevels();
}

void BrowSampler::updateLevels() { mode = float(largestBin(bins, kHistogramBins)) / float(kHistogramBins); }

void MouthSampler::add(float value)
{
    bin(value);
    if (added && count % 10 == 0)
        updateLevels();
}

void MouthSampler::updateLevels() { mode = float(largestBin(bins, kHistogramBins)) / float(kHistogramBins); }

int poseRow(float pitch)
{
    if (pitch >= 0.349f)
        return 5;
    if (pitch >= 0.175f)
        return 4;
    if (pitch >= 0.0f)
        return 3;
    if (pitch >= -0.175f)
        return 2;
    if (pitch >= -0.349f)
        return 1;
    return 0;
}

int poseColumn(float yaw)
{
    if (yaw >= 0.524f)
        return 4;
    if (yaw >= 0.175f)
        return 3;
    if (yaw >= -0.175f)
        return 2;
    if (yaw >= -0.524f)
        return 1;
    return 0;
}

float poseRowCentre(int row) { return kRowCentres[row]; }
float poseColumnCentre(int column) { return kColumnCentres[column]; }

void AdaptiveBlinkCells::updateCell(int cell, int largest)
{
    level[std::size_t(cell)] = float(largest) / float(kHistogramBins);
    if (largest > 0)
        closedLevel[std::size_t(cell)] = closedLevelBelow(histogram[std::size_t(cell)], largest);
}

void AdaptiveBrowCells::updateCell(int cell, int largest)
{
    level[std::size_t(cell)] = float(largest) / float(kHistogramBins) * 5.0f;
}

} // namespace Vexalo::Orvena::MediaPipe
