// The text-to-speech engine library of this build: it speaks with espeak-ng at 24000 Hz, mono,
// 16-bit. Kana are described as one mora each, spoken by espeak-ng's Japanese voice (punctuation
// between them is a pause); Latin text (English voice) and kanji (Japanese voice, which has no
// readings for them) are measured by espeak-ng's own phonemes, so their moras last as long as
// espeak-ng speaks them. The query's lengths come from the text alone, so two queries of one text
// agree, and each phrase's sound is fitted to the query it is made from: the sound spans exactly
// the query's time. Voice model files are small text files naming their style ids; the
// dictionary folder only has to exist.
//
// VIZA_VOICEVOX_FAIL="name=code,..." makes the named calls (without the "voicevox_" prefix, e.g.
// "synthesizer_synthesis=7") fail with that result code, for the failure paths of callers.
#include "voicevox/api/voicevox_core.h"

#include <espeak-ng/speak_lib.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#define VOICEVOX_EXPORT extern "C" __attribute__((visibility("default")))

struct VoicevoxOnnxruntime
{
    int unused = 0;
};

struct OpenJtalkRc
{
    std::string folder;
};

struct VoicevoxSynthesizer
{
    mutable std::mutex mutex;
    mutable std::set<VoicevoxStyleId> styles;
};

struct VoicevoxVoiceModelFile
{
    std::vector<VoicevoxStyleId> styles;
};

namespace {

constexpr int outputRate = 24000;
constexpr double leadingSilence = 0.1;
constexpr double trailingSilence = 0.1;
// Longer texts are refused rather than synthesised for minutes.
constexpr size_t maxTextBytes = 64 * 1024;

// A forced failure of the call named, or OK.
VoicevoxResultCode forcedFailure(const char* name)
{
    const char* switches = std::getenv("VIZA_VOICEVOX_FAIL");
    if (!switches)
        return VOICEVOX_RESULT_OK;
    std::stringstream list(switches);
    std::string item;
    while (std::getline(list, item, ',')) {
        const size_t equals = item.find('=');
        if (equals != std::string::npos && item.compare(0, equals, name) == 0 && std::strlen(name) == equals)
            return VoicevoxResultCode(std::atoi(item.c_str() + equals + 1));
    }
    return VOICEVOX_RESULT_OK;
}

bool isFolder(const char* path)
{
    struct stat info = {};
    return path && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// espeak-ng keeps global state: one synthesis at a time, in the whole process.
std::mutex& speechMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A phoneme espeak-ng spoke: its name and where it starts in the sound, in milliseconds.
struct SpokenPhoneme
{
    std::string name;
    int startMs = 0;
};

struct Spoken
{
    std::vector<short> samples;
    std::vector<SpokenPhoneme> phonemes;
};

int speechRate()
{
    static const int rate = [] {
        const int initialized =
            espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_PHONEME_EVENTS);
        espeak_SetSynthCallback([](short* samples, int count, espeak_EVENT* events) -> int {
            auto* out = static_cast<Spoken*>(events->user_data);
            if (!out)
                return 0;
            if (samples && count > 0)
                out->samples.insert(out->samples.end(), samples, samples + count);
            for (const espeak_EVENT* event = events; event->type != espeakEVENT_LIST_TERMINATED; ++event) {
                if (event->type != espeakEVENT_PHONEME)
                    continue;
                // A switch of language shows in the name as "(en)"; only the phoneme is kept.
                std::string name;
                bool inSwitch = false;
                for (size_t k = 0; k < sizeof event->id.string && event->id.string[k]; ++k) {
                    const char c = event->id.string[k];
                    if (c == '(' || c == ')')
                        inSwitch = c == '(';
                    else if (!inSwitch)
                        name += c;
                }
                out->phonemes.push_back({name, event->audio_position});
            }
            return 0;
        });
        return initialized;
    }();
    return rate;
}

// espeak-ng's samples of the text at its own rate in the voice named ("ja", "en"), spoken that
// much faster, with the phonemes it spoke.
Spoken speak(const std::string& text, double speed, VoicevoxStyleId style, const char* voice, int* rate)
{
    std::lock_guard lock(speechMutex());
    *rate = speechRate();
    Spoken spoken;
    if (*rate <= 0 || text.empty())
        return spoken;
    // About a tenth of a second per byte of text at normal speed, so the buffer rarely grows.
    spoken.samples.reserve(size_t(*rate) * (text.size() + 10) / 10);
    espeak_SetVoiceByName(voice);
    const int wordsPerMinute =
        std::clamp(int(std::lround(espeakRATE_NORMAL * speed)), espeakRATE_MINIMUM, espeakRATE_MAXIMUM);
    espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
    espeak_SetParameter(espeakPITCH, 35 + int(style % 40), 0);
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &spoken);
    espeak_Synchronize();
    return spoken;
}

