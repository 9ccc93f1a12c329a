#pragma once
// The private part of VizaSettings, shared by the files that implement its operations.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

#include <unordered_map>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

#include "framework/vizasettings/VizaSettings.h"
#include "tracking/SourceAttributes.h"

namespace Vexalo::Orvena::Framework {

// The curve editor's selection and hover state of one control.
struct CurveSelection
{
    int selectedIndex = -1;
    CurvePointType selectedType = CurvePointType::NoPoint;
    int preSelectedIndex = -1;
    CurvePointType preSelectedType = CurvePointType::NoPoint;
};

// The newest values of a smoothed connection in a ring that keeps its room, so that a frame
// of a warmed-up model allocates nothing (a double-ended queue gets a new block of storage
// every so many values it moves along).
class SmoothingWindow
{
public:
    // Appends the value, then drops the oldest values until fewer than `limit` remain.
    void push(float value, qsizetype limit)
    {
        if (m_count == m_ring.size())
            grow();
        m_ring[(m_start + m_count) % m_ring.size()] = value;
        ++m_count;
        while (m_count > 0 && qsizetype(m_count) >= limit) {
            m_start = (m_start + 1) % m_ring.size();
            --m_count;
        }
    }
    bool empty() const { return m_count == 0; }
    qsizetype size() const { return qsizetype(m_count); }
    // The sum from the oldest value to the newest.
    float sum() const
    {
        float total = 0.0f;
        for (std::size_t i = 0; i < m_count; ++i)
            total += m_ring[(m_start + i) % m_ring.size()];
        return total;
    }

private:
    void grow()
    {
        std::vector<float> grown(std::max<std::size_t>(8, m_ring.size() * 2));
        for (std::size_t i = 0; i < m_count; ++i)
            grown[i] = m_ring[(m_start + i) % m_ring.size()];
        m_ring.swap(grown);
        m_start = 0;
    }

    std::vector<float> m_ring;
    std::size_t m_start = 0;
    std::size_t m_count = 0;
};

// What the evaluation of a tracking connection carries from one frame to the next.
struct TrackingState
{
    float value = std::numeric_limits<float>::quiet_NaN();
    SmoothingWindow history;
    float lastInput = 0.0f;
    float lastOutput = 0.0f;
};

// The connections with their control ids, attribute records and evaluation state resolved, so
// that a frame looks nothing up by id but the source values and the results. It is rebuilt when
// the connections change.
struct EvaluationPlan
{
    // Each entry names its control also by its place in `controls`.
    struct Tracking
    {
        const TrackingConnection* connection;
        QString sourceId; // kept to notice a connection changed in place
        QString controlId;
        SourceAttributes::Attribute attribute;
        TrackingState* state;
        std::uint32_t control;
    };
    struct Automation
    {
        const AutomationConnection* connection;
        QString controlId;
        std::int64_t* time;
        std::uint32_t control;
    };
    struct Time
    {
        const TimeConnection* connection;
        QString controlId;
        std::uint32_t control;
    };

    std::uint64_t revision = ~std::uint64_t(0);
    const TrackingConnection* trackingData = nullptr;
    qsizetype trackingCount = -1;
    const AutomationConnection* automationData = nullptr;
    qsizetype automationCount = -1;
    const TimeConnection* timeData = nullptr;
    qsizetype timeCount = -1;
    std::vector<Tracking> tracking;
    std::vector<Automation> automation;
    std::vector<Time> time;
    // The controls the connections drive, each once, in the order they are first named; a
    // number of their own in the process for every plan made.
    QList<QString> controls;
    std::uint64_t serial = 0;
};

// The tracking connections by source id (their control ids, in connection order) and by control
// id (the place of the first), so that the editors, which ask for every source and every
// control, cost one walk over the connections rather than one per question.
struct ConnectionIndex
{
    std::uint64_t revision = ~std::uint64_t(0);
    std::uint64_t documentAccesses = ~std::uint64_t(0);
    const TrackingConnection* trackingData = nullptr;
    qsizetype trackingCount = -1;
    QHash<QString, QStringList> controlIdsBySource;
    QHash<QString, qsizetype> trackingPlaces;
};

struct VizaSettings::Impl
{
    bool edited = false;
    QString filePath;
    std::optional<VizaSettingsDocument> document;
    QHash<QString, CurveSelection> curveSelections;
    // Node-based, so that the plan's pointers stay valid while other controls are added.
    std::unordered_map<QString, TrackingState> trackingStates;
    std::unordered_map<QString, std::int64_t> automationTimes;
    // Bumped by every change of the connections or of the attribute registry.
    std::uint64_t revision = 0;
    // Bumped by every mutable access to the document: edits made through it bypass the revision.
    std::uint64_t documentAccesses = 0;
    EvaluationPlan plan;
    // Where the plan's tracking connections find their source values in the tables of a few
    // recent frames, by the tables' layouts (a frame's values come from one of a few tables that
    // keep their entries in place); null for an id a table lacks.
    struct SourcePlaces
    {
        std::uint64_t layout = 0;
        std::uint64_t plan = 0;
        std::vector<const float*> places;
    };
    static constexpr std::size_t keptSourcePlaces = 4;
    SourcePlaces sourcePlaces[keptSourcePlaces];
    std::uint32_t sourcePlacesUse = 0;
    ConnectionIndex connectionIndex;

    TrackingState& trackingState(const QString& controlId) { return trackingStates[controlId]; }
    CurveSelection& curveSelection(const QString& controlId) { return curveSelections[controlId]; }
    const EvaluationPlan& currentPlan();
    // Works the current plan out, handing each finite value to store(place of its control, value)
    // in the order of the connections: tracking, automation, then time.
    template <typename Store>
    void evaluatePlan(std::int64_t elapsed, const SourceParameters& values, float timeOfDay, Store store);
    // The places of the plan's source values in a table that vouches for its layout.
    const float* const* sourcePlacesIn(const SourceParameters& values);
    const ConnectionIndex& currentConnectionIndex();
    // The control's first tracking connection, or null.
    const TrackingConnection* trackingConnection(const QString& controlId);
    TrackingConnection* editableTrackingConnection(const QString& controlId);

    VizaSettingsDocument& ensureDocument()
    {
        if (!document) {
            document.emplace();
            ++revision;
        }
        return *document;
    }

    // Replacing and removing need connections to act on; without parameter settings there are none.
    ParameterSettings& requireSettings(const char* message)
    {
        if (ParameterSettings* settings = parameterSettings()) {
            ++revision;
            return *settings;
        }
        throw std::runtime_error(message);
    }

    // An edit made before any document was installed goes into a default one rather than being lost.
    ParameterSettings& settingsForAdding()
    {
        VizaSettingsDocument& held = ensureDocument();
        if (!held.parameterSettings)
            held.parameterSettings.emplace();
        ++revision;
        return *held.parameterSettings;
    }

    // The curve an edit works on; without a tracking connection there is none.
    Curve& editableCurve(const QString& controlId)
    {
        if (TrackingConnection* connection = editableTrackingConnection(controlId))
            return connection->curve;
        throw std::runtime_error("Failed to get curve");
    }

    ParameterSettings* parameterSettings()
    {
        return document && document->parameterSettings ? &*document->parameterSettings : nullptr;
    }
    const ParameterSettings* parameterSettings() const
    {
        return document && document->parameterSettings ? &*document->parameterSettings : nullptr;
    }
};

} // namespace Vexalo::Orvena::Framework
