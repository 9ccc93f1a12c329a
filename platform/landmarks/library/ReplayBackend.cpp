// Landmarks recorded in a file, one frame per line, repeated: parts separated by ";", each a
// label ("face", "right" or "left") followed by x y z triples. A line without the part a
// library looks for is a frame without that face or hand.
#include <vector>

#include "landmarks/library/Backend.h"

namespace platform::landmarks::library {
namespace {

constexpr std::size_t kMaxReplayBytes = 64u << 20;
constexpr std::size_t kMaxReplayFrames = 100000;

struct Part {
    std::vector<mp_landmark> points;
    bool present = false;
};

struct ReplayFrame {
    Part face, right, left;
};

std::expected<std::vector<ReplayFrame>, std::string> readReplay(const Configuration& configuration)
{
    auto path = configuration.fileInFolder(configuration.value("file"));
    if (!path)
        return std::unexpected("the replay file: " + path.error());
    auto text = readFile(*path, kMaxReplayBytes);
    if (!text)
        return std::unexpected(text.error());
    std::vector<ReplayFrame> frames;
    std::vector<float> numbers;
    std::size_t start = 0;
    while (start < text->size()) {
        auto end = text->find('\n', start);
        if (end == std::string::npos)
            end = text->size();
        const std::string line = text->substr(start, end - start);
        start = end + 1;
        if (frames.size() >= kMaxReplayFrames)
            return std::unexpected(*path + " holds more than " + std::to_string(kMaxReplayFrames) + " frames");
        ReplayFrame& frame = frames.emplace_back();
        std::size_t from = 0;
        while (from < line.size()) {
            auto to = line.find(';', from);
            if (to == std::string::npos)
                to = line.size();
            std::string part = line.substr(from, to - from);
            from = to + 1;
            const auto first = part.find_first_not_of(" \t\r");
            if (first == std::string::npos)
                continue;
            part = part.substr(first);
            const auto space = part.find_first_of(" \t");
            const std::string label = part.substr(0, space);
            Part* target = label == "face" ? &frame.face : label == "right" ? &frame.right : label == "left" ? &frame.left
                                                                                                           : nullptr;
            const std::size_t limit = 3 * std::size_t(label == "face" ? MP_FACE_LANDMARKS : MP_HAND_LANDMARKS);
            const std::string where = *path + " line " + std::to_string(frames.size());
            if (!target)
                return std::unexpected(where + ": unknown part \"" + label + "\"");
            if (!parseFloats(space == std::string::npos ? std::string() : part.substr(space), numbers, limit) ||
                numbers.size() % 3 != 0)
                return std::unexpected(where + ": a part holds at most " + std::to_string(limit / 3) +
                                       " finite x y z triples");
            target->present = true;
            target->points.clear();
            for (std::size_t i = 0; i + 2 < numbers.size(); i += 3)
                target->points.push_back({numbers[i], numbers[i + 1], numbers[i + 2]});
        }
    }
    if (frames.empty())
        return std::unexpected(*path + " holds no frame");
    return frames;
}

template <typename Points> std::uint64_t copyPart(const Part& part, Points& out)
{
    if (!part.present)
        return 0;
    std::copy(part.points.begin(), part.points.end(), out.begin());
    return part.points.size();
}

class ReplayFace final : public FaceBackend {
public:
    explicit ReplayFace(std::vector<ReplayFrame> frames) : m_frames(std::move(frames)) {}
    bool process(const std::uint8_t*, int, int, FaceResult& result, std::string&) override
    {
        result.count = copyPart(m_frames[m_next].face, result.points);
        m_next = (m_next + 1) % m_frames.size();
        return true;
    }

private:
    std::vector<ReplayFrame> m_frames;
    std::size_t m_next = 0;
};

class ReplayHands final : public HandsBackend {
public:
    explicit ReplayHands(std::vector<ReplayFrame> frames) : m_frames(std::move(frames)) {}
    bool process(const std::uint8_t*, int, int, HandsResult& result, std::string&) override
    {
        result.rightCount = copyPart(m_frames[m_next].right, result.right);
        result.leftCount = copyPart(m_frames[m_next].left, result.left);
        m_next = (m_next + 1) % m_frames.size();
        return true;
    }

private:
    std::vector<ReplayFrame> m_frames;
    std::size_t m_next = 0;
};

} // namespace

FaceBackendResult makeReplayFace(const Configuration& configuration)
{
    auto frames = readReplay(configuration);
    if (!frames)
        return std::unexpected(frames.error());
    return std::make_unique<ReplayFace>(std::move(*frames));
}

HandsBackendResult makeReplayHands(const Configuration& configuration)
{
    auto frames = readReplay(configuration);
    if (!frames)
        return std::unexpected(frames.error());
    return std::make_unique<ReplayHands>(std::move(*frames));
}

} // namespace platform::landmarks::library
