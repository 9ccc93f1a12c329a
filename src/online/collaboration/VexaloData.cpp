#include "online/collaboration/VexaloData.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <QDebug>
#include <QMatrix4x4>
#include <QVector2D>

#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "framework/model/Parameter.h"
#include "framework/model/Part.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "sdk/core/MorvexCore.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "tracking/TrackingClock.h"

namespace Vexalo::Orvena::Viza::Collaboration {

// Scratch lists for one quantize() call, kept by the caller so that a steady frame allocates
// nothing.
struct StepInput
{
    std::vector<float> values, minimum, range;

    void resize(qsizetype count)
    {
        values.resize(std::size_t(count));
        minimum.resize(std::size_t(count));
        range.resize(std::size_t(count));
    }
    void into(QList<qint16>& out) const
    {
        quantize(values.data(), minimum.data(), range.data(), out.data(), qsizetype(values.size()));
    }
};

namespace {

constexpr qsizetype maxCount = 32767;

qsizetype countOf(const QList<qint16>& values)
{
    return std::min(values.size(), maxCount);
}

// A count and its values at `out`; returns where the next value goes.
qint16* writeList(qint16* out, const QList<qint16>& values)
{
    const qsizetype count = countOf(values);
    *out++ = static_cast<qint16>(count);
    return std::copy_n(values.constData(), count, out);
}

// Reading positions in the two streams; every take checks what is left.
class Reader
{
public:
    explicit Reader(const CommonData& frame)
        : ints(frame.intValues),
          floats(frame.floatValues)
    {}

    std::optional<qint16> integer()
    {
        if (intAt >= ints.size())
            return std::nullopt;
        return ints[intAt++];
    }
    bool list(QList<qint16>& out)
    {
        const auto count = integer();
        if (!count || *count < 0 || *count > ints.size() - intAt)
            return false;
        out = ints.mid(intAt, *count);
        intAt += *count;
        return true;
    }
    bool matrix(std::array<float, 16>& out)
    {
        if (floats.size() - floatAt < 16)
            return false;
        std::copy_n(floats.cbegin() + floatAt, 16, out.begin());
        floatAt += 16;
        return true;
    }
    bool intsLeft() const { return intAt < ints.size(); }

private:
    const QList<qint16>& ints;
    const QList<float>& floats;
    qsizetype intAt = 0;
    qsizetype floatAt = 0;
};

// Row-major from the matrix's column-major storage, as copyDataTo gives it, without the call.
void copyMatrix(const QMatrix4x4& from, std::array<float, 16>& to)
{
    const float* columns = from.constData();
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            to[std::size_t(row * 4 + column)] = columns[column * 4 + row];
    }
}

// Resizes to the new length; true when the length changed.
bool takeLength(QList<qint16>& values, qsizetype length)
{
    if (values.size() == length)
        return false;
    values.resize(length);
    return true;
}

bool quantizeParts(const QList<Framework::Part*>& parts, QList<qint16>& out, StepInput& input)
{
    const bool resized = takeLength(out, parts.size());
    input.values.resize(std::size_t(parts.size()));
    for (qsizetype i = 0; i < parts.size(); ++i)
        input.values[std::size_t(i)] = parts[i]->opacity();
    quantizeUnit(input.values.data(), out.data(), parts.size());
    return resized;
}

// Only models and pictures of the scene's own id ranges travel.
std::optional<qint64> sharedId(const Item* item)
{
    if (!item || !item->object())
        return std::nullopt;
    const SceneObjectId id = item->sceneObjectId();
    if (!Framework::isValidObjectId(id))
        return std::nullopt;
    return qint64(id.id);
}

// Fills an entry from a visible item; true when one of its lists changed length.
bool fillEntry(VexaloData::ItemState& entry, const Item& item, const QMatrix4x4& modelMatrix, StepInput& input)
{
    entry.flags = VexaloData::Visible | (item.isMirrorX() ? VexaloData::MirrorX : 0) |
                  (item.isMirrorY() ? VexaloData::MirrorY : 0);
    entry.order = static_cast<qint16>(item.order());
    copyMatrix(item.matrixInModel(modelMatrix), entry.matrix);
    const QList<std::tuple<float, float, float>> ranges = item.parameterRanges();
    bool resized = takeLength(entry.parameterValues, ranges.size());
    input.resize(ranges.size());
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const auto [value, maximum, minimum] = ranges[i];
        input.values[std::size_t(i)] = value;
        input.minimum[std::size_t(i)] = minimum;
        input.range[std::size_t(i)] = maximum - minimum;
    }
    input.into(entry.parameterValues);
    if (const Model* model = item.model())
        resized = quantizeParts(model->parts(), entry.partOpacities, input) || resized;
    return resized;
}

// What the model's local matrix is made of, as the model gives it: the glide's present
// transform, the canvas fit, the anchor, the mirror signs, the zoom and the offset.
using PlacementInputs = std::array<float, 12>;