std::vector<char32_t> decodeUtf8(const std::string& text)
{
    std::vector<char32_t> points;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = text[i];
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            points.push_back(U'?');
            ++i;
            continue;
        }
        char32_t point = extra == 0 ? lead : lead & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        points.push_back(point);
        i += size_t(extra) + 1;
    }
    return points;
}

std::string encodeUtf8(char32_t point)
{
    std::string out;
    if (point < 0x80) {
        out += char(point);
    } else if (point < 0x800) {
        out += char(0xc0 | (point >> 6));
        out += char(0x80 | (point & 0x3f));
    } else if (point < 0x10000) {
        out += char(0xe0 | (point >> 12));
        out += char(0x80 | ((point >> 6) & 0x3f));
        out += char(0x80 | (point & 0x3f));
    } else {
        out += char(0xf0 | (point >> 18));
        out += char(0x80 | ((point >> 12) & 0x3f));
        out += char(0x80 | ((point >> 6) & 0x3f));
        out += char(0x80 | (point & 0x3f));
    }
    return out;
}

struct Kana
{
    char32_t kana;
    const char* consonant;
    const char* vowel;
};

constexpr Kana kanaTable[] = {
#include "KanaTable.inc"
};

// Seconds at normal speed.
constexpr double consonantSeconds = 0.05;
constexpr double vowelSeconds = 0.09;
constexpr double pauseSecondsPerCharacter = 0.12;
constexpr double maxPauseSeconds = 1.0;

struct MoraText
{
    std::string text;
    std::string consonant;
    std::string vowel;
    double consonantLength = consonantSeconds;
    double vowelLength = vowelSeconds;
};

// What the text is made of: moras and, between them, pauses (every run of other characters).
// A phrase is spoken by one voice as one piece.
struct Phrase
{
    std::vector<MoraText> moras;
    int pauseCharacters = 0; // the pause that ends the phrase, if any
    const char* voice = "ja";
    std::string spoken; // what the voice says; empty: the moras' kana
};

std::vector<Phrase> kanaPhrasesOf(const std::string& text)
{
    std::vector<Phrase> phrases(1);
    auto previous = [&]() -> MoraText* {
        return phrases.back().moras.empty() ? nullptr : &phrases.back().moras.back();
    };
    for (char32_t point : decodeUtf8(text)) {
        const char32_t kana = point >= 0x30a1 && point <= 0x30f6 ? point - 0x60 : point;
        const std::string spelled = encodeUtf8(point);
        if (kana == U'ゃ' || kana == U'ゅ' || kana == U'ょ' || kana == U'ぁ' || kana == U'ぃ' || kana == U'ぅ' ||
            kana == U'ぇ' || kana == U'ぉ') {
            static const std::string vowels[] = {"a", "i", "u", "e", "o"};
            const bool glide = kana == U'ゃ' || kana == U'ゅ' || kana == U'ょ';
            const int index = kana == U'ゃ' || kana == U'ぁ'   ? 0
                              : kana == U'ぃ'                  ? 1
                              : kana == U'ゅ' || kana == U'ぅ' ? 2
                              : kana == U'ぇ'                  ? 3
                                                               : 4;
            if (MoraText* mora = previous(); mora && mora->vowel != "cl" && mora->vowel != "N") {
                if (glide && mora->consonant != "sh" && mora->consonant != "ch" && mora->consonant != "j")
                    mora->consonant += "y";
                mora->vowel = vowels[index];
                mora->text += spelled;
            } else {
                phrases.back().moras.push_back({spelled, glide ? "y" : "", vowels[index]});
            }
            continue;
        }
        if (point == U'ー') {
            MoraText* mora = previous();
            phrases.back().moras.push_back({spelled, "", mora ? mora->vowel : "a"});
            continue;
        }
        if (kana == U'っ') {
            phrases.back().moras.push_back({spelled, "", "cl"});
            continue;
        }
        if (kana == U'ん') {
            phrases.back().moras.push_back({spelled, "", "N"});
            continue;
        }
        const Kana* found = std::find_if(std::begin(kanaTable), std::end(kanaTable),
                                         [&](const Kana& entry) { return entry.kana == kana; });
        if (found != std::end(kanaTable)) {
            if (phrases.back().pauseCharacters > 0)
                phrases.emplace_back();
            phrases.back().moras.push_back({spelled, found->consonant, found->vowel});
            continue;
        }
        ++phrases.back().pauseCharacters;
    }
    if (phrases.back().moras.empty() && phrases.back().pauseCharacters == 0)
        phrases.pop_back();
    return phrases;
}

