#include "framework/model/Expression.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <QFileInfo>
#include <QtDebug>

#include "framework/model/ModelData.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Orvena::Framework {

namespace {

using ExpressionParameter = Sdk::MorvexExpressionMotion::ExpressionParameter;

std::chrono::milliseconds toMilliseconds(float seconds)
{
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0f));
}

bool sameId(const Sdk::MorvexId* id, const std::string& text)
{
    return id && id->Text().Length() == static_cast<int>(text.size()) &&
           std::memcmp(id->GetChars(), text.data(), text.size()) == 0;
}

} // namespace

Expression::Expression(const QString& path, ModelData* data, int originIndex, const QString& name, QObject* parentModel)
    : QObject(parentModel), d(data), m_originIndex(originIndex), m_path(path), m_name(name)
{
}

Expression::~Expression() = default;

void Expression::load(const QByteArray& bytes, const QString& key)
{
    const std::string textKey = key.toStdString();
    auto found = d->expressions.find(textKey);
    if (found == d->expressions.end()) {
        const int size = bytes.size() > INT_MAX ? 0 : static_cast<int>(bytes.size());
        std::unique_ptr<Sdk::Ex::MorvexExpressionMotionEx, SdkMotionDelete> motion(
            Sdk::Ex::MorvexExpressionMotionEx::Create(bytes.constData(), size));
        if (!motion)
            return;
        found = d->expressions.emplace(textKey, std::move(motion)).first;
    }
    m_motion = found->second.get();
}

QString Expression::fileName() const
{
    return QFileInfo(m_path).fileName();
}

QString Expression::displayName() const
{
    if (m_originIndex >= 0 && static_cast<std::size_t>(m_originIndex) < d->files.expressions.size()) {
        const ExpressionFileEntry& entry = d->files.expressions[static_cast<std::size_t>(m_originIndex)];
        if (entry.name)
            return QString::fromStdString(*entry.name);
    }
    return {};
}

int Expression::index() const
{
    if (!parent())
        return -1;
    return static_cast<int>(parent()->findChildren<Expression*>().indexOf(const_cast<Expression*>(this)));
}

void Expression::setExclusiveGroup(bool exclusive)
{
    if (exclusive == m_exclusiveGroup)
        return;
    m_exclusiveGroup = exclusive;
    emit exclusiveGroupChanged(exclusive);
}

float Expression::fadeInSeconds() const
{
    return m_motion ? m_motion->GetFadeInSeconds() : -1.0f;
}

float Expression::fadeOutSeconds() const
{
    return m_motion ? m_motion->GetFadeOutSeconds() : -1.0f;
}

std::chrono::milliseconds Expression::fadeIn() const
{
    return toMilliseconds(fadeInSeconds());
}

std::chrono::milliseconds Expression::fadeOut() const
{
    return toMilliseconds(fadeOutSeconds());
}

void Expression::setFadeIn(std::chrono::milliseconds fadeIn)
{
    if (!m_motion)
        return;
    const float seconds = static_cast<float>(fadeIn.count()) / 1000.0f;
    if (seconds == m_motion->GetFadeInSeconds())
        return;
    m_motion->SetFadeInSeconds(seconds);
    emit fadeInChanged(toMilliseconds(seconds));
}

void Expression::setFadeOut(std::chrono::milliseconds fadeOut)
{
    if (!m_motion)
        return;
    const float seconds = static_cast<float>(fadeOut.count()) / 1000.0f;
    if (seconds == m_motion->GetFadeOutSeconds())
        return;
    m_motion->SetFadeOutSeconds(seconds);
    emit fadeOutChanged(toMilliseconds(seconds));
}

bool Expression::start()
{
    if (!m_motion || m_playing)
        return false;
    if (m_motion->queue.EnqueueWithPriority(m_motion, false, 3) == Sdk::InvalidMotionQueueEntryHandleValue)
        return false;
    m_playing = true;
    emit playingChanged(true);
    return true;
}

bool Expression::stop()
{
    if (!m_motion || !m_playing)
        return false;
    if (m_motion->queue.EnqueueWithPriority(d->emptyExpression.get(), false, 3) ==
        Sdk::InvalidMotionQueueEntryHandleValue)
        return false;
    m_playing = false;
    emit playingChanged(false);
    return true;
}

int Expression::parameterCount() const
{
    return m_motion ? m_motion->parameterList().Count() : 0;
}

QString Expression::parameterId(int index) const
{
    if (index < 0 || index >= parameterCount())
        return {};
    const Sdk::MorvexId* id = m_motion->parameterList()[index].parameterId;
    return id ? QString::fromUtf8(id->GetChars()) : QString();
}

int Expression::entryIndex(const QString& id) const
{
    if (!m_motion)
        return -1;
    const std::string text = id.toStdString();
    const auto& list = m_motion->parameterList();
    for (int i = 0; i < list.Count(); ++i)
        if (sameId(list[i].parameterId, text))
            return i;
    return -1;
}

bool Expression::hasParameter(const QString& id) const
{
    return m_motion && m_motion->hasParameter(id.toStdString());
}

float Expression::parameterValue(const QString& id) const
{
    const int i = entryIndex(id);
    return i < 0 ? 0.0f : m_motion->parameterList()[i].value;
}

Expression::BlendType Expression::parameterBlend(const QString& id) const
{
    const int i = entryIndex(id);
    return i < 0 ? Add : blendTypeFromInt(m_motion->parameterList()[i].blend);
}

void Expression::addParameter(const QString& id, float value, int blend)
{
    const BlendType type = blendTypeFromInt(blend);
    if (!m_motion || entryIndex(id) >= 0)
        throw std::runtime_error("Failed to add expression parameter!!");
    Sdk::MorvexIdRegistry* ids = Sdk::MorvexFramework::GetIdRegistry();
    const Sdk::MorvexId* interned = ids ? ids->Intern(id.toStdString().c_str()) : nullptr;
    if (!interned)
        throw std::runtime_error("Failed to add expression parameter!!");
    ExpressionParameter entry;
    entry.parameterId = interned;
    entry.blend = static_cast<Sdk::MorvexExpressionMotion::ExpressionBlend>(type);
    entry.value = value;
    m_motion->parameterList().Append(entry);
}

void Expression::removeParameter(const QString& id)
{
    const int i = entryIndex(id);
    if (i < 0)
        throw std::runtime_error("Failed to remove expression parameter!!");
    auto& list = m_motion->parameterList();
    for (int k = i; k + 1 < list.Count(); ++k)
        list[k] = list[k + 1];
    list.ResizeTo(list.Count() - 1);
}

void Expression::setParameterValue(const QString& id, float value)
{
    const int i = entryIndex(id);
    if (i >= 0)
        m_motion->parameterList()[i].value = value;
}

void Expression::setParameterBlend(const QString& id, int blend)
{
    const int i = entryIndex(id);
    if (i >= 0)
        m_motion->parameterList()[i].blend = static_cast<Sdk::MorvexExpressionMotion::ExpressionBlend>(blendTypeFromInt(blend));
}

Expression::BlendType Expression::blendTypeFromInt(int blend)
{
    if (blend >= Add && blend <= Overwrite)
        return static_cast<BlendType>(blend);
    qWarning("Unknown expression blend type!!");
    return Add;
}

} // namespace Vexalo::Orvena::Framework