PlacementInputs placementOf(const Model& model)
{
    const Framework::Transform2D t = model.transform().currentTransform();
    const QVector2D anchor = model.anchor();
    return {t.scale,
            t.angle,
            t.x,
            t.y,
            model.canvasFitScale(),
            anchor.x(),
            anchor.y(),
            model.isMirrorX() ? -1.0f : 1.0f,
            model.isMirrorY() ? -1.0f : 1.0f,
            model.zoom(),
            model.x(),
            model.y()};
}

} // namespace

struct FrameScratch
{
    // What every frame reads first, side by side; the rest is read only when something changed.
    // The matrix is a pure function of these inputs, and a shared model mostly stands still:
    // it is multiplied out again only when one of them changed. Compared bit for bit, so that
    // a NaN or a zero of the other sign never passes for the value before.
    PlacementInputs placement{};
    bool hasMatrix = false;
    std::array<float, 16> rowMajor = VexaloData::identity;
    // Taken out of here while update() walks them (see there), their storage kept between frames.
    std::vector<std::pair<qint64, Item*>> attached;
    std::vector<qint64> inScene;
    QMatrix4x4 modelMatrix;
    StepInput steps;

    // Brings the matrix up to the model's placement.
    void takeMatrix(const Model& model)
    {
        const PlacementInputs now = placementOf(model);
        if (hasMatrix && samePlacement(now))
            return;
        modelMatrix = model.localMatrix();
        copyMatrix(modelMatrix, rowMajor);
        placement = now;
        hasMatrix = true;
    }

    // Value by value: the inputs were just written one float at a time, and a wide compare of
    // them would wait on those stores.
    bool samePlacement(const PlacementInputs& now) const
    {
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (std::bit_cast<quint32>(now[i]) != std::bit_cast<quint32>(placement[i]))
                return false;
        }
        return true;
    }
};

VexaloData::VexaloData()
    : scratch(std::make_unique<FrameScratch>())
{}

VexaloData::VexaloData(const CommonData& frame)
    : revision(frame.revision),
      scratch(std::make_unique<FrameScratch>())
{
    Reader in(frame);
    auto read = [&]() -> bool {
        if (!in.list(parameterValues) || !in.list(partOpacities) || !in.matrix(matrix))
            return false;
        const auto count = in.integer();
        if (!count || *count < 0)
            return false;
        for (qint16 i = 0; i < *count; ++i) {
            ItemState item;
            const auto id = in.integer();
            const auto order = in.integer();
            const auto flags = in.integer();
            if (!id || !order || !flags || !in.list(item.parameterValues) || !in.matrix(item.matrix))
                return false;
            item.id = *id;
            item.order = *order;
            item.flags = static_cast<quint16>(*flags);
            items.append(std::move(item));
        }
        for (ItemState& item : items) {
            if (!in.intsLeft()) {
                item.hasPartOpacities = false;
                continue;
            }
            if (!in.list(item.partOpacities))
                return false;
        }
        return true;
    };
    if (!read()) {
        qWarning().noquote() << "Failed to convert CommonData to VexaloData!!";
        parameterValues.clear();
        partOpacities.clear();
        matrix = identity;
        items.clear();
    }
}

VexaloData::~VexaloData() = default;

