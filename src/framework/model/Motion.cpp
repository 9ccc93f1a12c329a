#include "framework/model/Motion.h"

#include <climits>
#include <cmath>
#include <stdexcept>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QtDebug>

#include "framework/MorvexErrorCapture.h"
#include "framework/model/ModelData.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Motion/MorvexMotion.h"

namespace Vexalo::Orvena::Framework {

namespace {

const Sdk::MorvexAllocationTag kTag;

void routeEvent(const Sdk::MorvexMotionQueueManager*, const Sdk::mvxString& value, void* data)
{
    auto* entry = static_cast<MotionEntry*>(data);
    if (entry->eventHandler)
        entry->eventHandler(std::string(value.GetChars(), static_cast<std::size_t>(value.Length())));
}

std::chrono::milliseconds toMilliseconds(float seconds)
{
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0f));
}

} // namespace

Motion::Motion(const QString& path, ModelData* data, int originIndex, const QString& name, QObject* parentModel)
    : QObject(parentModel), d(data), m_originIndex(originIndex), m_path(path), m_name(name)
{
    if (m_originIndex >= 0 && static_cast<std::size_t>(m_originIndex) < d->files.motions.size()) {
        const MotionFileEntry& file = d->files.motions[static_cast<std::size_t>(m_originIndex)];
        if (file.group)
            m_fileGroup = QString::fromStdString(*file.group);
    }
    refreshEventName();
}

Motion::~Motion() = default;

std::expected<void, QString> Motion::load(const QByteArray& bytes, const QString& key)
{
    const MorvexErrorCapture capture;
    const std::string textKey = key.toStdString();

    auto entry = std::make_shared<MotionEntry>();
    if (bytes.size() <= INT_MAX)
        entry->motion.reset(Sdk::MorvexMotion::Create(bytes.constData(), static_cast<int>(bytes.size()), nullptr,
                                                      nullptr, false));
    entry->manager.reset(Sdk::MorvexFramework::CreateObject<Sdk::MorvexMotionManager>(kTag));
    if (entry->manager)
        entry->manager->SetEventCallback(routeEvent, entry.get());
    d->motions[textKey] = entry;
    m_entry = entry;

    if (!entry->motion || !entry->manager) {
        d->motions.erase(textKey);
        m_entry.reset();
        QStringList messages;
        for (const std::string& message : capture.messages())
            messages.append(QString::fromStdString(message));
        if (messages.isEmpty())
            messages.append(QStringLiteral("Failed to construct motion."));
        return std::unexpected(messages.join(QLatin1Char('\n')));
    }

    Sdk::AMorvexMotion* motion = entry->motion.get();
    if (m_originIndex >= 0 && static_cast<std::size_t>(m_originIndex) < d->files.motions.size()) {
        const MotionFileEntry& file = d->files.motions[static_cast<std::size_t>(m_originIndex)];
        if (file.fadeInTime && *file.fadeInTime >= 0.0f)
            motion->SetFadeInSeconds(*file.fadeInTime);
        if (file.fadeOutTime && *file.fadeOutTime >= 0.0f)
            motion->SetFadeOutSeconds(*file.fadeOutTime);
    }
    m_defaultFadeInSecond = motion->GetFadeInSeconds();
    m_defaultFadeOutSecond = motion->GetFadeOutSeconds();

    m_fps = -1.0f;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject()) {
        const QJsonValue meta = document.object().value(QStringLiteral("Meta"));
        if (meta.isObject()) {
            const QJsonValue fps = meta.toObject().value(QStringLiteral("Fps"));
            if (fps.isDouble())
                m_fps = static_cast<float>(fps.toDouble());
        }
    }
    if (m_fps == -1.0f) {
        qWarning().noquote() << "Failed to read fps from motion file!" << key;
        m_fps = 30.0f;
    }
    return {};
}

QString Motion::fileName() const
{
    return QFileInfo(m_path).fileName();
}

int Motion::index() const
{
    if (!parent())
        return -1;
    return static_cast<int>(parent()->findChildren<Motion*>().indexOf(const_cast<Motion*>(this)));
}

QString Motion::group() const
{
    return m_groupText.isEmpty() ? m_fileGroup : m_groupText;
}

QString Motion::eventName() const
{
    return m_eventName;
}

// The model asks every frame whether a motion is an idle one: the event name is worked out
// once per change of the group text, not on every call.
void Motion::refreshEventName()
{
    const QString text = group();
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    const bool split = at >= 0 && text.indexOf(QLatin1Char('@'), at + 1) < 0;
    m_eventName = split ? text.left(at) : text;
}

