#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// The face tracker's self-calibration: histograms of each face measure whose most frequent
// value is taken as the user's neutral level. Plain samplers fill once after start or
// calibration; cell grids keep one histogram per head-pose cell, forget slowly and blend the
// levels of nearby cells. Everything is a fixed array, so sampling never allocates.
namespace Vexalo::Orvena::MediaPipe {

inline constexpr int kHistogramBins = 256;
inline constexpr int kPoseRows = 6;
inline constexpr int kPoseColumns = 5;
inline constexpr int kPoseCells = kPoseRows * kPoseColumns;

// Binomial weights C(2r, k) for k = 0..2r.
template <int Radius> constexpr std::array<int, 2 * Radius + 1> binomialWeights()
{
    std::array<int, 2 * Radius + 1> weights{};
    weights[0] = 1;
    for (int k = 1; k <= 2 * Radius; ++k)
        weights[std::size_t(k)] = weights[std::size_t(k - 1)] * (2 * Radius - k + 1) / k;
    return weights;
}

// The index of the largest of values[0..end), the lowest among equals; 0 for an empty range.
template <typename Array> int largestBin(const Array& values, int end)
{
    int best = 0;
    for (int i = 1; i < end; ++i) {
        if (values[std::size_t(i)] > values[std::size_t(best)])
            best = i;
    }
    return best;
}

template <int Bins, int Radius> struct Sampler {
    explicit Sampler(int sampleLimit) : limit(sampleLimit) {}
    virtual ~Sampler() = default;

    virtual void add(float value) { bin(value); }

    void reset()
    {
        bins.fill(0);
        count = 0;
        added = false;
    }

    bool isFull() const { return count >= limit; }

    std::int32_t limit;
    std::array<std::int32_t, Bins> bins{};
    std::int32_t count = 0;
    bool added = false;

protected:
    void bin(float value)
    {
        added = false;
        if (count >= limit)
            return;
        count += 1;
        static constexpr auto weights = binomialWeights<Radius>();
        const float p = value * float(Bins);
        for (int k = -Radius; k <= Radius; ++k) {
            const float position = p + float(k);
            // Tested before truncating, so a value far outside (or not a number) adds nothing.
            if (!(position > -1.0f && position < float(Bins)))
                continue;
            bins[std::size_t(int(position))] += weights[std::size_t(k + Radius)];
        }
        added = true;
    }
};

struct BlinkSampler : Sampler<kHistogramBins, 3> {
    BlinkSampler() : Sampler(900) {}
    void add(float value) override;
    // The levels from the bins as they are.
    void updateLevels();
    float openLevel = 0.4f;
    float closedLevel = 0.2f;
};

struct BrowSampler : Sampler<kHistogramBins, 5> {
    BrowSampler() : Sampler(600) {}
    void add(float value) override;
    void updateLevels();
    float mode = 0.5f;
};

struct MouthSampler : Sampler<kHistogramBins, 5> {
    MouthSampler() : Sampler(60) {}
    void add(float value) override;
    void updateLevels();
    float mode = 0.5f;
};

// The pose cell of a head pose in radians: 6 rows by pitch, 5 columns by yaw.
int poseRow(float pitch);
int poseColumn(float yaw);
inline int poseCell(float pitch, float yaw) { return poseRow(pitch) * kPoseColumns + poseColumn(yaw); }
float poseRowCentre(int row);
float poseColumnCentre(int column);

template <int Radius> struct AdaptiveCells {
    AdaptiveCells(float fullWeightOfCell, float initialLevel) : fullWeight(fullWeightOfCell) { level.fill(initialLevel); }
    virtual ~AdaptiveCells() = default;

    void add(float value, float pitch, float yaw, float frameTime)
    {
        updated = false;
        totalTime += frameTime;
        const std::size_t cell = std::size_t(poseCell(pitch, yaw));
        const float elapsed = totalTime - cellTime[cell];
        if (elapsed > 0) {
            const float fade = std::exp(-elapsed / 600.0f);
            for (float& bin : histogram[cell])
                bin *= fade;
            cellWeight[cell] *= fade;
        }
        cellTime[cell] = totalTime;
        const float position = entered(value) * float(kHistogramBins);
        if (position > -1e6f && position < 1e6f) {
            static constexpr auto weights = binomialWeights<Radius>();
            const int centre = int(position);
            for (int k = -Radius; k <= Radius; ++k) {
                const int b = centre + k;
                if (b >= 0 && b < kHistogramBins)
                    histogram[cell][std::size_t(b)] += float(weights[std::size_t(k + Radius)]);
            }
        }
        cellWeight[cell] += 1.0f;
        sampleCount += 1;
        updated = true;
        if (sampleCount % 10 == 0)
            updateLevels();
    }

    void reset()
    {
        sampleCount = 0;
        updated = false;
        for (auto& cell : histogram)
            cell.fill(0.0f);
        cellWeight.fill(0.0f);
        cellTime.fill(0.0f);
        totalTime = 0;
    }

    // The levels of the cells that hold samples, from their histograms as they are.
    void updateLevels()
    {
        for (int cell = 0; cell < kPoseCells; ++cell) {
            if (cellWeight[std::size_t(cell)] > 0)
                updateCell(cell, largestBin(histogram[std::size_t(cell)], kHistogramBins));
        }
    }

    float levelAt(float pitch, float yaw, float fallback) const { return blend(level, pitch, yaw, fallback); }

    float fullWeight;
    std::int32_t sampleCount = 0;
    bool updated = false;
    std::array<std::array<float, kHistogramBins>, kPoseCells> histogram{};
    std::array<float, kPoseCells> cellWeight{};
    std::array<float, kPoseCells> cellTime{};
    float totalTime = 0;
    std::array<float, kPoseCells> level{};

protected:
    virtual float entered(float value) const { return value; }
    virtual void updateCell(int cell, int largest) { level[std::size_t(cell)] = float(largest) / float(kHistogramBins); }

    float blend(const std::array<float, kPoseCells>& levels, float pitch, float yaw, float fallback) const
    {
        float weightSum = 0, levelSum = 0;
        for (int row = 0; row < kPoseRows; ++row) {
            for (int column = 0; column < kPoseColumns; ++column) {
                const std::size_t cell = std::size_t(row * kPoseColumns + column);
                const float dp = pitch - poseRowCentre(row), dy = yaw - poseColumnCentre(column);
                const float g = std::exp(-(dp * dp / 0.015242581f + dy * dy / 0.06125f));
                const float w = g * std::min(1.0f, cellWeight[cell] / fullWeight);
                weightSum += w;
                levelSum += w * levels[cell];
            }
        }
        return weightSum > 0.01f ? levelSum / weightSum : fallback;
    }
};

struct AdaptiveBlinkCells : AdaptiveCells<3> {
    AdaptiveBlinkCells() : AdaptiveCells(100.0f, 0.4f) { closedLevel.fill(0.2f); }
    float closedLevelAt(float pitch, float yaw, float fallback) const
    {
        return blend(closedLevel, pitch, yaw, fallback);
    }
    std::array<float, kPoseCells> closedLevel{};

protected:
    void updateCell(int cell, int largest) override;
};

struct AdaptiveMouthCells : AdaptiveCells<5> {
    AdaptiveMouthCells() : AdaptiveCells(2.0f, 0.5f) {}
};

struct AdaptiveBrowCells : AdaptiveCells<5> {
    AdaptiveBrowCells() : AdaptiveCells(5.0f, 2.5f) {}

protected:
    float entered(float value) const override { return value / 5.0f; }
    void updateCell(int cell, int largest) override;
};

} // namespace Vexalo::Orvena::MediaPipe