void VexaloData::update(Model& model)
{
    scratch->takeMatrix(model);
    matrix = scratch->rowMajor;
    StepInput& stepInput = scratch->steps;

    // The values and ranges straight from the core's arrays, which every core update rewrites in
    // place: the model's parameters and parts are these entries in this order. A model without
    // a core instance is asked entry by entry.
    const auto* instance = model.sdkModel();
    const mvxModelHandle core = instance ? instance->GetModel() : nullptr;
    bool changed = false;
    if (core) {
        const qsizetype count = std::max(0, mvxGetParameterCount(core));
        changed = takeLength(parameterValues, count);
        quantizeBetween(mvxGetParameterValues(core), mvxGetParameterMinimumValues(core),
                        mvxGetParameterMaximumValues(core), parameterValues.data(), count);
        const qsizetype partCount = std::max(0, mvxGetPartCount(core));
        changed = takeLength(partOpacities, partCount) || changed;
        quantizeUnit(mvxGetPartOpacities(core), partOpacities.data(), partCount);
    } else {
        const QList<Framework::Parameter*> parameters = model.parameters();
        changed = takeLength(parameterValues, parameters.size());
        stepInput.resize(parameters.size());
        for (qsizetype i = 0; i < parameters.size(); ++i) {
            stepInput.values[std::size_t(i)] = parameters[i]->value();
            stepInput.minimum[std::size_t(i)] = parameters[i]->minimumValue();
            stepInput.range[std::size_t(i)] = parameters[i]->maximumValue() - parameters[i]->minimumValue();
        }
        stepInput.into(parameterValues);
        changed = quantizeParts(model.parts(), partOpacities, stepInput) || changed;
    }

    // Walked as a constant list: a writer's walk of the (mostly empty) list makes it its own first.
    const QList<Item*> attachedNow = model.attachedItems();
    // The common frame, nothing attached and no entry sent, needs nothing of the walk below.
    if (attachedNow.isEmpty() && items.isEmpty()) {
        if (changed)
            ++revision;
        return;
    }

    // The scratch lists are the walk's own until it ends: a slot of the signals below that took
    // a state again would otherwise clear them under it (and then works on lists of its own).
    std::vector<std::pair<qint64, Item*>> attached = std::move(scratch->attached);
    std::vector<qint64> inScene = std::move(scratch->inScene);
    attached.clear();
    inScene.clear();
    // In the model's attach order, so that competing newcomers are placed predictably.
    for (Item* item : attachedNow) {
        if (const auto id = sharedId(item))
            attached.emplace_back(*id, item);
    }
    const QMatrix4x4& modelMatrix = scratch->modelMatrix;
    // Only the entries already sent can have left the scene.
    const auto* scene = items.isEmpty() ? nullptr : qobject_cast<const Scene*>(model.scene());
    if (scene) {
        for (const SceneObjectId& id : scene->itemObjectIds()) {
            if (Framework::isValidObjectId(id))
                inScene.push_back(qint64(id.id));
        }
        std::sort(inScene.begin(), inScene.end());
    }

    for (qsizetype k = 0; k < items.size();) {
        ItemState& entry = items[k];
        if (!std::binary_search(inScene.cbegin(), inScene.cend(), qint64(entry.id))) {
            const int id = entry.id;
            items.removeAt(k);
            changed = true;
            emit itemRemoved(id);
            continue;
        }
        const auto found =
            std::find_if(attached.cbegin(), attached.cend(), [&](const auto& a) { return a.first == entry.id; });
        Item* item = found != attached.cend() ? found->second : nullptr;
        if (item)
            attached.erase(found);
        if (item && item->isVisible())
            changed = fillEntry(entry, *item, modelMatrix, stepInput) || changed;
        else
            entry.flags = static_cast<quint16>(entry.flags & ~Visible);
        ++k;
    }

    for (const auto& [id, item] : std::as_const(attached)) {
        if (!item->isVisible())
            continue;
        ItemState* slot = nullptr;
        if (items.size() < maxItems) {
            slot = &items.emplace_back();
        } else {
            const auto hidden =
                std::find_if(items.begin(), items.end(), [](const ItemState& e) { return !(e.flags & Visible); });
            if (hidden == items.end())
                continue;
            // A reused slot starts afresh, as an appended one does.
            *hidden = ItemState();
            slot = &*hidden;
        }
        slot->id = static_cast<qint16>(id);
        fillEntry(*slot, *item, modelMatrix, stepInput);
        changed = true;
        emit itemAdded(item);
    }
    scratch->attached = std::move(attached);
    scratch->inScene = std::move(inScene);

    if (changed)
        ++revision;
}

CommonData VexaloData::toCommonData() const
{
    CommonData frame;
    toCommonData(frame);
    return frame;
}

// Sized first and filled in place, so that a frame written again into the same lists
// allocates nothing.
void VexaloData::toCommonData(CommonData& frame) const
{
    // The tracking clock counts like the system clock but is read without a calendar conversion,
    // and it is the clock the receivers stamp their samples by.
    frame.time = Framework::TrackingClock::nowMs();
    frame.type = FrameType::Model;
    frame.revision = revision;
    const qsizetype entries = std::min(items.size(), maxCount);
    qsizetype ints = 3 + countOf(parameterValues) + countOf(partOpacities);
    for (qsizetype k = 0; k < entries; ++k)
        ints += 5 + countOf(items[k].parameterValues) + countOf(items[k].partOpacities);
    // A frame's lengths mostly stay, and a resize is a call even then.
    if (frame.intValues.size() != ints)
        frame.intValues.resize(ints);
    qint16* out = frame.intValues.data();
    out = writeList(out, parameterValues);
    out = writeList(out, partOpacities);
    *out++ = static_cast<qint16>(entries);
    for (qsizetype k = 0; k < entries; ++k) {
        const ItemState& item = items[k];
        *out++ = item.id;
        *out++ = item.order;
        *out++ = static_cast<qint16>(item.flags);
        out = writeList(out, item.parameterValues);
    }
    for (qsizetype k = 0; k < entries; ++k)
        out = writeList(out, items[k].partOpacities);

    if (const qsizetype floats = 16 * (1 + entries); frame.floatValues.size() != floats)
        frame.floatValues.resize(floats);
    // Of a size known here, so copied inline rather than by a library call.
    float* floats = frame.floatValues.data();
    std::memcpy(floats, matrix.data(), sizeof matrix);
    for (qsizetype k = 0; k < entries; ++k)
        std::memcpy(floats + 16 * (k + 1), items[k].matrix.data(), sizeof matrix);
}

} // namespace Vexalo::Orvena::Viza::Collaboration
