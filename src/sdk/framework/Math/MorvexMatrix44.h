#pragma once

namespace Vexalo::Morvex::Framework {

// 4x4 transform carried from the model to the renderer. A point (x, y) maps to
// (e0 * x + e12, e5 * y + e13); elements 12 to 14 are the translation.
class MorvexMatrix44
{
public:
    MorvexMatrix44();
    MorvexMatrix44(const MorvexMatrix44& other);
    MorvexMatrix44& operator=(const MorvexMatrix44& other);
    virtual ~MorvexMatrix44() {}

    void LoadIdentity();
    void SetMatrix(const float elements[16]);
    float* GetElements() { return _tr; }
    const float* GetElements() const { return _tr; }

    float XScale() const { return _tr[0]; }
    float YScale() const { return _tr[5]; }
    float XTranslation() const { return _tr[12]; }
    float YTranslation() const { return _tr[13]; }
    void SetScale(float x, float y);
    void SetTranslation(float x, float y);
    void SetTranslationX(float x) { _tr[12] = x; }
    void SetTranslationY(float y) { _tr[13] = y; }

    float MapX(float value) const { return _tr[0] * value + _tr[12]; }
    float MapY(float value) const { return _tr[5] * value + _tr[13]; }
    float UnmapX(float value) const { return (value - _tr[12]) / _tr[0]; }
    float UnmapY(float value) const { return (value - _tr[13]) / _tr[5]; }

    // dst = a x b; dst may be a or b.
    static void MultiplyArrays(const float* a, const float* b, float* dst);
    void PreMultiply(const MorvexMatrix44& m);
    void ApplyScale(float x, float y);
    void ApplyTranslation(float x, float y);
    // For an affine matrix; a singular one gives the identity.
    MorvexMatrix44 ComputeInverse() const;

private:
    float _tr[16];
};

} // namespace Vexalo::Morvex::Framework
