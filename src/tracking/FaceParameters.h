#pragma once
#include <array>
#include <memory>

#include <QMetaType>
#include <QObject>
#include <QString>

#include "tracking/SourceParameters.h"
#include "tracking/SourceRow.h"

namespace Vexalo::Orvena::Framework {

// The fifteen face values of one analysed frame. The enumerator names are the attribute names
// under which the values travel everywhere else.
class FaceParameters
{
    Q_GADGET
public:
    enum Type
    {
        FaceFound,
        Yaw,
        Pitch,
        Roll,
        PositionX,
        PositionY,
        PositionZ,
        BrowYLeft,
        BrowYRight,
        EyeOpenLeft,
        EyeOpenRight,
        EyeLookX,
        EyeLookY,
        MouthOpen,
        MouthSpread,
        None,
    };
    Q_ENUM(Type)

    static constexpr int Count = None;

    // Indexed access; an index outside 0..14 throws std::out_of_range.
    float& operator[](int type) { return values.at(static_cast<std::size_t>(checked(type))); }
    float operator[](int type) const { return values.at(static_cast<std::size_t>(checked(type))); }

    // The enumerator's key; None and anything larger throw std::out_of_range.
    static QString typeName(int type);

    // One value per type under its name, in type order; a NaN value is left out.
    static SourceParameters toSourceParameters(const FaceParameters& parameters);
    // The types' names in type order, made once.
    static const std::shared_ptr<const SourceLayout>& layout();
    // The same values as a row by that layout (a NaN value stays absent).
    static SourceRow toSourceRow(const FaceParameters& parameters);

    std::array<float, Count> values{};

private:
    static int checked(int type);
};

// Element-wise linear blend; the found flag is taken from `to`, never interpolated.
FaceParameters blendFaceParameters(const FaceParameters& from, const FaceParameters& to, float t);

} // namespace Vexalo::Orvena::Framework

Q_DECLARE_METATYPE(Vexalo::Orvena::Framework::FaceParameters)