// The mouth's vowel of one of espeak-ng's phoneme names, "pau" for a pause, or empty for a
// consonant.
std::string vowelOfPhoneme(const std::string& name)
{
    const size_t at = name.find_first_not_of("'\",%=");
    if (at == std::string::npos || name[at] == '_')
        return "pau";
    switch (name[at]) {
    case 'a':
    case 'A':
    case 'V':
    case '@':
    case '3':
        return "a";
    case 'e':
    case 'E':
        return "e";
    case 'i':
    case 'I':
        return "i";
    case 'o':
    case 'O':
    case '0':
        return "o";
    case 'u':
    case 'U':
        return "u";
    default:
        return {};
    }
}

// The text as espeak-ng speaks it in the voice, one mora per vowel (with the consonants before
// it), lasting as long as espeak-ng's own phonemes do.
Phrase spokenPhrase(const std::string& text, const char* voice, VoicevoxStyleId style);

// espeak-ng's length for one text changes a little from one synthesis to the next (by a few
// hundredths of a second after another voice spoke), so the query for a spoken answer's mouth
// and the one its sound was made from came out apart. One text in one voice and style gets
// one measurement, as an engine gives one query; the last measurements are kept.
Phrase measuredPhrase(const std::string& text, const char* voice, VoicevoxStyleId style)
{
    constexpr size_t kept = 64;
    static std::mutex mutex;
    static std::map<std::tuple<std::string, std::string, VoicevoxStyleId>, Phrase> phrases;
    static std::deque<std::tuple<std::string, std::string, VoicevoxStyleId>> order;
    auto key = std::make_tuple(text, std::string(voice), style);
    {
        std::lock_guard lock(mutex);
        if (auto found = phrases.find(key); found != phrases.end())
            return found->second;
    }
    Phrase phrase = spokenPhrase(text, voice, style);
    if (phrase.moras.empty())
        return phrase;
    std::lock_guard lock(mutex);
    // Measured on two threads at once, the first to finish is the one kept and given.
    if (auto [place, added] = phrases.try_emplace(key, phrase); !added)
        return place->second;
    order.push_back(std::move(key));
    if (order.size() > kept) {
        phrases.erase(order.front());
        order.pop_front();
    }
    return phrase;
}

