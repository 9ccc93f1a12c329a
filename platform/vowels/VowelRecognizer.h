#pragma once
#include <cstddef>
#include <vector>

namespace Vexalo::Orvena::Vowels {

// The five vowels in the order every amount array uses.
enum Vowel { VowelA = 0, VowelI, VowelU, VowelE, VowelO, VowelCount };

// The level given to a block without any signal, so that levels stay finite.
inline constexpr float kFloorDb = -120.0f;

// What one block of samples sounded like.
struct VowelFrame
{
    // Root mean square of the block's own samples, in decibels relative to full scale.
    float levelDb = kFloorDb;
    // How much each vowel sounds, each 0 or more; together at most 1 (the voicing).
    float vowels[VowelCount] = {};
    // How periodic (voiced) the look-back is, 0 to 1, already weighed by the level.
    float voicing = 0.0f;
    // Noise with its energy high up, as in "s" or "sh": 0 to 1.
    float fricative = 0.0f;
    // Lips just closed: a sharp level drop right after voice, held while it stays quiet: 0 to 1.
    float closure = 0.0f;
    // The first two formants of the look-back in Hz; 0 where none was found.
    float f1 = 0.0f;
    float f2 = 0.0f;
};

// A formant recogniser for mono or stereo float audio. Each block's samples join a look-back
// of 30 ms kept at about 16 kHz; the look-back's linear-prediction envelope gives the first two
// formants, which are weighed against the five vowels' regions. The envelope is fitted to the
// look-back's blocks one by one, so blocks need not follow on from each other: a caller that
// hands over only the newest part of each captured block leaves no false edge at the joins.
// Deterministic, and it allocates nothing once constructed. Samples that are not finite count
// as 0, and samples beyond +-1000 as +-1000.
class VowelRecognizer
{
public:
    // Rates outside 8000 to 192000 are taken as the nearest of the two.
    explicit VowelRecognizer(int sampleRate);

    int sampleRate() const { return m_rate; }
    // The look-back's rate after decimation.
    float analysisRate() const { return m_analysisRate; }

    // Forgets the look-back, the filters and the closure history.
    void reset();

    // One block of `frames` interleaved frames of `channels` (1 or 2; the channels are averaged).
    const VowelFrame& process(const float* samples, std::size_t frames, int channels = 1);
    const VowelFrame& lastFrame() const { return m_frame; }

private:
    struct Biquad
    {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        float z1 = 0, z2 = 0;
        float run(float x)
        {
            const float y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    void push(float sample);
    void noteBlock(std::size_t length);
    void analyse(float blockLevelDb, float blockMs);
    float periodicity();
    bool formants(float& f1, float& f2);
    void correlate(std::size_t start, std::size_t end, double* r);

    int m_rate;
    int m_decimation;
    float m_analysisRate;
    Biquad m_lowPass[2];
    int m_phase = 0;

    // The look-back as a ring, then unrolled in time order for the analysis.
    std::vector<float> m_ring;
    std::size_t m_ringPos = 0;
    std::size_t m_filled = 0;
    std::vector<float> m_window;
    std::vector<float> m_work;
    std::vector<float> m_hamming;
    std::vector<float> m_cosTable;
    std::vector<float> m_sinTable;
    std::vector<float> m_envelope;
    std::size_t m_envelopeBins = 0;
    float m_binHz = 0.0f;
    int m_order;

    // The look-back samples of the latest blocks, newest last; a block joins the one before
    // while that is shorter than a segment, so a few slots always cover the look-back.
    static constexpr std::size_t kBlockSlots = 8;
    std::size_t m_blockLengths[kBlockSlots] = {};
    std::size_t m_blockCount = 0;
    std::size_t m_blockPushed = 0;
    std::size_t m_segment = 0;

    // Closure history.
    float m_lastVoicedDb = kFloorDb;
    bool m_previousVoiced = false;
    float m_closureMs = -1.0f; // < 0: no closure running

    VowelFrame m_frame;
};

} // namespace Vexalo::Orvena::Vowels
