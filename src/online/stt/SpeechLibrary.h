#pragma once
#include <cstddef>
#include <cstdint>

#include <QString>

// Our declarations of the offline part of the speech library's C interface, as far as the
// recogniser uses it. The records are laid out as the library of the pinned version reads
// them (the tests prove every offset the recogniser writes against the real library); groups
// the recogniser never fills are reserved bytes, which stay zero and so select the library's
// defaults.
namespace Vexalo::Orvena::Stt::Library {

struct FeatureConfig
{
    std::int32_t sampleRate;
    std::int32_t featureDim;
};

struct TransducerConfig
{
    const char* encoder;
    const char* decoder;
    const char* joiner;
};

struct SingleModelConfig
{
    const char* model;
};

struct WhisperConfig
{
    const char* encoder;
    const char* decoder;
    const char* language;
    const char* task;
    std::int32_t tailPaddings;
    std::int32_t tokenTimestamps;
    std::int32_t segmentTimestamps;
};

struct SenseVoiceConfig
{
    const char* model;
    const char* language;
    std::int32_t useItn;
};

struct MoonshineConfig
{
    const char* preprocessor;
    const char* encoder;
    const char* uncachedDecoder;
    const char* cachedDecoder;
    const char* mergedDecoder;
};

struct EncoderDecoderConfig
{
    const char* encoder;
    const char* decoder;
};

struct CanaryConfig
{
    const char* encoder;
    const char* decoder;
    const char* sourceLanguage;
    const char* targetLanguage;
    std::int32_t punctuationAndCasing;
};

struct Qwen3AsrConfig
{
    const char* convFrontend;
    const char* encoder;
    const char* decoder;
    const char* tokenizer;
    std::int32_t maxTotalLength;
    std::int32_t maxNewTokens;
    float temperature;
    float topP;
    std::int32_t seed;
    std::byte reserved[12];
};

struct ModelConfig
{
    TransducerConfig transducer;
    SingleModelConfig paraformer;
    SingleModelConfig nemoCtc;
    WhisperConfig whisper;
    SingleModelConfig tdnn;
    const char* tokens;
    std::int32_t numThreads;
    std::int32_t debug;
    const char* provider;
    const char* modelType;
    const char* modelingUnit;
    const char* bpeVocab;
    const char* telespeechCtc;
    SenseVoiceConfig senseVoice;
    MoonshineConfig moonshine;
    EncoderDecoderConfig fireRedAsr;
    SingleModelConfig dolphin;
    SingleModelConfig zipformerCtc;
    CanaryConfig canary;
    SingleModelConfig wenetCtc;
    // Model families the recogniser does not load.
    std::byte reserved[112];
    Qwen3AsrConfig qwen3Asr;
    // Later families and the language model.
    std::byte reserved2[48];
};

struct RecognizerConfig
{
    FeatureConfig features;
    ModelConfig model;
    const char* decodingMethod;
    std::int32_t maxActivePaths;
    const char* hotwordsFile;
    float hotwordsScore;
    // Rules, penalties and later groups; more than the library reads, all zero.
    std::byte reserved[1024];
};

static_assert(offsetof(ModelConfig, tdnn) == 88);
static_assert(offsetof(ModelConfig, numThreads) == 104);
static_assert(offsetof(ModelConfig, tokens) == 96);
static_assert(offsetof(ModelConfig, senseVoice) == 152);
static_assert(offsetof(ModelConfig, moonshine) == 176);
static_assert(offsetof(ModelConfig, canary) == 248);
static_assert(offsetof(ModelConfig, wenetCtc) == 288);
static_assert(offsetof(ModelConfig, qwen3Asr) == 408);
static_assert(offsetof(RecognizerConfig, model) == 8);
static_assert(offsetof(RecognizerConfig, decodingMethod) == 528);
static_assert(offsetof(RecognizerConfig, hotwordsFile) == 544);

struct Recognizer;
struct Stream;

struct RecognizerResult
{
    const char* text;
};

// The entry points the recogniser calls, resolved from the library in the program's folder;
// null when that library is missing or lacks one of them.
struct Api
{
    Recognizer* (*createRecognizer)(const RecognizerConfig*);
    void (*destroyRecognizer)(const Recognizer*);
    Stream* (*createStream)(const Recognizer*);
    void (*destroyStream)(const Stream*);
    void (*setStreamOption)(const Stream*, const char* key, const char* value);
    void (*acceptWaveform)(const Stream*, std::int32_t sampleRate, const float* samples, std::int32_t count);
    void (*decodeStream)(const Recognizer*, const Stream*);
    const RecognizerResult* (*streamResult)(const Stream*);
    void (*destroyResult)(const RecognizerResult*);
};

const Api* api();
// The folder the library is loaded from: the program's own unless one was set before the
// first load.
QString libraryFolder();
void setLibraryFolder(const QString& folder);
// The library's file name on this platform.
inline constexpr const char* kLibraryFile = "libsherpa-onnx-c-api.so";

} // namespace Vexalo::Orvena::Stt::Library