Phrase spokenPhrase(const std::string& text, const char* voice, VoicevoxStyleId style)
{
    Phrase phrase;
    phrase.voice = voice;
    phrase.spoken = text;
    int rate = 0;
    const Spoken spoken = speak(text, 1.0, style, voice, &rate);
    if (rate <= 0 || spoken.samples.empty())
        return phrase;
    const double total = double(spoken.samples.size()) / rate;
    std::vector<SpokenPhoneme> phonemes;
    for (const SpokenPhoneme& phoneme : spoken.phonemes) {
        if (phoneme.startMs >= 0 && (phonemes.empty() || phoneme.startMs >= phonemes.back().startMs))
            phonemes.push_back(phoneme);
    }
    double at = 0;
    std::string consonant;
    double consonantLength = 0;
    auto add = [&](std::string moraVowel, double length) {
        phrase.moras.push_back({"", consonant, std::move(moraVowel), consonantLength, length});
        consonant.clear();
        consonantLength = 0;
    };
    for (size_t i = 0; i <= phonemes.size(); ++i) {
        const double start = i < phonemes.size() ? std::min(total, phonemes[i].startMs / 1000.0) : total;
        const double length = std::max(0.0, start - at);
        at = std::max(at, start);
        // The stretch before phoneme i belongs to phoneme i - 1 (before the first: silence).
        if (i == 0) {
            if (length > 0)
                add("pau", length);
            continue;
        }
        const std::string& name = phonemes[i - 1].name;
        const std::string moraVowel = vowelOfPhoneme(name);
        if (moraVowel.empty()) {
            consonant += name;
            consonantLength += length;
        } else if (moraVowel == "pau" && !consonant.empty()) {
            add("cl", 0);
            add("pau", length);
        } else {
            add(moraVowel, length);
        }
    }
    if (!consonant.empty())
        add("cl", 0);
    return phrase;
}

enum class Script { Kana, Latin, Kanji, Other };

Script scriptOf(char32_t point)
{
    if ((point >= 0x3041 && point <= 0x3096) || (point >= 0x30a1 && point <= 0x30fa) || point == U'ー')
        return Script::Kana;
    if ((point >= U'0' && point <= U'9') || (point >= U'A' && point <= U'Z') || (point >= U'a' && point <= U'z') ||
        (point >= 0xc0 && point <= 0x24f && point != 0xd7 && point != 0xf7))
        return Script::Latin;
    if ((point >= 0x4e00 && point <= 0x9fff) || (point >= 0x3400 && point <= 0x4dbf) ||
        (point >= 0xf900 && point <= 0xfaff) || point == U'々' || point == U'〆')
        return Script::Kanji;
    return Script::Other;
}

// Kana with the punctuation around them as before; a run of Latin text (its spaces and ASCII
// punctuation inside it included) or of kanji as a phrase of its own, measured by espeak-ng.
std::vector<Phrase> phrasesOf(const std::string& text, VoicevoxStyleId style)
{
    const std::vector<char32_t> points = decodeUtf8(text);
    std::vector<Phrase> phrases;
    std::string kana;
    auto flushKana = [&] {
        for (Phrase& phrase : kanaPhrasesOf(kana))
            phrases.push_back(std::move(phrase));
        kana.clear();
    };
    for (size_t i = 0; i < points.size();) {
        const Script script = scriptOf(points[i]);
        if (script == Script::Kana || script == Script::Other) {
            kana += encodeUtf8(points[i++]);
            continue;
        }
        size_t end = i + 1;
        size_t last = i; // the run's last letter
        for (; end < points.size(); ++end) {
            const Script next = scriptOf(points[end]);
            if (next == script)
                last = end;
            else if (!(script == Script::Latin && next == Script::Other && points[end] < 0x80))
                break;
        }
        std::string run;
        for (size_t k = i; k <= last; ++k)
            run += encodeUtf8(points[k]);
        flushKana();
        phrases.push_back(measuredPhrase(run, script == Script::Latin ? "en" : "ja", style));
        i = last + 1;
    }
    flushKana();
    return phrases;
}

void writeMora(rapidjson::Writer<rapidjson::StringBuffer>& out, const MoraText& mora)
{
    out.StartObject();
    out.Key("text");
    out.String(mora.text.c_str());
    out.Key("consonant");
    if (mora.consonant.empty())
        out.Null();
    else
        out.String(mora.consonant.c_str());
    out.Key("consonant_length");
    if (mora.consonant.empty())
        out.Null();
    else
        out.Double(mora.consonantLength);
    out.Key("vowel");
    out.String(mora.vowel.c_str());
    out.Key("vowel_length");
    out.Double(mora.vowelLength);
    out.Key("pitch");
    out.Double(mora.vowel == "pau" || mora.vowel == "cl" || mora.vowel == "N" ? 0.0 : 5.5);
    out.EndObject();
}

