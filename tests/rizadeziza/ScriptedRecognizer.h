#pragma once
// The test build's recogniser answers what the test scripts through these exports.
extern "C" {
// The answer of every later analysis: five vowel amounts (a, i, u, e, o) and a level in dB;
// available 0 makes the answer missing.
void rizadezizaScript_Answer(const float* vowels, float levelDb, int available);
// 0 makes the next recognisers fail to be created.
void rizadezizaScript_Creatable(int creatable);
int rizadezizaScript_Feeds();
int rizadezizaScript_Resets();
// Where the banner goes; null restores the standard error stream.
void rizadezizaScript_ConsoleSink(void (*sink)(const char* text));
}
