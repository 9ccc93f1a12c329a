#include "online/voice/PhonemeTimeline.h"

#include <algorithm>
#include <cmath>

namespace Vexalo::Orvena::Viza {

namespace {

// The engine's JSON is not trusted to hold sensible lengths: a non-finite one counts as 0, and
// a negative sum lasts nothing rather than reversing the mouth.
double finiteOrZero(double seconds)
{
    return std::isfinite(seconds) ? seconds : 0.0;
}

double usableLength(double seconds)
{
    return std::max(finiteOrZero(seconds), 0.0);
}

// A rest shorter than the speaker's microseconds is the rounding of a sum of lengths, not sound
// still to come.
constexpr double heardResolution = 1e-6;

double moraLength(const Voicevox::Mora& mora)
{
    return usableLength(finiteOrZero(mora.consonantLength.value_or(0.0)) + finiteOrZero(mora.vowelLength));
}

} // namespace

QString visemeForVowel(const QString& vowel)
{
    static const struct
    {
        QLatin1String vowel;
        QLatin1String label;
    } visemes[] = {
        {QLatin1String("a"), QLatin1String("aa")}, {QLatin1String("A"), QLatin1String("aa")},
        {QLatin1String("i"), QLatin1String("ih")}, {QLatin1String("I"), QLatin1String("ih")},
        {QLatin1String("u"), QLatin1String("ou")}, {QLatin1String("U"), QLatin1String("ou")},
        {QLatin1String("e"), QLatin1String("E")},  {QLatin1String("E"), QLatin1String("E")},
        {QLatin1String("o"), QLatin1String("oh")}, {QLatin1String("O"), QLatin1String("oh")},
    };
    for (const auto& entry : visemes) {
        if (vowel == entry.vowel)
            return entry.label;
    }
    return QStringLiteral("sil");
}

QList<PhonemeEvent> buildPhonemeTimeline(const Voicevox::AudioQuery& query)
{
    // A speed of 0, below 0.01 or no number at all divides by 0.01.
    const double divisor = query.speedScale > 0.01 ? query.speedScale : 0.01;
    const QString silence = QStringLiteral("sil");
    QList<PhonemeEvent> timeline;
    if (const double pre = usableLength(query.prePhonemeLength); pre > 0)
        timeline.append({silence, pre / divisor});
    for (const Voicevox::AccentPhrase& phrase : query.accentPhrases) {
        for (const Voicevox::Mora& mora : phrase.moras)
            timeline.append({visemeForVowel(mora.vowel), moraLength(mora) / divisor});
        if (phrase.pauseMora)
            timeline.append({silence, moraLength(*phrase.pauseMora) / divisor});
    }
    if (const double post = usableLength(query.postPhonemeLength); post > 0)
        timeline.append({silence, post / divisor});
    return timeline;
}

QList<PhonemeEvent> remainingTimeline(const QList<PhonemeEvent>& timeline, double playedSeconds)
{
    if (!(playedSeconds > 0))
        return timeline;
    // Lengths the mouth's player cannot use last nothing there, and so here.
    double end = 0;
    for (qsizetype i = 0; i < timeline.size(); ++i) {
        const double length = usableLength(timeline[i].duration);
        end += length;
        if (end - playedSeconds > heardResolution) {
            QList<PhonemeEvent> rest = timeline.sliced(i);
            rest.first().duration = std::min(length, end - playedSeconds);
            return rest;
        }
    }
    return {};
}

} // namespace Vexalo::Orvena::Viza
