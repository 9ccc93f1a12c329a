#include "sdk/framework/Math/MorvexMatrix44.h"

#include <cmath>
#include <cstring>

namespace Vexalo::Morvex::Framework {

MorvexMatrix44::MorvexMatrix44()
{
    LoadIdentity();
}

MorvexMatrix44::MorvexMatrix44(const MorvexMatrix44& other)
{
    std::memcpy(_tr, other._tr, sizeof _tr);
}

MorvexMatrix44& MorvexMatrix44::operator=(const MorvexMatrix44& other)
{
    std::memcpy(_tr, other._tr, sizeof _tr);
    return *this;
}

void MorvexMatrix44::LoadIdentity()
{
    std::memset(_tr, 0, sizeof _tr);
    _tr[0] = _tr[5] = _tr[10] = _tr[15] = 1.0f;
}

void MorvexMatrix44::SetMatrix(const float elements[16])
{
    std::memmove(_tr, elements, sizeof _tr);
}

void MorvexMatrix44::SetScale(float x, float y)
{
    _tr[0] = x;
    _tr[5] = y;
}

void MorvexMatrix44::SetTranslation(float x, float y)
{
    _tr[12] = x;
    _tr[13] = y;
}

void MorvexMatrix44::MultiplyArrays(const float* a, const float* b, float* dst)
{
    float product[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            product[4 * i + j] =
                a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j] + a[4 * i + 3] * b[12 + j];
        }
    }
    std::memcpy(dst, product, sizeof product);
}

void MorvexMatrix44::PreMultiply(const MorvexMatrix44& m)
{
    MultiplyArrays(m._tr, _tr, _tr);
}

void MorvexMatrix44::ApplyScale(float x, float y)
{
    const float scale[16] = {x, 0, 0, 0, 0, y, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    MultiplyArrays(scale, _tr, _tr);
}

void MorvexMatrix44::ApplyTranslation(float x, float y)
{
    const float translation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
    MultiplyArrays(translation, _tr, _tr);
}

MorvexMatrix44 MorvexMatrix44::ComputeInverse() const
{
    const float* e = _tr;
    const float t = e[10] * e[5] - e[9] * e[6];
    const float u = e[10] * e[1] - e[9] * e[2];
    const float v = e[6] * e[1] - e[5] * e[2];
    const float det = t * e[0] - u * e[4] + v * e[8];

    MorvexMatrix44 inverse;
    if (std::fabs(det) < 1e-5f)
        return inverse;

    const float k = 1.0f / det;
    float* r = inverse._tr;
    r[0] = t * k;
    r[1] = -u * k;
    r[2] = v * k;
    r[4] = -(e[10] * e[4] - e[8] * e[6]) * k;
    r[5] = (e[10] * e[0] - e[8] * e[2]) * k;
    r[6] = -(e[6] * e[0] - e[4] * e[2]) * k;
    r[8] = (e[9] * e[4] - e[8] * e[5]) * k;
    r[9] = -(e[9] * e[0] - e[8] * e[1]) * k;
    r[10] = (e[5] * e[0] - e[4] * e[1]) * k;
    r[12] = -(r[4] * e[13] + r[0] * e[12] + r[8] * e[14]);
    r[13] = -(r[5] * e[13] + r[1] * e[12] + r[9] * e[14]);
    r[14] = -(r[6] * e[13] + r[2] * e[12] + r[10] * e[14]);
    r[3] = r[7] = r[11] = 0.0f;
    r[15] = 1.0f;
    return inverse;
}

} // namespace Vexalo::Morvex::Framework