std::string audioQueryJson(const std::string& text, VoicevoxStyleId style)
{
    const std::vector<Phrase> phrases = phrasesOf(text, style);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
    out.StartObject();
    out.Key("accent_phrases");
    out.StartArray();
    for (const Phrase& phrase : phrases) {
        out.StartObject();
        out.Key("moras");
        out.StartArray();
        std::string kana;
        for (const MoraText& mora : phrase.moras) {
            writeMora(out, mora);
            kana += mora.text;
        }
        out.EndArray();
        out.Key("accent");
        out.Int(phrase.moras.empty() ? 0 : 1);
        out.Key("pause_mora");
        if (phrase.pauseCharacters > 0)
            writeMora(out, {"、", "", "pau", 0,
                            std::min(maxPauseSeconds, pauseSecondsPerCharacter * phrase.pauseCharacters)});
        else
            out.Null();
        out.Key("is_interrogative");
        out.Bool(false);
        // What the phrase's sound is made of, read back by the synthesis.
        out.Key("voice");
        out.String(phrase.voice);
        out.Key("spoken");
        out.String(phrase.spoken.empty() ? kana.c_str() : phrase.spoken.c_str());
        out.EndObject();
    }
    out.EndArray();
    out.Key("speedScale");
    out.Double(1.0);
    out.Key("pitchScale");
    out.Double(0.0);
    out.Key("intonationScale");
    out.Double(1.0);
    out.Key("volumeScale");
    out.Double(1.0);
    out.Key("prePhonemeLength");
    out.Double(leadingSilence);
    out.Key("postPhonemeLength");
    out.Double(trailingSilence);
    out.Key("outputSamplingRate");
    out.Int(outputRate);
    out.Key("outputStereo");
    out.Bool(false);
    out.Key("kana");
    out.String(text.c_str());
    out.EndObject();
    return buffer.GetString();
}

double number(const rapidjson::Value& object, const char* key, double fallback)
{
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsNumber() ? member->value.GetDouble() : fallback;
}

double nonNegative(double seconds)
{
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
}

double moraLength(const rapidjson::Value& mora)
{
    return mora.IsObject() ? nonNegative(number(mora, "consonant_length", 0) + number(mora, "vowel_length", 0)) : 0;
}

std::string text(const rapidjson::Value& object, const char* key)
{
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsString() ? member->value.GetString() : "";
}

// A phrase of the query as it sounds at normal speed: the seconds its moras take, what is
// spoken in them and by which voice, and the pause after them.
struct PhraseSound
{
    double spokenSeconds = 0;
    double pauseSeconds = 0;
    std::string spoken;
    const char* voice = "ja";
};

std::vector<PhraseSound> phraseSounds(const rapidjson::Value& query)
{
    std::vector<PhraseSound> sounds;
    const auto phrases = query.FindMember("accent_phrases");
    if (phrases == query.MemberEnd() || !phrases->value.IsArray())
        return sounds;
    for (const rapidjson::Value& phrase : phrases->value.GetArray()) {
        if (!phrase.IsObject())
            continue;
        PhraseSound sound;
        std::string kana;
        if (const auto moras = phrase.FindMember("moras"); moras != phrase.MemberEnd() && moras->value.IsArray()) {
            for (const rapidjson::Value& mora : moras->value.GetArray()) {
                sound.spokenSeconds += moraLength(mora);
                if (mora.IsObject())
                    kana += text(mora, "text");
            }
        }
        if (const auto pause = phrase.FindMember("pause_mora"); pause != phrase.MemberEnd())
            sound.pauseSeconds = moraLength(pause->value);
        // A query written elsewhere names no voice: its kana are spoken in Japanese.
        sound.spoken = phrase.HasMember("spoken") ? text(phrase, "spoken") : kana;
        sound.voice = text(phrase, "voice") == "en" ? "en" : "ja";
        sounds.push_back(std::move(sound));
    }
    return sounds;
}

