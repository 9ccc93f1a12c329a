#include "mocopi-sender/MocopiPacketWriter.h"

#include <cmath>
#include <cstring>

namespace MocopiWriter {

namespace {
template<typename T>
Bytes little(T value)
{
    Bytes out(sizeof(T), '\0');
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    // Stored least significant byte first on any host.
    constexpr std::uint16_t probe = 1;
    const bool hostLittle = *reinterpret_cast<const unsigned char*>(&probe) == 1;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[i] = char(raw[hostLittle ? i : sizeof(T) - 1 - i]);
    return out;
}
} // namespace

Bytes u8(std::uint8_t value) { return little(value); }
Bytes i16(std::int16_t value) { return little(value); }
Bytes u16(std::uint16_t value) { return little(value); }
Bytes i32(std::int32_t value) { return little(value); }
Bytes u32(std::uint32_t value) { return little(value); }
Bytes f32(float value) { return little(value); }
Bytes f64(double value) { return little(value); }

Bytes transform(const Pose& pose)
{
    Bytes out;
    for (float v : pose.rotation)
        out += f32(v);
    for (float v : pose.translation)
        out += f32(v);
    return out;
}

Bytes box(std::string_view tag, const Bytes& content, std::optional<std::uint32_t> length)
{
    Bytes out = u32(length.value_or(std::uint32_t(content.size())));
    Bytes name(tag.substr(0, 4));
    name.resize(4, ' ');
    return out + name + content;
}

Bytes concat(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out += part;
    return out;
}

Bytes head(std::string_view format, int version)
{
    return box("head", box("ftyp", Bytes(format)) + box("vrsn", u8(std::uint8_t(version))));
}

Bytes sender()
{
    return box("sndf", box("ipad", Bytes("\x7f\x00\x00\x01\x00\x00\x00\x00", 8)) + box("rcvp", u16(12351)));
}

Bytes boneData(const SkeletonBone& bone)
{
    return box("bndt", box("bnid", i16(std::int16_t(bone.id))) + box("pbid", i16(std::int16_t(bone.parent)))
                           + box("tran", transform(bone.rest)));
}

Bytes boneTransform(int id, const Pose& pose)
{
    return box("btdt", box("bnid", i16(std::int16_t(id))) + box("tran", transform(pose)));
}

Bytes skeletonBody(const std::vector<SkeletonBone>& bones)
{
    Bytes list;
    for (const SkeletonBone& bone : bones)
        list += boneData(bone);
    return box("skdf", box("bons", list));
}

Bytes frameBody(const std::vector<std::pair<int, Pose>>& bones, const FrameFields& fields)
{
    Bytes content;
    if (fields.number)
        content += box("fnum", i32(*fields.number));
    if (fields.time)
        content += box("time", f32(*fields.time));
    if (fields.senderTime)
        content += box("uttm", f64(*fields.senderTime));
    Bytes list;
    for (const auto& [id, pose] : bones)
        list += boneTransform(id, pose);
    content += box("btrs", list);
    if (fields.timecode)
        content += box("tmcd", u32(0));
    return box("fram", content);
}

Bytes packet(const Bytes& body)
{
    return head() + sender() + body;
}

Bytes skeletonPacket(const std::vector<SkeletonBone>& bones)
{
    return packet(skeletonBody(bones));
}

Bytes framePacket(const std::vector<Pose>& poses, const FrameFields& fields)
{
    std::vector<std::pair<int, Pose>> bones;
    for (std::size_t i = 0; i < poses.size(); ++i)
        bones.emplace_back(int(i), poses[i]);
    return packet(frameBody(bones, fields));
}

std::vector<SkeletonBone> standardSkeleton()
{
    struct Row
    {
        int parent;
        float x, y, z;
    };
    // Offsets from the parent, in metres.
    const Row rows[27] = {
        {-1, 0.0f, 0.9f, 0.0f},    // 0 hips
        {0, 0.0f, 0.05f, 0.0f},    // 1-7 spine up to the chest
        {1, 0.0f, 0.05f, 0.0f},   {2, 0.0f, 0.05f, 0.0f},   {3, 0.0f, 0.05f, 0.0f},
        {4, 0.0f, 0.05f, 0.0f},   {5, 0.0f, 0.05f, 0.0f},   {6, 0.0f, 0.05f, 0.0f},
        {7, 0.0f, 0.1f, 0.0f},     // 8 neck
        {8, 0.0f, 0.05f, 0.0f},    // 9
        {9, 0.0f, 0.1f, 0.0f},     // 10 head
        {7, 0.05f, 0.05f, 0.0f},   // 11 right shoulder
        {11, 0.12f, 0.0f, 0.0f},   // 12 right upper arm
        {12, 0.0f, -0.28f, 0.0f},  // 13 right lower arm
        {13, 0.0f, -0.25f, 0.0f},  // 14 right hand
        {7, -0.05f, 0.05f, 0.0f},  // 15 left shoulder
        {15, -0.12f, 0.0f, 0.0f},  // 16 left upper arm
        {16, 0.0f, -0.28f, 0.0f},  // 17 left lower arm
        {17, 0.0f, -0.25f, 0.0f},  // 18 left hand
        {0, 0.09f, -0.05f, 0.0f},  // 19 right upper leg
        {19, 0.0f, -0.4f, 0.0f},   // 20 right lower leg
        {20, 0.0f, -0.4f, 0.0f},   // 21 right foot
        {21, 0.0f, -0.05f, 0.12f}, // 22 right toes
        {0, -0.09f, -0.05f, 0.0f}, // 23 left upper leg
        {23, 0.0f, -0.4f, 0.0f},   // 24 left lower leg
        {24, 0.0f, -0.4f, 0.0f},   // 25 left foot
        {25, 0.0f, -0.05f, 0.12f}, // 26 left toes
    };
    std::vector<SkeletonBone> bones;
    for (int id = 0; id < 27; ++id) {
        const Row& row = rows[id];
        SkeletonBone bone;
        bone.id = id;
        bone.parent = row.parent;
        bone.rest.translation = {row.x, row.y, row.z};
        bones.push_back(bone);
    }
    return bones;
}

std::vector<Pose> restPoses(const std::vector<SkeletonBone>& skeleton)
{
    std::vector<Pose> poses(skeleton.size());
    for (const SkeletonBone& bone : skeleton) {
        if (bone.id >= 0 && std::size_t(bone.id) < poses.size())
            poses[std::size_t(bone.id)] = bone.rest;
    }
    return poses;
}

std::array<float, 4> rotation(float degrees, float x, float y, float z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    const float half = degrees * 3.14159265358979f / 360.0f;
    const float s = length > 0.0f ? std::sin(half) / length : 0.0f;
    return {x * s, y * s, z * s, std::cos(half)};
}

} // namespace MocopiWriter
