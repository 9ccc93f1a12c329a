#include "ScriptedRecognizer.h"

#include "RizadeZizaConsole.h"
#include "RizadeZizaRecognizer.h"

#define SCRIPT_EXPORT __attribute__((visibility("default")))

namespace {

struct Script
{
    float vowels[5] = {};
    float levelDb = -120.0f;
    bool available = true;
    bool creatable = true;
    int feeds = 0;
    int resets = 0;
};
Script g_script;

class ScriptedRecognizer final : public rizadeziza::Recognizer
{
public:
    explicit ScriptedRecognizer(int rate) : m_required(static_cast<std::uint32_t>(rate / 100)) {}
    std::uint32_t requiredSampleCount() const override { return m_required; }
    std::uint32_t feed(const float*, std::uint32_t) override
    {
        ++g_script.feeds;
        return m_required;
    }
    bool result(float (&vowels)[5], float& levelDb) const override
    {
        if (!g_script.available)
            return false;
        for (int i = 0; i < 5; ++i)
            vowels[i] = g_script.vowels[i];
        levelDb = g_script.levelDb;
        return true;
    }
    void reset() override { ++g_script.resets; }

private:
    std::uint32_t m_required;
};

} // namespace

namespace rizadeziza {

Recognizer* createRecognizer(const RecognizerConfiguration& configuration)
{
    if (!g_script.creatable)
        return nullptr;
    return new ScriptedRecognizer(configuration.samplingRate);
}

void destroyRecognizer(Recognizer* recognizer)
{
    delete recognizer;
}

} // namespace rizadeziza

extern "C" {

SCRIPT_EXPORT void rizadezizaScript_Answer(const float* vowels, float levelDb, int available)
{
    for (int i = 0; i < 5; ++i)
        g_script.vowels[i] = vowels ? vowels[i] : 0.0f;
    g_script.levelDb = levelDb;
    g_script.available = available != 0;
}

SCRIPT_EXPORT void rizadezizaScript_Creatable(int creatable)
{
    g_script.creatable = creatable != 0;
}

SCRIPT_EXPORT int rizadezizaScript_Feeds()
{
    return g_script.feeds;
}

SCRIPT_EXPORT int rizadezizaScript_Resets()
{
    return g_script.resets;
}

SCRIPT_EXPORT void rizadezizaScript_ConsoleSink(void (*sink)(const char* text))
{
    rizadeziza::setConsoleSink(sink);
}

} // extern "C"
