#include "framework/model/Part.h"

#include "framework/model/ModelData.h"
#include "framework/model/OverrideColor.h"

namespace Vexalo::Orvena::Framework {

namespace {

QColor colorOf(const Sdk::MorvexModel::MorvexTextureColor& c)
{
    return QColor::fromRgbF(c.R, c.G, c.B, c.A);
}

} // namespace

Part::Part(qint64 index, ModelData* data, QObject* parentModel) : QObject(parentModel), m_index(index), d(data)
{
    setObjectName(id());
}

Part::~Part() = default;

QString Part::id() const
{
    return QString::fromUtf8(d->coreData->partIds[m_index]);
}

QString Part::name() const
{
    if (!d->displayInfo)
        return {};
    const auto found = d->displayInfo->partByName.find(d->coreData->partIds[m_index]);
    if (found == d->displayInfo->partByName.end())
        return {};
    return QString::fromUtf8(d->displayInfo->parts[found->second].name.c_str());
}

QString Part::displayName() const
{
    const QString text = name();
    return text.isEmpty() ? id() : text;
}

float Part::opacity() const
{
    return d->coreData->partOpacities[m_index];
}

void Part::setCoreOpacity(float value)
{
    float& current = d->coreData->partOpacities[m_index];
    if (!(current == value))
        current = value;
}

void Part::setOpacity(float value)
{
    m_opacityOverridden = true;
    float clamped = value > 1.0f ? 1.0f : value;
    if (!(clamped > 0.0f))
        clamped = 0.0f;
    if (clamped != m_opacityOverride)
        m_opacityOverride = clamped;
}

int Part::parentPartIndex() const
{
    return d->coreData->partParentPartIndices[m_index];
}

Part* Part::parentPart() const
{
    if (!parent())
        return nullptr;
    return partAt(*d, parentPartIndex());
}

QList<Part*> Part::childParts() const
{
    QList<Part*> children;
    if (!parent())
        return children;
    const QString own = id();
    for (Part* part : parent()->findChildren<Part*>()) {
        const Part* itsParent = part->parentPart();
        if (itsParent && itsParent->id() == own)
            children.append(part);
    }
    return children;
}

bool Part::setMultiplyColor(const QColor& color)
{
    // Refused before anything changes, so a part's subtree never holds half of a change.
    const auto stored = color.isValid() ? overrideColorOf(color) : std::nullopt;
    if (color.isValid() && !stored)
        return false;
    auto& colors = d->model->GetColorOverrides();
    colors.SetPartMultiplyColorEnabled(index(), stored.has_value());
    if (stored)
        colors.SetPartMultiplyColor(index(), *stored);
    for (Part* child : childParts())
        child->setMultiplyColor(color);
    return true;
}

bool Part::setScreenColor(const QColor& color)
{
    const auto stored = color.isValid() ? overrideColorOf(color) : std::nullopt;
    if (color.isValid() && !stored)
        return false;
    auto& colors = d->model->GetColorOverrides();
    colors.SetPartScreenColorEnabled(index(), stored.has_value());
    if (stored)
        colors.SetPartScreenColor(index(), *stored);
    for (Part* child : childParts())
        child->setScreenColor(color);
    return true;
}

std::optional<QColor> Part::multiplyColor() const
{
    const auto& colors = d->model->GetColorOverrides();
    if (!colors.GetPartMultiplyColorEnabled(index()))
        return std::nullopt;
    return colorOf(colors.GetPartMultiplyColor(index()));
}

std::optional<QColor> Part::screenColor() const
{
    const auto& colors = d->model->GetColorOverrides();
    if (!colors.GetPartScreenColorEnabled(index()))
        return std::nullopt;
    return colorOf(colors.GetPartScreenColor(index()));
}

} // namespace Vexalo::Orvena::Framework
