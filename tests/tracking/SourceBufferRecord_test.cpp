// The values a live model's buffers give, frame by frame, in busy scenes: several sources at
// their own rates, weights and jitter, gaps, a source that expires and comes back, cyclic ids
// across their wrap, eyes and mouths at their limits, ids that come and go, unregistered and
// not-finite values, fixed windows, pushes at the same time and back in time. Every read is
// compared bit for bit with the record kept beside this test, so a faster way of working the
// same arithmetic cannot change a single value unnoticed. VIZA_UPDATE_GOLDENS=1 writes the
// record instead.
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/FrameRecord.h"
#include "tracking/SourceAttributes.h"
#include "tracking/SourceBuffer.h"
#include "tracking/SourceBufferSet.h"
#include "tracking/TrackingTestSupport.h"

namespace {

using namespace Vexalo::Orvena::Framework;
using Digest = viza_test::FrameDigest;
using TrackingTest::FakeClock;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

void addValues(Digest& digest, const SourceParameters& values)
{
    std::map<QString, float> sorted;
    for (auto it = values.data().cbegin(); it != values.data().cend(); ++it)
        sorted[it.key()] = it.value();
    digest.add("size", double(sorted.size()));
    for (const auto& [id, value] : sorted)
        digest.add(id, value);
}

void addEvaluation(Digest& digest, const QHash<QString, WeightedValue>& values)
{
    std::map<QString, WeightedValue> sorted;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        sorted[it.key()] = it.value();
    digest.add("size", double(sorted.size()));
    for (const auto& [id, value] : sorted) {
        digest.add(id, value.value);
        digest.add("weight", double(value.weight));
    }
}

viza_test::FrameRecord& record()
{
    static viza_test::FrameRecord kept(std::string(VIZA_TRACKING_RECORD_DIR) + "/source_buffer_outputs.txt");
    return kept;
}

// Attributes of this test's own, beside the registry's: a cyclic one with an odd range, a cyclic
// one without a range, and a plain one that is registered only for a while.
const SourceAttributes::Attribute customAngle{"RecordCustomAngle", "test", "Test", 50.0f, -10.0f, 0.0f, true};
const SourceAttributes::Attribute flatAngle{"RecordFlatAngle", "test", "Test", 3.0f, 3.0f, 3.0f, true};
const SourceAttributes::Attribute passing{"RecordPassing", "test", "Test", 2.0f, -2.0f, 0.0f, false};

struct Tuning
{
    const char* name;
    int level;
    float sync;
    bool blend;
};

const Tuning tunings[] = {
    {"level0", 0, 0.0f, false},
    {"level10-sync-blend", 10, 0.75f, true},
    {"level100-fullsync-blend", 100, 1.0f, true},
    {"level200-sync", 200, 0.3f, false},
};

float wave(int step, float speed, float phase)
{
    return std::sin(speed * float(step) + phase);
}

// The face of a camera: the head, eyes that blink past their limits, brows apart and together,
// a mouth; an unregistered id that a registered-only push leaves out.
SourceParameters faceValues(int step)
{
    SourceParameters values;
    values.insert("Yaw", 35.0f * wave(step, 0.11f, 0.0f));
    values.insert("Pitch", 12.0f * wave(step, 0.07f, 1.0f));
    values.insert("Roll", step % 50 < 5 ? -30.0f : 8.0f * wave(step, 0.05f, 2.0f));
    const float eye = step % 23 < 3 ? (step % 23 == 1 ? -0.2f : 0.0f) : 1.0f + 0.9f * wave(step, 0.3f, 0.0f);
    values.insert("EyeOpenLeft", eye);
    values.insert("EyeOpenRight", step % 31 < 2 ? 0.1f : eye * 0.8f + 0.05f);
    values.insert("BrowYLeft", 0.8f * wave(step, 0.2f, 0.0f));
    values.insert("BrowYRight", step % 40 < 20 ? 0.8f * wave(step, 0.2f, 0.3f) : -1.0f);
    values.insert("MouthOpen", std::max(0.0f, wave(step, 0.13f, 0.5f)));
    values.insert("MouthSpread", step % 17 < 4 ? 1.0f : wave(step, 0.09f, 0.2f));
    if (step % 60 < 30)
        values.insert("PositionX", 0.1f * float(step % 7));
    values.insert("NotARegisteredId", float(step));
    return values;
}

// A phone: another view of the head, a cyclic hand angle turning through its wrap, the test's
// own cyclic ids, values beyond every range and now and then not finite.
SourceParameters phoneValues(int step)
{
    SourceParameters values{{"Yaw", 30.0f * wave(step, 0.1f, 0.4f)}};
    values.insert("EyeOpenLeft", step % 19 < 2 ? 2.0f : 0.7f);
    values.insert("HandLeftAngleX", std::fmod(11.0f * float(step), 360.0f) - 180.0f);
    values.insert(customAngle.id, -10.0f + std::fmod(3.7f * float(step), 60.0f));
    values.insert(flatAngle.id, 3.0f);
    values.insert("MouseX", step % 13 == 0 ? 5e13f : 2.0f * wave(step, 0.17f, 0.0f));
    if (step % 29 != 0)
        values.insert("MouseY", wave(step, 0.21f, 0.7f));
    // Not finite: left out of the sums, through the table's own NaN as well.
    if (step % 11 == 0) {
        SourceParameters raw{{"Yaw", nan}, {"MouseY", inf}, {"EyeSmileLeft", -inf}, {"Pitch", 2.0f}};
        values.merge(raw);
    }
    values.insert(passing.id, std::fmod(0.3f * float(step), 4.0f) - 2.0f);
    return values;
}

// Hands: the cyclic angles and their distance.
SourceParameters handValues(int step)
{
    return {{"HandLeftAngleZ", 179.0f - float(step % 9) * 1.0f},
            {"HandRightAngleZ", -179.0f + float(step % 5) * 0.7f},
            {"HandRightAngleY", 90.0f * wave(step, 0.05f, 0.0f)},
            {"HandDistance", 1.0f + wave(step, 0.07f, 0.0f)},
            {"HandLeftFound", 1.0f}};
}

// Lip sync with a fixed window: its mouth values, and vowels for a while.
SourceParameters voiceValues(int step)
{
    SourceParameters values{{"LipSyncMouthOpen", std::max(0.0f, wave(step, 0.4f, 0.0f))},
                            {"LipSyncMouthSpread", 0.5f * wave(step, 0.3f, 0.0f)}};
    if (step % 80 < 30) {
        values.insert("LipSyncMouthA", 0.6f);
        values.insert("LipSyncMouthO", std::max(0.0f, wave(step, 0.5f, 0.0f)));
    }
    return values;
}

void ensureRegistered(const SourceAttributes::Attribute& attribute, bool wanted)
{
    if (wanted && !SourceAttributes::isRegistered(attribute.id))
        SourceAttributes::append(attribute);
    else if (!wanted && SourceAttributes::isRegistered(attribute.id))
        SourceAttributes::remove(attribute.id);
}

// How a scene's sources push: named sets, or rows by a layout of each source's ids (the same
// values, so the same record).
enum class Push { Named, ByLayout };

// The layout of a source: every id its values ever carry, made once.
std::shared_ptr<const SourceLayout> layoutOf(SourceParameters (*values)(int), std::initializer_list<const char*> more)
{
    QList<QString> ids;
    for (int step = 0; step < 400; ++step)
        for (const QString& id : values(step).keys())
            if (!ids.contains(id))
                ids.append(id);
    for (const char* id : more)
        if (!ids.contains(QString::fromLatin1(id)))
            ids.append(QString::fromLatin1(id));
    return std::make_shared<const SourceLayout>(ids);
}

void runBusyScenes(Push push)
{
    const auto face = layoutOf(faceValues, {});
    const auto phone = layoutOf(phoneValues, {"Pitch"});
    const auto hands = layoutOf(handValues, {});
    const auto voiceLayout = layoutOf(voiceValues, {});
    const auto append = [push](SourceBuffer& buffer, const std::shared_ptr<const SourceLayout>& layout,
                               std::int64_t time, const SourceParameters& values, float weight, SourceBuffer::Ids ids) {
        if (push == Push::Named) {
            buffer.append(time, values, weight, ids);
            return;
        }
        SourceRow row(layout);
        for (auto it = values.data().cbegin(); it != values.data().cend(); ++it) {
            const qsizetype column = layout->columnOf(it.key());
            if (column < 0) {
                ADD_FAILURE() << "no column for " << it.key().toStdString();
                continue;
            }
            row.set(column, it.value());
        }
        buffer.append(time, row, weight, ids);
    };
    constexpr auto any = SourceBuffer::Ids::Any;
    constexpr auto registered = SourceBuffer::Ids::RegisteredOnly;
    for (const Tuning& tuning : tunings) {
        FakeClock clock;
        TrackingTuning::inputCorrectionLevel = tuning.level;
        TrackingTuning::blinkSyncRange = tuning.sync;
        TrackingTuning::blendWithCamera = tuning.blend;
        ensureRegistered(customAngle, true);
        ensureRegistered(flatAngle, true);
        ensureRegistered(passing, true);
        SourceBufferSet set;
        std::int64_t nextFace = clock.now() + 3, nextPhone = clock.now() + 1, nextHands = clock.now() + 7,
                     nextVoice = clock.now() + 2;
        int faceStep = 0, phoneStep = 0, handStep = 0, voiceStep = 0;
        bool failed = false;
        for (int frame = 0; frame < 300 && !failed; ++frame) {
            // Frames at about 60 a second, with jitter.
            const std::int64_t frameTime = clock.now() + 16 + (frame % 3 == 0 ? 1 : 0) - (frame % 7 == 0 ? 3 : 0);
            // The passing id leaves the registry for a while and comes back.
            ensureRegistered(passing, frame < 100 || frame >= 160);
            while (nextFace <= frameTime || nextPhone <= frameTime || nextHands <= frameTime
                   || nextVoice <= frameTime) {
                const std::int64_t next = std::min({nextFace, nextPhone, nextHands, nextVoice});
                clock.ms = next;
                if (next == nextFace) {
                    // The camera stops for 200 ms (a gap) once.
                    if (frame < 120 || frame > 132)
                        append(set.buffer("Face"), face, next, faceValues(faceStep), 1.0f, registered);
                    // A second push at the same time replaces the ids it carries.
                    if (faceStep % 10 == 4)
                        append(set.buffer("Face"), face, next, {{"Yaw", -5.0f}, {"MouthOpen", 1.0f}}, 1.0f, registered);
                    ++faceStep;
                    nextFace += 33 + (faceStep % 4 == 0 ? 6 : 0) - (faceStep % 5 == 0 ? 4 : 0);
                }
                if (next == nextPhone) {
                    const float weight = 0.25f + 0.25f * float(phoneStep % 4);
                    append(set.buffer("Phone"), phone, next, phoneValues(phoneStep), weight, any);
                    // Now and then a late packet, stamped before the newest one.
                    if (phoneStep % 27 == 13)
                        append(set.buffer("Phone"), phone, next - 20, {{"Yaw", 3.0f}, {"Pitch", 1.0f}}, weight, any);
                    ++phoneStep;
                    nextPhone += 16 + (phoneStep % 3 == 0 ? 1 : 0);
                }
                if (next == nextHands) {
                    // The hands go for over a second and come back as a new buffer.
                    if (frame < 90 || frame > 170)
                        append(set.buffer("Hands"), hands, next, handValues(handStep), 1.0f, registered);
                    else if (frame < 95)
                        append(set.buffer("Hands"), hands, next, {}, 1.0f, any); // empty pushes keep nothing alive
                    ++handStep;
                    nextHands += 40;
                }
                if (next == nextVoice) {
                    SourceBuffer& voice = set.buffer("Microphone");
                    append(voice, voiceLayout, next, voiceValues(voiceStep), 0.9f, registered);
                    voice.fixedWindowMs = voiceStep % 100 < 50 ? std::optional<std::int64_t>(50) : std::nullopt;
                    ++voiceStep;
                    nextVoice += 10;
                }
            }
            clock.ms = frameTime;
            Digest digest;
            addValues(digest, set.read(frameTime));
            const std::map<QString, const SourceBuffer*> buffers = [&set] {
                std::map<QString, const SourceBuffer*> sorted;
                for (auto it = set.buffers.cbegin(); it != set.buffers.cend(); ++it)
                    sorted[it.key()] = &it.value();
                return sorted;
            }();
            for (const auto& [key, buffer] : buffers) {
                digest.add(key, float(buffer->rate));
                digest.add("lag", buffer->lag);
            }
            failed = !record().check(tuning.name, frame, digest);
        }
        ensureRegistered(customAngle, false);
        ensureRegistered(flatAngle, false);
        ensureRegistered(passing, false);
    }
}

TEST(SourceBufferRecord, BusyScenesReadAsRecorded)
{
    runBusyScenes(Push::Named);
}

// Sources that push rows by a layout keep what the same values pushed by name keep.
TEST(SourceBufferRecord, BusyScenesPushedByLayoutReadAsRecorded)
{
    runBusyScenes(Push::ByLayout);
}

// One buffer read at instants around, behind and ahead of its data, with weights and the lag.
TEST(SourceBufferRecord, OneBufferEvaluatesAsRecorded)
{
    for (const Tuning& tuning : tunings) {
        FakeClock clock;
        TrackingTuning::inputCorrectionLevel = tuning.level;
        TrackingTuning::blinkSyncRange = tuning.sync;
        TrackingTuning::blendWithCamera = tuning.blend;
        SourceBuffer buffer;
        bool failed = false;
        for (int step = 0; step < 120 && !failed; ++step) {
            clock.advance(step % 6 == 5 ? 45 : 17);
            SourceParameters values = faceValues(step);
            values.merge(handValues(step));
            if (step % 3 == 0)
                values.merge(voiceValues(step));
            buffer.append(clock.now(), values, 0.5f + 0.1f * float(step % 5));
            Digest digest;
            for (const std::int64_t behind : {-30, 0, 9, 33, 120, 700}) {
                addEvaluation(digest, buffer.evaluate(clock.now() - behind));
                digest.add("lag", buffer.lag);
            }
            digest.add("fade", double(buffer.fade()));
            failed = !record().check(std::string("one-buffer-") + tuning.name, step, digest);
        }
    }
}

} // namespace
