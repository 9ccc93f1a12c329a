#pragma once
// The C interface of the text-to-speech engine library, as the synthesizer calls it. The library
// is loaded at run time from the program's folder, so these declarations are what both the
// library and its caller agree on.
#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t VoicevoxResultCode;
typedef uint32_t VoicevoxStyleId;

enum {
    VOICEVOX_RESULT_OK = 0,
    VOICEVOX_RESULT_INVALID_ARGUMENT = 1,
    VOICEVOX_RESULT_RUNTIME_LOAD_ERROR = 2,
    VOICEVOX_RESULT_DICTIONARY_LOAD_ERROR = 3,
    VOICEVOX_RESULT_MODEL_FILE_ERROR = 4,
    VOICEVOX_RESULT_STYLE_NOT_LOADED = 5,
    VOICEVOX_RESULT_INVALID_AUDIO_QUERY = 6,
    VOICEVOX_RESULT_SYNTHESIS_ERROR = 7,
};

typedef struct VoicevoxOnnxruntime VoicevoxOnnxruntime;
typedef struct OpenJtalkRc OpenJtalkRc;
typedef struct VoicevoxSynthesizer VoicevoxSynthesizer;
typedef struct VoicevoxVoiceModelFile VoicevoxVoiceModelFile;

typedef struct VoicevoxLoadOnnxruntimeOptions
{
    const char* filename;
} VoicevoxLoadOnnxruntimeOptions;

typedef struct VoicevoxInitializeOptions
{
    int32_t acceleration_mode;
    uint16_t cpu_num_threads;
} VoicevoxInitializeOptions;

typedef struct VoicevoxSynthesisOptions
{
    bool enable_interrogative_upspeak;
} VoicevoxSynthesisOptions;

const char* voicevox_get_version(void);
VoicevoxLoadOnnxruntimeOptions voicevox_make_default_load_onnxruntime_options(void);
VoicevoxResultCode voicevox_onnxruntime_load_once(VoicevoxLoadOnnxruntimeOptions options,
                                                  const VoicevoxOnnxruntime** out_onnxruntime);
VoicevoxResultCode voicevox_open_jtalk_rc_new(const char* dictionary_dir, OpenJtalkRc** out_open_jtalk);
void voicevox_open_jtalk_rc_delete(OpenJtalkRc* open_jtalk);
VoicevoxInitializeOptions voicevox_make_default_initialize_options(void);
VoicevoxResultCode voicevox_synthesizer_new(const VoicevoxOnnxruntime* onnxruntime, const OpenJtalkRc* open_jtalk,
                                            VoicevoxInitializeOptions options, VoicevoxSynthesizer** out_synthesizer);
void voicevox_synthesizer_delete(VoicevoxSynthesizer* synthesizer);
VoicevoxResultCode voicevox_voice_model_file_open(const char* path, VoicevoxVoiceModelFile** out_model);
void voicevox_voice_model_file_delete(VoicevoxVoiceModelFile* model);
VoicevoxResultCode voicevox_synthesizer_load_voice_model(const VoicevoxSynthesizer* synthesizer,
                                                         const VoicevoxVoiceModelFile* model);
VoicevoxResultCode voicevox_synthesizer_create_audio_query(const VoicevoxSynthesizer* synthesizer, const char* text,
                                                           VoicevoxStyleId style_id, char** output_audio_query_json);
VoicevoxSynthesisOptions voicevox_make_default_synthesis_options(void);
VoicevoxResultCode voicevox_synthesizer_synthesis(const VoicevoxSynthesizer* synthesizer, const char* audio_query_json,
                                                  VoicevoxStyleId style_id, VoicevoxSynthesisOptions options,
                                                  uintptr_t* output_wav_length, uint8_t** output_wav);
void voicevox_json_free(char* json);
void voicevox_wav_free(uint8_t* wav);
const char* voicevox_error_result_to_message(VoicevoxResultCode result_code);

#ifdef __cplusplus
}
#endif