// Linear interpolation onto the number of samples asked for, as 16-bit little-endian PCM.
void stretchInto(uint8_t* out, const std::vector<short>& in, size_t count, double gain)
{
    if (in.empty()) {
        std::memset(out, 0, count * 2);
        return;
    }
    const double step = count > 1 ? double(in.size() - 1) / double(count - 1) : 0.0;
    const size_t last = in.size() - 1;
    for (size_t i = 0; i < count; ++i) {
        const double position = double(i) * step;
        const size_t at = std::min(size_t(position), last);
        const double fraction = position - double(at);
        const double next = at < last ? in[at + 1] : in[at];
        const double value = (in[at] + (next - in[at]) * fraction) * gain;
        const auto sample = uint16_t(int16_t(std::clamp(value, -32768.0, 32767.0)));
        out[2 * i] = uint8_t(sample & 0xff);
        out[2 * i + 1] = uint8_t(sample >> 8);
    }
}

void putLittleEndian(uint8_t* out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = uint8_t(value >> (8 * i));
}

constexpr size_t wavHeaderBytes = 44;

void writeWavHeader(uint8_t* out, uint32_t dataBytes)
{
    std::memcpy(out, "RIFF", 4);
    putLittleEndian(out + 4, 36 + dataBytes, 4);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    putLittleEndian(out + 16, 16, 4);
    putLittleEndian(out + 20, 1, 2);
    putLittleEndian(out + 22, 1, 2);
    putLittleEndian(out + 24, outputRate, 4);
    putLittleEndian(out + 28, outputRate * 2, 4);
    putLittleEndian(out + 32, 2, 2);
    putLittleEndian(out + 34, 16, 2);
    std::memcpy(out + 36, "data", 4);
    putLittleEndian(out + 40, dataBytes, 4);
}

size_t samplesOf(double seconds)
{
    return size_t(std::lround(nonNegative(seconds) * outputRate));
}

bool styleLoaded(const VoicevoxSynthesizer* synthesizer, VoicevoxStyleId style)
{
    std::lock_guard lock(synthesizer->mutex);
    return synthesizer->styles.count(style) != 0;
}

} // namespace

VOICEVOX_EXPORT const char* voicevox_get_version(void)
{
    return "0.0.0-orvena";
}

VOICEVOX_EXPORT VoicevoxLoadOnnxruntimeOptions voicevox_make_default_load_onnxruntime_options(void)
{
    return {"libonnxruntime.so"};
}

VOICEVOX_EXPORT VoicevoxResultCode voicevox_onnxruntime_load_once(VoicevoxLoadOnnxruntimeOptions,
                                                                  const VoicevoxOnnxruntime** out_onnxruntime)
{
    if (!out_onnxruntime)
        return VOICEVOX_RESULT_INVALID_ARGUMENT;
    if (VoicevoxResultCode failure = forcedFailure("onnxruntime_load_once"))
        return failure;
    static const VoicevoxOnnxruntime runtime;
    *out_onnxruntime = &runtime;
    return VOICEVOX_RESULT_OK;
}

VOICEVOX_EXPORT VoicevoxResultCode voicevox_open_jtalk_rc_new(const char* dictionary_dir, OpenJtalkRc** out_open_jtalk)
{
    if (!out_open_jtalk)
        return VOICEVOX_RESULT_INVALID_ARGUMENT;
    if (VoicevoxResultCode failure = forcedFailure("open_jtalk_rc_new"))
        return failure;
    if (!isFolder(dictionary_dir))
        return VOICEVOX_RESULT_DICTIONARY_LOAD_ERROR;
    *out_open_jtalk = new OpenJtalkRc{dictionary_dir};
    return VOICEVOX_RESULT_OK;
}

VOICEVOX_EXPORT void voicevox_open_jtalk_rc_delete(OpenJtalkRc* open_jtalk)
{
    delete open_jtalk;
}

VOICEVOX_EXPORT VoicevoxInitializeOptions voicevox_make_default_initialize_options(void)
{
    return {0, 0};
}

