#include "tracking/mediapipe/CalibrationSamplers.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace Vexalo::Orvena::MediaPipe;

template <typename Bins> std::vector<int> nonZero(const Bins& bins)
{
    std::vector<int> indices;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        if (bins[i] != 0)
            indices.push_back(int(i));
    }
    return indices;
}

TEST(CalibrationSamplers, PlainBinningSpreadsEachSampleOverItsKernel)
{
    const struct {
        const char* name;
        bool radius5;
        float value;
        std::vector<std::pair<int, int>> bins;
    } cases[] = {
        {"0.4, radius 3", false, 0.4f, {{99, 1}, {100, 6}, {101, 15}, {102, 20}, {103, 15}, {104, 6}, {105, 1}}},
        {"0.002: taps below 0 dropped, two share bin 0", false, 0.002f, {{0, 35}, {1, 15}, {2, 6}, {3, 1}}},
        {"1.0: only the taps below the top", false, 1.0f, {{253, 1}, {254, 6}, {255, 15}}},
        {"-0.001, radius 5", true, -0.001f, {{0, 462}, {1, 120}, {2, 45}, {3, 10}, {4, 1}}},
        {"far outside", true, 1e30f, {}},
        {"not a number", false, std::nanf(""), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlinkSampler blink;
        MouthSampler mouth;
        std::array<std::int32_t, 256> bins{};
        int count;
        if (c.radius5) {
            mouth.add(c.value);
            bins = mouth.bins;
            count = mouth.count;
        } else {
            blink.add(c.value);
            bins = blink.bins;
            count = blink.count;
        }
        EXPECT_EQ(count, 1); // a sample counts even when it adds nothing
        std::vector<int> expected;
        for (const auto& [bin, weight] : c.bins) {
            EXPECT_EQ(bins[std::size_t(bin)], weight) << "bin " << bin;
            expected.push_back(bin);
        }
        EXPECT_EQ(nonZero(bins), expected);
    }
}

TEST(CalibrationSamplers, PlainSamplersLearnTheirLevelsEveryTenSamplesUntilFull)
{
    BlinkSampler blink;
    for (int i = 0; i < 9; ++i)
        blink.add(0.4f);
    EXPECT_FLOAT_EQ(blink.openLevel, 0.4f); // not yet
    blink.add(0.4f);
    EXPECT_FLOAT_EQ(blink.openLevel, 102.0f / 256.0f);
    EXPECT_FLOAT_EQ(blink.closedLevel, 0.0f);

    // A blink sequence: mostly open at 0.4, closed at 0.1 now and then.
    for (int i = 0; i < 880; ++i)
        blink.add(i % 8 == 0 ? 0.1f : 0.4f);
    EXPECT_FLOAT_EQ(blink.openLevel, 102.0f / 256.0f);
    EXPECT_FLOAT_EQ(blink.closedLevel, 25.0f / 256.0f * 1.2f);
    EXPECT_EQ(blink.count, 890);
    for (int i = 0; i < 10; ++i)
        blink.add(0.4f);
    EXPECT_TRUE(blink.added);
    EXPECT_TRUE(blink.isFull());
    // The 901st sample changes nothing.
    const auto bins = blink.bins;
    blink.add(0.9f);
    EXPECT_FALSE(blink.added);
    EXPECT_EQ(blink.count, 900);
    EXPECT_EQ(blink.bins, bins);

    // Reset restarts learning but keeps the levels.
    blink.reset();
    EXPECT_EQ(blink.count, 0);
    EXPECT_FLOAT_EQ(blink.openLevel, 102.0f / 256.0f);

    MouthSampler mouth;
    BrowSampler brow;
    EXPECT_EQ(mouth.limit, 60);
    EXPECT_EQ(brow.limit, 600);
    for (int i = 0; i < 60; ++i) {
        mouth.add(0.3f);
        brow.add(0.55f);
    }
    EXPECT_FLOAT_EQ(mouth.mode, 76.0f / 256.0f);
    EXPECT_FLOAT_EQ(brow.mode, 140.0f / 256.0f);
    EXPECT_TRUE(mouth.isFull());
}

TEST(CalibrationSamplers, EqualLargestBinsGiveTheLowerIndex)
{
    std::array<int, 6> values{1, 7, 3, 7, 7, 0};
    EXPECT_EQ(largestBin(values, 6), 1);
    EXPECT_EQ(largestBin(values, 1), 0);
    EXPECT_EQ(largestBin(values, 0), 0);
}

TEST(CalibrationSamplers, PoseCellsByPitchAndYaw)
{
    const struct {
        float pitch, yaw;
        int row, column;
    } cases[] = {
        {0.3f, 0.6f, 4, 4},     {-0.35f, 0.0f, 0, 2},  {0.0f, 0.0f, 3, 2},     {0.1f, 0.175f, 3, 3},
        {-0.349f, -0.524f, 1, 1}, {0.349f, 0.524f, 5, 4}, {-0.2f, -0.6f, 1, 0}, {std::nanf(""), 0.1f, 0, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(poseRow(c.pitch), c.row) << c.pitch;
        EXPECT_EQ(poseColumn(c.yaw), c.column) << c.yaw;
        if (!std::isnan(c.pitch)) {
            EXPECT_EQ(poseCell(c.pitch, c.yaw), c.row * 5 + c.column);
        }
    }
}

TEST(CalibrationSamplers, GridsLearnPerCellAndBlendByPose)
{
    AdaptiveMouthCells mouth;
    // One sample weighs half a mouth cell: enough at the cell's centre.
    mouth.add(0.3f, 0.087f, 0.0f, 0.0f);
    EXPECT_EQ(mouth.cellWeight[3 * 5 + 2], 1.0f);
    EXPECT_FLOAT_EQ(mouth.level[17], 0.5f); // levels follow every ten samples
    for (int i = 0; i < 9; ++i)
        mouth.add(0.3f, 0.087f, 0.0f, 0.033f);
    EXPECT_FLOAT_EQ(mouth.level[17], 76.0f / 256.0f);
    EXPECT_NEAR(mouth.levelAt(0.087f, 0.0f, 0.5f), 76.0f / 256.0f, 1e-6);
    // Far from every sampled cell the caller's default answers.
    EXPECT_FLOAT_EQ(mouth.levelAt(-0.436f, 0.698f, 0.77f), 0.77f);

    // Two cells with different levels: a pose between them blends both.
    for (int i = 0; i < 10; ++i)
        mouth.add(0.6f, 0.087f, 0.349f, 0.033f);
    const float left = 76.0f / 256.0f, right = 153.0f / 256.0f;
    const float between = mouth.levelAt(0.087f, 0.1745f, 0.5f);
    EXPECT_GT(between, left + 0.1f);
    EXPECT_LT(between, right - 0.1f);
    EXPECT_NEAR(mouth.levelAt(0.087f, 0.349f, 0.5f), right, 0.05f);

    // One blink sample weighs 1/100 of a cell, which is not above the 0.01 a blend needs.
    AdaptiveBlinkCells blink;
    blink.add(0.4f, 0.087f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(blink.levelAt(0.087f, 0.0f, 0.123f), 0.123f);
    for (int i = 0; i < 99; ++i)
        blink.add(i % 5 == 0 ? 0.1f : 0.4f, 0.087f, 0.0f, 0.033f);
    EXPECT_NEAR(blink.levelAt(0.087f, 0.0f, 0.4f), 102.0f / 256.0f, 1e-6);
    EXPECT_NEAR(blink.closedLevelAt(0.087f, 0.0f, 0.2f), 25.0f / 256.0f * 1.2f, 1e-6);

    // Brows enter a fifth of their value and report five times the bin.
    AdaptiveBrowCells brow;
    for (int i = 0; i < 10; ++i)
        brow.add(2.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(brow.level[17], 102.0f / 256.0f * 5.0f);
}

TEST(CalibrationSamplers, GridCellsFadeWithTheTimeSinceTheirLastSample)
{
    AdaptiveMouthCells mouth;
    mouth.add(0.3f, 0.0f, 0.0f, 0.0f);
    const float bin = mouth.histogram[17][76];
    // 600 s of samples in another cell, then the first cell again.
    mouth.add(0.3f, 0.3f, 0.6f, 600.0f);
    mouth.add(0.3f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(mouth.histogram[17][76], bin * std::exp(-1.0f) + bin, 1e-3);
    EXPECT_NEAR(mouth.cellWeight[17], std::exp(-1.0f) + 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(mouth.totalTime, 600.0f);
    EXPECT_FLOAT_EQ(mouth.cellTime[17], 600.0f);

    // A mouth grid truncates toward zero: -0.001 lands in bin 0 with its kernel's upper half.
    AdaptiveMouthCells truncating;
    truncating.add(-0.001f, 0.0f, 0.0f, 0.0f);
    const std::array<float, 6> expected{252, 210, 120, 45, 10, 1};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(truncating.histogram[17][i], expected[i]);
    EXPECT_EQ(truncating.histogram[17][6], 0.0f);

    // Reset empties the grid; the levels stay, but blends answer the default until new samples.
    for (int i = 0; i < 9; ++i)
        mouth.add(0.3f, 0.0f, 0.0f, 0.0f);
    const float level = mouth.level[17];
    mouth.reset();
    EXPECT_EQ(mouth.sampleCount, 0);
    EXPECT_FALSE(mouth.updated);
    EXPECT_EQ(mouth.cellWeight[17], 0.0f);
    EXPECT_EQ(mouth.level[17], level);
    EXPECT_FLOAT_EQ(mouth.levelAt(0.087f, 0.0f, 0.5f), 0.5f);
}

} // namespace
