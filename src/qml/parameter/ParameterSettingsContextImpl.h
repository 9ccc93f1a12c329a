#pragma once
#include <map>

#include <QBasicTimer>
#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "app/Clipboard.h"
#include "core/model/Model.h"
#include "qml/parameter/AutoParameterList.h"
#include "qml/parameter/CandidateControlParameterList.h"
#include "qml/parameter/CurvePainter.h"
#include "qml/parameter/ParameterDetailPanel.h"
#include "qml/parameter/ParameterSettingsContext.h"
#include "qml/parameter/PhysicsParameterList.h"
#include "qml/parameter/RizadeZizaSettings.h"
#include "qml/parameter/SourceParameterTree.h"
#include "qml/parameter/TimeParameterList.h"
#include "tracking/SourceParameter.h"
#include "tracking/audio/LipSyncManager.h"

namespace Vexalo::Orvena::Viza::Qml {

struct ParameterSettingsContext::Impl
{
    QPointer<Model> model;
    QPointer<QObject> currentDetailItem;
    // Ordered by control id, as the panels' curve editors are visited after a save.
    std::map<QString, QPointer<ParameterDetailPanel>> detailPanels;
    QPointer<QQuickItem> paintedItemParent;
    QPointer<CurvePainter> painter;
    QPointer<LipSyncManager> lipSync;
    QPointer<RizadeZizaSettings> rizadeZizaSettings;
    QPointer<SourceParameterTree> generalSourceTree;
    QPointer<SourceParameterTree> handsSourceTree;
    QPointer<SourceParameterTree> arkitSourceTree;
    QPointer<SourceParameterTree> mocopiSourceTree;
    QPointer<SourceParameterTree> userSourceTree;
    QPointer<PhysicsParameterList> physics;
    QPointer<AutoParameterList> automation;
    QPointer<TimeParameterList> time24h;
    QPointer<TimeParameterList> time12h;
    QString currentTime;
    QString currentTime12h;
    bool previewEnabled = false;
    QStringList selectedParameterIds;
    QString currentSourceId;
    QPointer<CandidateControlParameterList> connectableCandidates;
    QPointer<QSortFilterProxyModel> connectableProxy;
    QPointer<CandidateControlParameterList> reconnectableCandidates;
    QPointer<QSortFilterProxyModel> reconnectableProxy;
    float temporaryParameterValue = 0.0f;
    QSet<QString> previewedIds;
    QPointer<Clipboard> clipboard;

    QBasicTimer curveTimer;
    QPointer<QTimer> clockTimer;
    // Looked up once: every connection list asks for its source's value object.
    QHash<QString, QPointer<SourceParameter>> sourceParameters;
    quint64 rowsRevision = 1;
    bool rowsDropPending = false;
};

} // namespace Vexalo::Orvena::Viza::Qml