VOICEVOX_EXPORT VoicevoxResultCode voicevox_synthesizer_new(const VoicevoxOnnxruntime* onnxruntime,
                                                            const OpenJtalkRc* open_jtalk, VoicevoxInitializeOptions,
                                                            VoicevoxSynthesizer** out_synthesizer)
{
    if (!onnxruntime || !open_jtalk || !out_synthesizer)
        return VOICEVOX_RESULT_INVALID_ARGUMENT;
    if (VoicevoxResultCode failure = forcedFailure("synthesizer_new"))
        return failure;
    *out_synthesizer = new VoicevoxSynthesizer;
    return VOICEVOX_RESULT_OK;
}

VOICEVOX_EXPORT void voicevox_synthesizer_delete(VoicevoxSynthesizer* synthesizer)
{
    delete synthesizer;
}

VOICEVOX_EXPORT VoicevoxResultCode voicevox_voice_model_file_open(const char* path, VoicevoxVoiceModelFile** out_model)
{
    if (!path || !out_model)
        return VOICEVOX_RESULT_INVALID_ARGUMENT;
    if (VoicevoxResultCode failure = forcedFailure("voice_model_file_open"))
        return failure;
    // "orvena-vvm 1" on the first line, the style ids on the second.
    std::ifstream file(path);
    std::string magic;
    if (!file || !std::getline(file, magic) || magic != "orvena-vvm 1")
        return VOICEVOX_RESULT_MODEL_FILE_ERROR;
    auto* model = new VoicevoxVoiceModelFile;
    long long id = 0;
    while (model->styles.size() < 1024 && file >> id) {
        if (id >= 0 && id <= 0xffffffffLL)
            model->styles.push_back(VoicevoxStyleId(id));
    }
    *out_model = model;
    return VOICEVOX_RESULT_OK;
}

VOICEVOX_EXPORT void voicevox_voice_model_file_delete(VoicevoxVoiceModelFile* model)
{
    delete model;
}

VOICEVOX_EXPORT VoicevoxResultCode voicevox_synthesizer_load_voice_model(const VoicevoxSynthesizer* synthesizer,
                                                                         const VoicevoxVoiceModelFile* model)
{
    if (!synthesizer || !model)
        return VOICEVOX_RESULT_INVALID_ARGUMENT;
    if (VoicevoxResultCode failure = forcedFailure("synthesizer_load_voice_model"))
        return failure;
    std::lock_guard lock(synthesizer->mutex);
    synthesizer->styles.insert(model->styles.begin(), model->styles.end());
    return VOICEVOX_RESULT_OK;
}

VOICEVOX_EXPORT VoicevoxResultCode voicevox_synthesizer_create_audio_query(const VoicevoxSynthesizer* synthesizer,
                                                                           const char* text, VoicevoxStyleId style_id,
                                                                           char** output_audio_query_json)
{
    if (!synthesizer || !text || !output_audio_query_json || std::strlen(text) > maxTextBytes)
        return VOICEVOX_RESULT_INVALID_ARGUMENT;
    if (VoicevoxResultCode failure = forcedFailure("synthesizer_create_audio_query"))
        return failure;
    if (!styleLoaded(synthesizer, style_id))
        return VOICEVOX_RESULT_STYLE_NOT_LOADED;
    const std::string json = audioQueryJson(text, style_id);
    *output_audio_query_json = strdup(json.c_str());
    return *output_audio_query_json ? VOICEVOX_RESULT_OK : VOICEVOX_RESULT_SYNTHESIS_ERROR;
}

VOICEVOX_EXPORT VoicevoxSynthesisOptions voicevox_make_default_synthesis_options(void)
{
    return {true};
}

