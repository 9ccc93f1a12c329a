#pragma once
#include <QList>
#include <QString>

#include "online/voice/AudioQuery.h"
#include "online/voice/PhonemeEvent.h"

namespace Vexalo::Orvena::Viza {

// The mouth shape of a vowel text of the engine ("a".."o", upper case unvoiced); "sil" for
// anything else.
QString visemeForVowel(const QString& vowel);

// The timed mouth shapes of a query, in seconds of the audio synthesized at the query's speed:
// they span the same time as the WAV made from it.
QList<PhonemeEvent> buildPhonemeTimeline(const Voicevox::AudioQuery& query);

// What is still to be heard of a timeline whose first seconds have played: the events heard
// whole are gone and the one being heard keeps only its rest. Nothing is left once all of it
// has played.
QList<PhonemeEvent> remainingTimeline(const QList<PhonemeEvent>& timeline, double playedSeconds);

} // namespace Vexalo::Orvena::Viza
