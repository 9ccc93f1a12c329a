#include "framework/model/Offscreen.h"

#include <QMetaEnum>

#include "framework/model/ModelData.h"
#include "framework/model/OverrideColor.h"
#include "framework/model/Part.h"

namespace Vexalo::Orvena::Framework {

namespace {

QColor colorOf(const Sdk::MorvexModel::MorvexTextureColor& c)
{
    return QColor::fromRgbF(c.R, c.G, c.B, c.A);
}

} // namespace

Offscreen::Offscreen(qint64 index, ModelData* data, QObject* parentModel)
    : QObject(parentModel), d(data), m_index(index)
{
    setObjectName(id());
}

Offscreen::~Offscreen() = default;

QString Offscreen::id() const
{
    return QStringLiteral("offscreen_part_%1").arg(ownerIndex());
}

int Offscreen::ownerIndex() const
{
    return d->coreData->offscreenOwnerIndices[m_index];
}

Part* Offscreen::ownerPart() const
{
    if (!parent())
        return nullptr;
    return partAt(*d, ownerIndex());
}

int Offscreen::renderOrder() const
{
    return d->coreData->offscreenRenderOrders[m_index];
}

float Offscreen::opacity() const
{
    return d->coreData->offscreenOpacities[m_index];
}

int Offscreen::maskCount() const
{
    return d->coreData->offscreenMaskCounts[m_index];
}

QList<Drawable*> Offscreen::masks() const
{
    QList<Drawable*> result;
    if (!parent())
        return result;
    const int count = maskCount();
    for (int i = 0; i < count; ++i) {
        if (Drawable* drawable = drawableAt(*d, d->coreData->offscreenMasks[m_index][i]))
            result.append(drawable);
    }
    return result;
}

bool Offscreen::isCulling() const
{
    return (d->coreData->offscreenConstantFlags[m_index] & 0x04) == 0;
}

bool Offscreen::isInvertedMask() const
{
    return (d->coreData->offscreenConstantFlags[m_index] & 0x08) != 0;
}

Drawable::ColorBlendType Offscreen::colorBlendType() const
{
    if (!d->coreData->offscreenBlendModes)
        return Drawable::ColorBlendType::Normal;
    return colorBlendTypeOf(d->coreData->offscreenBlendModes[m_index]);
}

Drawable::AlphaBlendType Offscreen::alphaBlendType() const
{
    if (!d->coreData->offscreenBlendModes)
        return Drawable::AlphaBlendType::Over;
    return alphaBlendTypeOf(d->coreData->offscreenBlendModes[m_index]);
}

QString Offscreen::colorBlendTypeString() const
{
    return QString::fromLatin1(
        QMetaEnum::fromType<Drawable::ColorBlendType>().valueToKey(static_cast<int>(colorBlendType())));
}

QString Offscreen::alphaBlendTypeString() const
{
    return QString::fromLatin1(
        QMetaEnum::fromType<Drawable::AlphaBlendType>().valueToKey(static_cast<int>(alphaBlendType())));
}

bool Offscreen::setMultiplyColor(const QColor& color)
{
    auto& colors = d->model->GetColorOverrides();
    if (!color.isValid()) {
        colors.SetOffscreenMultiplyColorEnabled(index(), false);
        return true;
    }
    const auto stored = overrideColorOf(color);
    if (!stored)
        return false;
    colors.SetOffscreenMultiplyColorEnabled(index(), true);
    colors.SetOffscreenMultiplyColor(index(), *stored);
    return true;
}

bool Offscreen::setScreenColor(const QColor& color)
{
    auto& colors = d->model->GetColorOverrides();
    if (!color.isValid()) {
        colors.SetOffscreenScreenColorEnabled(index(), false);
        return true;
    }
    const auto stored = overrideColorOf(color);
    if (!stored)
        return false;
    colors.SetOffscreenScreenColorEnabled(index(), true);
    colors.SetOffscreenScreenColor(index(), *stored);
    return true;
}

void Offscreen::resetMultiplyColor()
{
    d->model->GetColorOverrides().SetOffscreenMultiplyColorEnabled(index(), false);
}

void Offscreen::resetScreenColor()
{
    d->model->GetColorOverrides().SetOffscreenScreenColorEnabled(index(), false);
}

std::optional<QColor> Offscreen::multiplyColor() const
{
    const auto& colors = d->model->GetColorOverrides();
    if (!colors.GetOffscreenMultiplyColorEnabled(index()))
        return std::nullopt;
    return colorOf(colors.GetOffscreenMultiplyColor(index()));
}

std::optional<QColor> Offscreen::screenColor() const
{
    const auto& colors = d->model->GetColorOverrides();
    if (!colors.GetOffscreenScreenColorEnabled(index()))
        return std::nullopt;
    return colorOf(colors.GetOffscreenScreenColor(index()));
}

} // namespace Vexalo::Orvena::Framework