void Motion::setGroup(const QString& eventName, const QString& subName)
{
    setGroupText(subName.isEmpty() ? eventName : eventName + QLatin1Char('@') + subName);
}

void Motion::setGroupText(const QString& text)
{
    if (text == m_groupText || !m_entry)
        return;
    Sdk::AMorvexMotion* motion = m_entry->motion.get();
    const bool loop = text == QLatin1String("Loop");
    motion->SetLooping(loop);
    motion->SetFadeInOnLoop(!loop);
    if (text == QLatin1String("Idle")) {
        motion->SetFadeInSeconds(0.0f);
        motion->SetFadeOutSeconds(0.0f);
    } else {
        motion->SetFadeInSeconds(m_defaultFadeInSecond);
        motion->SetFadeOutSeconds(m_defaultFadeOutSecond);
    }
    m_groupText = text;
    refreshEventName();
    emit groupChanged(text);
}

std::optional<std::chrono::milliseconds> Motion::fadeIn() const
{
    const float seconds = m_entry ? m_entry->motion->GetFadeInSeconds() : -1.0f;
    if (seconds < 0.0f)
        return std::nullopt;
    return toMilliseconds(seconds);
}

std::optional<std::chrono::milliseconds> Motion::fadeOut() const
{
    const float seconds = m_entry ? m_entry->motion->GetFadeOutSeconds() : -1.0f;
    if (seconds < 0.0f)
        return std::nullopt;
    return toMilliseconds(seconds);
}

void Motion::setFadeIn(std::chrono::milliseconds fadeIn)
{
    const float seconds = static_cast<float>(fadeIn.count()) / 1000.0f;
    if (!m_entry || seconds == m_entry->motion->GetFadeInSeconds())
        return;
    m_entry->motion->SetFadeInSeconds(seconds);
    emit fadeInChanged(toMilliseconds(seconds));
}

void Motion::setFadeOut(std::chrono::milliseconds fadeOut)
{
    const float seconds = static_cast<float>(fadeOut.count()) / 1000.0f;
    if (!m_entry || seconds == m_entry->motion->GetFadeOutSeconds())
        return;
    m_entry->motion->SetFadeOutSeconds(seconds);
    emit fadeOutChanged(toMilliseconds(seconds));
}

float Motion::durationSeconds(bool withLastFrame) const
{
    if (!m_entry)
        return 0.0f;
    float seconds = m_entry->motion->GetCycleLength();
    if (withLastFrame && m_fps > 0.0f)
        seconds += 1.0f / m_fps;
    return seconds;
}

std::chrono::milliseconds Motion::durationWithLastFrame() const
{
    return toMilliseconds(durationSeconds(true));
}

bool Motion::isFinished() const
{
    return !m_entry || m_entry->manager->AllFinished();
}

bool Motion::start()
{
    return startWithPriority(3);
}

bool Motion::startWithPriority(int priority)
{
    if (!m_entry) {
        qDebug().noquote() << "Motion::startWithPriority: invalid motion (load failed?)" << m_path;
        return false;
    }
    const auto handle = m_entry->manager->EnqueueWithPriority(m_entry->motion.get(), false, priority);
    if (!isFinished()) {
        m_elapsed = 0.0f;
        setLoopCount(0);
        if (!m_playing) {
            m_playing = true;
            emit started();
        }
    }
    return handle != Sdk::InvalidMotionQueueEntryHandleValue;
}

bool Motion::stop()
{
    if (!m_entry)
        throw std::logic_error("Invalid MorvexMotionManager!");
    m_entry->manager->StopAll();
    if (isFinished())
        finish();
    return true;
}

void Motion::finish()
{
    setLoopCount(-1);
    if (m_playing) {
        m_playing = false;
        emit stopped();
    }
}

void Motion::setLoopCount(int count)
{
    if (count == m_loopCount)
        return;
    m_loopCount = count;
    emit loopCountChanged(count);
}

bool Motion::update(float elapsedSeconds)
{
    if (!m_entry)
        return false;
    const bool updated = m_entry->manager->Update(d->model, elapsedSeconds);
    if (isFinished()) {
        finish();
        return updated;
    }
    m_elapsed += elapsedSeconds;
    const float cycle = durationSeconds(true);
    if (cycle > 0.0f && std::isfinite(m_elapsed)) {
        const float passes = std::trunc(m_elapsed / cycle);
        // A cycle far shorter than the frame cannot overflow the count.
        setLoopCount(passes >= float(INT_MAX) ? INT_MAX : static_cast<int>(passes));
    }
    return updated;
}

void Motion::setOverridingPhysics(bool overriding)
{
    m_overridingPhysics = overriding;
    emit overridingPhysicsChanged(overriding);
}

} // namespace Vexalo::Orvena::Framework
