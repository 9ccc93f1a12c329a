#pragma once
#include <QString>

namespace Vexalo::Orvena::Viza {

// The local model repository the emotion analyser loads ("ggml-org/gemma-3-1b-it-GGUF", in
// place of its built-in "ggml-org/gemma-3-4b-it-GGUF"); it is also looked for under
// llama_cpp_models in the application data folder.
QString emotionAnalysisModel();
// The system message of every classification request.
QString emotionClassifierPrompt();

} // namespace Vexalo::Orvena::Viza
