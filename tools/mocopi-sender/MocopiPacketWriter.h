#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Writes mocopi packets for tests and the test sender: boxes, fields, whole skeleton
// definitions and frames, and the pieces to build broken ones.
namespace MocopiWriter {

using Bytes = std::string;

// A bone's local transform: rotation quaternion (x, y, z, w) and translation.
struct Pose
{
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 3> translation{0.0f, 0.0f, 0.0f};
};

struct SkeletonBone
{
    int id = 0;
    int parent = -1;
    Pose rest;
};

// The field encodings, little-endian.
Bytes u8(std::uint8_t value);
Bytes i16(std::int16_t value);
Bytes u16(std::uint16_t value);
Bytes i32(std::int32_t value);
Bytes u32(std::uint32_t value);
Bytes f32(float value);
Bytes f64(double value);
// The 28 bytes of a "tran" field.
Bytes transform(const Pose& pose);

// A box: its length, its four-byte tag and its content. The length can be given to break it.
Bytes box(std::string_view tag, const Bytes& content, std::optional<std::uint32_t> length = std::nullopt);
Bytes concat(const std::vector<Bytes>& parts);

Bytes head(std::string_view format = "sony motion format", int version = 1);
Bytes sender();
Bytes boneData(const SkeletonBone& bone);
Bytes boneTransform(int id, const Pose& pose);
Bytes skeletonBody(const std::vector<SkeletonBone>& bones);

struct FrameFields
{
    std::optional<std::int32_t> number;
    std::optional<float> time;
    std::optional<double> senderTime;
    bool timecode = true;
};
Bytes frameBody(const std::vector<std::pair<int, Pose>>& bones, const FrameFields& fields = {});

// Whole packets: head, sender, then the given third box.
Bytes packet(const Bytes& body);
Bytes skeletonPacket(const std::vector<SkeletonBone>& bones);
Bytes framePacket(const std::vector<Pose>& poses, const FrameFields& fields = {});

// A 27-bone humanoid standing upright, facing +z with its left side toward -x, in metres:
// hips (0), spine (1-7, the chest 7), neck (8, 9), head (10), right shoulder, upper arm, lower
// arm and hand (11-14), the same on the left (15-18), right upper leg, lower leg, foot and toes
// (19-22), the same on the left (23-26). The arms hang down.
std::vector<SkeletonBone> standardSkeleton();
// The rest poses of a skeleton, in bone id order.
std::vector<Pose> restPoses(const std::vector<SkeletonBone>& skeleton);

// A unit quaternion turning `degrees` about the axis (x, y, z).
std::array<float, 4> rotation(float degrees, float x, float y, float z);

} // namespace MocopiWriter
