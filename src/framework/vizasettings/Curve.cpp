#include "framework/vizasettings/Curve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <QJsonArray>
#include <QJsonDocument>

namespace Vexalo::Orvena::Framework {

namespace {

using Type = Curve::InterpolationType;

float clampFloat(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

// Real roots of A t^3 + B t^2 + C t + D in single precision.
QList<float> solveCubic(float a, float b, float c, float d)
{
    QList<float> roots;
    if (a != 0.0f) {
        const float bn = b / a;
        const float p = c / a - bn * bn / 3.0f;
        const float q = 2.0f * bn * bn * bn / 27.0f - (c / a) * bn / 3.0f + d / a;
        const float delta = p * p * p / 27.0f + q * q / 4.0f;
        if (delta < 0.0f) {
            const float phi = std::atan2(std::sqrt(-delta), -q / 2.0f);
            const float r = 2.0f * std::sqrt(-p / 3.0f);
            roots << r * std::cos(phi / 3.0f) - bn / 3.0f;
            roots << r * std::cos((phi + 6.2831855f) / 3.0f) - bn / 3.0f;
            roots << r * std::cos((phi + 12.566371f) / 3.0f) - bn / 3.0f;
        } else {
            const float s = std::sqrt(delta);
            roots << std::cbrt(-q / 2.0f + s) + std::cbrt(-q / 2.0f - s) - bn / 3.0f;
        }
    } else if (b != 0.0f) {
        const float delta = c * c - 4.0f * b * d;
        if (delta >= 0.0f) {
            const float s = std::sqrt(delta);
            roots << (s - c) / (2.0f * b) << (-c - s) / (2.0f * b);
        }
    } else if (c != 0.0f) {
        roots << -d / c;
    }
    return roots;
}

QVector2D bezierAt(QVector2D p0, QVector2D p1, QVector2D p2, QVector2D p3, float t)
{
    const float u = 1.0f - t;
    const QVector2D l1 = u * p0 + t * p1;
    const QVector2D l2 = u * p1 + t * p2;
    const QVector2D l3 = u * p2 + t * p3;
    const QVector2D m1 = u * l1 + t * l2;
    const QVector2D m2 = u * l2 + t * l3;
    return u * m1 + t * m2;
}

void sortByX(QList<Curve::Keyframe>& keyframes)
{
    std::stable_sort(keyframes.begin(), keyframes.end(),
                     [](const Curve::Keyframe& a, const Curve::Keyframe& b) { return a.point.x() < b.point.x(); });
}

void checkIndex(const QList<Curve::Keyframe>& keyframes, int index)
{
    if (index < 0 || index >= keyframes.size())
        throw std::out_of_range("Curve point index out of range");
}

QJsonObject pointObject(QVector2D point)
{
    return {{"x", double(point.x())}, {"y", double(point.y())}};
}

bool isNumber(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).isDouble();
}

} // namespace

Curve::Curve()
{
    reset();
}

void Curve::reset()
{
    keyframes = {
        {QVector2D(0, 0), std::nullopt, QVector2D(0.3f, 0), Type::Linear},
        {QVector2D(1, 1), QVector2D(0.7f, 1), std::nullopt, Type::None},
    };
}

float Curve::evaluate(float x) const
{
    for (const Keyframe& keyframe : keyframes)
        if (keyframe.point.x() == x)
            return keyframe.point.y();

    // The last point at or left of x.
    const auto after = std::upper_bound(keyframes.cbegin(), keyframes.cend(), x,
                                        [](float value, const Keyframe& k) { return value < k.point.x(); });
    if (after == keyframes.cbegin())
        return x;
    const qsizetype i = (after - keyframes.cbegin()) - 1;
    const Keyframe& k = keyframes[i];
    if (i + 1 >= keyframes.size())
        return k.type == Type::None ? 0.0f : k.point.y();
    const Keyframe& n = keyframes[i + 1];
    const float width = n.point.x() - k.point.x();

    switch (k.type) {
    case Type::Linear: {
        if (!(width > 0.0f))
            return k.point.y();
        const float u = (x - k.point.x()) / width;
        return (1.0f - u) * k.point.y() + u * n.point.y();
    }
    case Type::Step:
        return k.point.y();
    case Type::InvertStep:
        return n.point.y();
    case Type::Bezier: {
        const QVector2D p0 = k.point;
        const QVector2D p3 = n.point;
        QVector2D p1(0, 0);
        QVector2D p2(0, 0);
        if (k.nextControl) {
            const float f = k.nextControl->x();
            p1 = QVector2D((1.0f - f) * k.point.x() + f * n.point.x(), k.nextControl->y());
        }
        if (n.previousControl) {
            const float f = n.previousControl->x();
            p2 = QVector2D((1.0f - f) * k.point.x() + f * n.point.x(), n.previousControl->y());
        }
        const float a = -p0.x() + 3 * p1.x() - 3 * p2.x() + p3.x();
        const float b = 3 * p0.x() - 6 * p1.x() + 3 * p2.x();
        const float c = 3 * p1.x() - 3 * p0.x();
        const float d = p0.x() - x;
        // Of several solutions the one nearest the middle of the segment; the earlier one on a tie.
        float t = -1.0f;
        for (const float root : solveCubic(a, b, c, d))
            if (std::abs(double(root) - 0.5) < std::abs(double(t) - 0.5))
                t = root;
        t = clampFloat(t, 0.0f, 1.0f);
        return clampFloat(bezierAt(p0, p1, p2, p3, t).y(), 0.0f, 1.0f);
    }
    default:
        return 0.0f;
    }
}

bool Curve::crossesDiscontinuity(float previous, float current, bool repeat) const
{
    if (keyframes.isEmpty())
        return false;
    const float lo = std::min(previous, current);
    const float hi = std::max(previous, current);
    bool wrapped = false;
    if (repeat && hi - lo > 0.5f) {
        if (keyframes.first().point.y() != keyframes.last().point.y())
            return true;
        wrapped = true;
    }
    for (qsizetype i = 0; i < keyframes.size(); ++i) {
        const Keyframe& k = keyframes[i];
        bool crossed;
        if (k.type == Type::Step && i + 1 < keyframes.size()) {
            const float edge = keyframes[i + 1].point.x();
            crossed = lo < edge && edge <= hi;
        } else if (k.type == Type::InvertStep) {
            const float edge = k.point.x();
            crossed = lo <= edge && edge < hi;
        } else {
            continue;
        }
        if (crossed != wrapped)
            return true;
    }
    return false;
}

bool Curve::addPoint(QVector2D point)
{
    for (const Keyframe& keyframe : keyframes)
        if (keyframe.point.x() == point.x())
            return false;
    // Written so that a NaN coordinate is refused as well.
    if (!(point.x() > 0.0f && point.x() < 1.0f && point.y() >= 0.0f && point.y() <= 1.0f))
        return false;
    keyframes.append({point, QVector2D(0.7f, point.y()), QVector2D(0.3f, point.y()), Type::Linear});
    sortByX(keyframes);
    return true;
}

void Curve::removePoint(int index)
{
    if (index == 0)
        throw std::logic_error("Failed to remove first point");
    if (index == keyframes.size() - 1)
        throw std::logic_error("Failed to remove last point");
    checkIndex(keyframes, index);
    keyframes.removeAt(index);
}

std::pair<QVector2D, int> Curve::movePoint(int index, QVector2D position)
{
    checkIndex(keyframes, index);
    const QVector2D old = keyframes[index].point;
    float x = std::isnan(position.x()) ? old.x() : clampFloat(position.x(), 0.0f, 1.0f);
    const float y = std::isnan(position.y()) ? old.y() : clampFloat(position.y(), 0.0f, 1.0f);
    for (qsizetype i = 0; i < keyframes.size(); ++i)
        if (i != index && keyframes[i].point.x() == x) {
            x = old.x();
            break;
        }
    const float dy = y - old.y();
    const QVector2D moved(x, y);
    keyframes[index].point = moved;
    sortByX(keyframes);

    int j = 0;
    while (j < keyframes.size() && keyframes[j].point != moved)
        ++j;
    if (j > 0 && keyframes[j].previousControl) {
        const QVector2D handle = *keyframes[j].previousControl;
        const float f = handle.x();
        setPreviousControl(j, QVector2D((1.0f - f) * keyframes[j - 1].point.x() + f * x, handle.y() + dy));
    }
    if (j + 1 < keyframes.size() && keyframes[j].nextControl) {
        const QVector2D handle = *keyframes[j].nextControl;
        const float g = handle.x();
        setNextControl(j, QVector2D((1.0f - g) * x + g * keyframes[j + 1].point.x(), handle.y() + dy));
    }
    return {moved, j};
}

bool Curve::setPreviousControl(int index, QVector2D position)
{
    checkIndex(keyframes, index);
    if (index == 0)
        return false;
    const float from = keyframes[index - 1].point.x();
    const float to = keyframes[index].point.x();
    const float x = clampFloat(position.x(), std::min(from, to), std::max(from, to));
    const float y = clampFloat(position.y(), -0.05f, 1.05f);
    if (keyframes[index].previousControl) {
        const float fraction = from == to ? 0.0f : (x - from) / (to - from);
        keyframes[index].previousControl = QVector2D(fraction, y);
    }
    return true;
}

bool Curve::setNextControl(int index, QVector2D position)
{
    checkIndex(keyframes, index);
    if (index == keyframes.size() - 1)
        return false;
    const float from = keyframes[index].point.x();
    const float to = keyframes[index + 1].point.x();
    const float x = clampFloat(position.x(), std::min(from, to), std::max(from, to));
    const float y = clampFloat(position.y(), -0.05f, 1.05f);
    if (keyframes[index].nextControl) {
        const float fraction = from == to ? 0.0f : (x - from) / (to - from);
        keyframes[index].nextControl = QVector2D(fraction, y);
    }
    return true;
}

QList<QVector2D> Curve::points() const
{
    QList<QVector2D> result;
    result.reserve(keyframes.size());
    for (const Keyframe& keyframe : keyframes)
        result << keyframe.point;
    return result;
}

bool Curve::isWellFormed() const
{
    if (keyframes.isEmpty())
        return false;
    for (qsizetype i = 0; i + 1 < keyframes.size(); ++i)
        if (keyframes[i].type == Type::None)
            return false;
    if (keyframes.last().type != Type::None)
        return false;
    return keyframes.first().point != keyframes.last().point;
}

QByteArray Curve::toJson() const
{
    QJsonArray array;
    for (const Keyframe& keyframe : keyframes) {
        QJsonObject object{{"point", pointObject(keyframe.point)}, {"type", int(keyframe.type)}};
        if (keyframe.previousControl)
            object.insert("previousControl", pointObject(*keyframe.previousControl));
        if (keyframe.nextControl)
            object.insert("nextControl", pointObject(*keyframe.nextControl));
        array.append(object);
    }
    return QJsonDocument(QJsonObject{{"keyframes", array}}).toJson(QJsonDocument::Compact);
}

std::optional<Curve> Curve::parseJson(const QJsonObject& object)
{
    const QJsonValue list = object.value("keyframes");
    if (!list.isArray())
        return std::nullopt;
    const QJsonArray array = list.toArray();
    if (array.size() < 2 || array.size() > maxKeyframes)
        return std::nullopt;

    float previousX = -1.0f;
    for (const QJsonValue& element : array) {
        const QJsonObject keyframe = element.toObject();
        if (!keyframe.contains("type") || !keyframe.value("point").isObject())
            return std::nullopt;
        const QJsonObject point = keyframe.value("point").toObject();
        if (!isNumber(point, "x") || !isNumber(point, "y"))
            return std::nullopt;
        const float x = float(point.value("x").toDouble());
        const float y = float(point.value("y").toDouble());
        if (!(x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f) || !(x > previousX))
            return std::nullopt;
        previousX = x;
    }
    const auto xOf = [](const QJsonValue& element) {
        return float(element.toObject().value("point").toObject().value("x").toDouble());
    };
    if (xOf(array.first()) != 0.0f || xOf(array.last()) != 1.0f)
        return std::nullopt;

    Curve curve;
    curve.keyframes.clear();
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonObject element = array[i].toObject();
        const QJsonObject point = element.value("point").toObject();
        const double px = point.value("x").toDouble();
        const double py = point.value("y").toDouble();
        Keyframe keyframe;
        keyframe.point = QVector2D(float(px), float(py));
        keyframe.type = Type(element.value("type").toInt(0));
        // Every segment gets both control points, whatever the text holds.
        const auto control = [&](const char* key, double missingX) {
            const QJsonObject handle = element.value(QLatin1String(key)).toObject();
            const float x = isNumber(handle, "x") ? clampFloat(float(handle.value("x").toDouble()), 0.0f, 1.0f)
                                                  : float(missingX);
            const float y = isNumber(handle, "y") ? clampFloat(float(handle.value("y").toDouble()), -0.05f, 1.05f)
                                                  : float(py);
            return QVector2D(x, y);
        };
        if (i > 0)
            keyframe.previousControl = control("previousControl", px - 0.3);
        if (i + 1 < array.size())
            keyframe.nextControl = control("nextControl", px + 0.3);
        curve.keyframes.append(keyframe);
    }
    return curve;
}

void Curve::fromJson(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    std::optional<Curve> parsed;
    if (document.isObject())
        parsed = parseJson(document.object());
    if (!parsed)
        throw std::runtime_error("Failed to deserialize!!");
    keyframes = std::move(parsed->keyframes);
}

} // namespace Vexalo::Orvena::Framework
