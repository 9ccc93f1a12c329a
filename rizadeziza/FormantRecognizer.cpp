// The shipped engine's recogniser: our formant recogniser over blocks of a hundredth of a second.
#include <new>

#include "RizadeZizaRecognizer.h"
#include "vowels/VowelRecognizer.h"

namespace rizadeziza {

namespace {

namespace V = Vexalo::Orvena::Vowels;

class FormantRecognizer final : public Recognizer
{
public:
    explicit FormantRecognizer(int rate) : m_recognizer(rate), m_required(static_cast<std::uint32_t>(rate / 100)) {}

    std::uint32_t requiredSampleCount() const override { return m_required; }

    std::uint32_t feed(const float* samples, std::uint32_t) override
    {
        m_recognizer.process(samples, m_required);
        m_fed = true;
        return m_required;
    }

    bool result(float (&vowels)[5], float& levelDb) const override
    {
        if (!m_fed)
            return false;
        const V::VowelFrame& frame = m_recognizer.lastFrame();
        vowels[0] = frame.vowels[V::VowelA];
        vowels[1] = frame.vowels[V::VowelI];
        vowels[2] = frame.vowels[V::VowelU];
        vowels[3] = frame.vowels[V::VowelE];
        vowels[4] = frame.vowels[V::VowelO];
        levelDb = frame.levelDb;
        return true;
    }

    void reset() override
    {
        m_recognizer.reset();
        m_fed = false;
    }

private:
    V::VowelRecognizer m_recognizer;
    std::uint32_t m_required;
    bool m_fed = false;
};

} // namespace

Recognizer* createRecognizer(const RecognizerConfiguration& configuration)
{
    if (configuration.inputFormat != 1 || configuration.morphTargetType != 0 || configuration.samplingRate < 100)
        return nullptr;
    try {
        return new FormantRecognizer(configuration.samplingRate);
    } catch (...) {
        return nullptr;
    }
}

void destroyRecognizer(Recognizer* recognizer)
{
    delete recognizer;
}

} // namespace rizadeziza
