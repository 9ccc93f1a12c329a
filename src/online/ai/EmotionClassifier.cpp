#include "online/ai/EmotionClassifier.h"

namespace Vexalo::Orvena::Viza {

QString emotionAnalysisModel()
{
    return QStringLiteral("ggml-org/gemma-3-1b-it-GGUF");
}

QString emotionClassifierPrompt()
{
    return QStringLiteral(
        "You are an emotion classifier. Given a conversation between userA and userB, determine what emotion userB "
        "is currently feeling. Respond with exactly one word: joy, happy, anger, sadness, surprise, fear, or neutral.");
}

} // namespace Vexalo::Orvena::Viza