VOICEVOX_EXPORT VoicevoxResultCode voicevox_synthesizer_synthesis(const VoicevoxSynthesizer* synthesizer,
                                                                  const char* audio_query_json,
                                                                  VoicevoxStyleId style_id, VoicevoxSynthesisOptions,
                                                                  uintptr_t* output_wav_length, uint8_t** output_wav)
{
    if (!synthesizer || !audio_query_json || !output_wav_length || !output_wav)
        return VOICEVOX_RESULT_INVALID_ARGUMENT;
    if (VoicevoxResultCode failure = forcedFailure("synthesizer_synthesis"))
        return failure;
    if (!styleLoaded(synthesizer, style_id))
        return VOICEVOX_RESULT_STYLE_NOT_LOADED;
    rapidjson::Document query;
    query.Parse(audio_query_json);
    if (query.HasParseError() || !query.IsObject())
        return VOICEVOX_RESULT_INVALID_AUDIO_QUERY;
    const double speed = number(query, "speedScale", 1.0);
    if (!std::isfinite(speed) || speed < 0.01 || speed > 100)
        return VOICEVOX_RESULT_INVALID_AUDIO_QUERY;
    // Each phrase's sound takes exactly the time the query gives it, so a mouth driven by the
    // query keeps pace with it; pauses are silence.
    const std::vector<PhraseSound> sounds = phraseSounds(query);
    const size_t lead = samplesOf(number(query, "prePhonemeLength", leadingSilence) / speed);
    const size_t tail = samplesOf(number(query, "postPhonemeLength", trailingSilence) / speed);
    size_t count = lead + tail;
    for (const PhraseSound& sound : sounds) {
        count += samplesOf(sound.spokenSeconds / speed) + samplesOf(sound.pauseSeconds / speed);
        if (count > size_t(outputRate) * 600)
            return VOICEVOX_RESULT_INVALID_AUDIO_QUERY;
    }
    const double volume = std::clamp(number(query, "volumeScale", 1.0), 0.0, 4.0);
    // The samples are written straight into the WAV file the caller frees.
    auto* wav = static_cast<uint8_t*>(std::malloc(wavHeaderBytes + count * 2));
    if (!wav)
        return VOICEVOX_RESULT_SYNTHESIS_ERROR;
    writeWavHeader(wav, uint32_t(count * 2));
    uint8_t* data = wav + wavHeaderBytes;
    std::memset(data, 0, lead * 2);
    data += lead * 2;
    for (const PhraseSound& sound : sounds) {
        const size_t body = samplesOf(sound.spokenSeconds / speed);
        const size_t pause = samplesOf(sound.pauseSeconds / speed);
        int rate = 0;
        const Spoken spoken = body > 0 ? speak(sound.spoken, speed, style_id, sound.voice, &rate) : Spoken{};
        stretchInto(data, spoken.samples, body, volume);
        std::memset(data + body * 2, 0, pause * 2);
        data += (body + pause) * 2;
    }
    std::memset(data, 0, tail * 2);
    *output_wav = wav;
    *output_wav_length = wavHeaderBytes + count * 2;
    return VOICEVOX_RESULT_OK;
}

VOICEVOX_EXPORT void voicevox_json_free(char* json)
{
    std::free(json);
}

VOICEVOX_EXPORT void voicevox_wav_free(uint8_t* wav)
{
    std::free(wav);
}

VOICEVOX_EXPORT const char* voicevox_error_result_to_message(VoicevoxResultCode result_code)
{
    switch (result_code) {
    case VOICEVOX_RESULT_OK:
        return "success";
    case VOICEVOX_RESULT_INVALID_ARGUMENT:
        return "invalid argument";
    case VOICEVOX_RESULT_RUNTIME_LOAD_ERROR:
        return "the inference runtime could not be loaded";
    case VOICEVOX_RESULT_DICTIONARY_LOAD_ERROR:
        return "the dictionary could not be loaded";
    case VOICEVOX_RESULT_MODEL_FILE_ERROR:
        return "the voice model file could not be read";
    case VOICEVOX_RESULT_STYLE_NOT_LOADED:
        return "the style's voice model is not loaded";
    case VOICEVOX_RESULT_INVALID_AUDIO_QUERY:
        return "the audio query is invalid";
    case VOICEVOX_RESULT_SYNTHESIS_ERROR:
        return "synthesis failed";
    default:
        return "unknown error";
    }
}
