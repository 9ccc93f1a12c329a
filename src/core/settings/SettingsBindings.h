#pragma once

namespace Vexalo::Orvena::Viza {

class AiChatManager;
class ApiPluginManager;
class DownloadManager;
class EmotionAnalyzer;
class LipSyncManager;
class Settings;
class SttManager;
class SubtitleService;

// The settings keep a copy of some managers' state across runs. Each binding connects the
// manager's change signals to the settings' fields first and then pushes the stored values into
// the manager; a null argument binds nothing.
void bindDownloadManager(Settings* settings, DownloadManager* downloads);
void bindLipSyncManager(Settings* settings, LipSyncManager* lipSync);
void bindSubtitleService(Settings* settings, SubtitleService* subtitles);
void bindAiSettings(Settings* settings, AiChatManager* chat, SubtitleService* subtitles);
void bindSttManager(Settings* settings, SttManager* stt);
void bindEmotionAnalyzer(Settings* settings, EmotionAnalyzer* analyzer);
void bindApiPluginManager(Settings* settings, ApiPluginManager* plugins);

} // namespace Vexalo::Orvena::Viza
