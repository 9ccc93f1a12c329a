#pragma once
#include <limits>
#include <stop_token>
#include <string>

#include <QtGlobal>

#include "framework/loading/FileErrorInfo.h"

// Every bound on what a load of files from outside may take, in one place with its reason.
// Each bound is far above what the authoring tools write (texture atlases up to 16384 x 16384
// pixels, archives of a few hundred MiB, a few dozen side files), so that a crafted file is
// refused within seconds and a fixed amount of memory while every real model still loads.
namespace Vexalo::Orvena::Framework {

inline constexpr qint64 MiB = qint64(1) << 20;
inline constexpr qint64 GiB = qint64(1) << 30;

// What an archive from outside may unpack to. Exceeding one ends the read with an
// ArchiveError (Archive.h).
struct ArchiveLimits
{
    // The archive itself, in memory or on disk. Model archives are a few hundred MiB.
    qint64 maxArchiveSize = 0;
    // Bytes of one entry. Refused from the entry's header before it is inflated, and again
    // while inflating should the data run past what the header said.
    qint64 maxEntrySize = 0;
    // Bytes of all entries inflated by one read.
    qint64 maxTotalSize = 0;
    // Entries of one archive, data read or not: a model has some hundred files, while each
    // entry costs a header read and a name in memory.
    qint64 maxEntries = 0;
    // Once the inflated contents pass `expansionFloor` bytes, they may be at most
    // `maxExpansion` times the size of the archive: deflate reaches about 1000 : 1 on
    // crafted data, while pictures and models compress by a few times at most.
    qint64 expansionFloor = 0;
    qint64 maxExpansion = 0;

    // Models and pictures read into memory.
    static ArchiveLimits inMemory();
    // Content and speech data unpacked to disk.
    static ArchiveLimits extraction();
};

// What one image item may decode.
struct ImageLimits
{
    // Pixels of one frame, as its header gives them; larger pictures are not decoded. A
    // 16384 x 8192 panorama is 128 Mi pixels.
    qint64 maxFramePixels = 128LL << 20;
    // Frames of one load, over all its pictures: a minute and a half of animation at 60 fps.
    int maxFrames = 5000;
    // Decoded bytes (four per pixel) of all frames of one load; beyond it every frame is
    // decoded at the one smaller size that fits them all.
    qint64 maxDecodedBytes = 512LL << 20;
    // Bytes of one picture file inflated from an archive, and of all of them in one load.
    qint64 maxFileSize = 512LL << 20;
    qint64 maxReadBytes = 1LL << 30;
    // Frames decoded by this load; the rest are left for a later load of the whole item (the
    // first frame shows at once while the others decode on a load thread).
    int decodeFrames = std::numeric_limits<int>::max();
};

// What one model load may take.
struct LoadLimits
{
    // All the memory one load holds for outside input: the bytes read from files or inflated
    // from an archive, and the pixels (four bytes each) of every distinct texture once
    // decoded. Two 16384 x 16384 atlases (1 GiB each decoded) with their files and the rest of
    // a large model fit.
    qint64 budget = 4 * GiB;
    // The moc: the largest models are some tens of MiB; the core copies it once more when it
    // revives it.
    qint64 maxMocSize = 512 * MiB;
    // One texture file: a 16384 x 16384 PNG stored without compression is 1 GiB and 16 KiB.
    qint64 maxTextureFileSize = GiB + 64 * MiB;
    // Width and height of one texture: the largest atlas the authoring tools make.
    int maxTextureSide = 16384;
    // Textures one model names; models have a handful of atlases. Names of one file count once.
    int maxTextures = 128;
    // One side file (physics, pose, motions, expressions, display information, user data,
    // motion sync, the live settings, scripts, the icon): a ten-minute motion of a hundred
    // curves at 60 fps is some tens of MiB of JSON.
    qint64 maxSideFileSize = 256 * MiB;
    // The archive a model comes in.
    ArchiveLimits archive = ArchiveLimits::inMemory();
};

// Why a load refuses a file, each with its own load-error value and text.
enum class LoadRefusal
{
    ArchiveTooLarge,
    TooManyEntries,
    CompressionRatio,
    Damaged,
    NotAnArchive,
    MocTooLarge,
    TextureFileTooLarge,
    TextureTooLarge,
    TextureNotPng,
    TooManyTextures,
    FileTooLarge,
    OverBudget,
    Cancelled,
};

struct RefusalRecord
{
    Ex::FileErrorType error;
    // The record's message: which limit, in words.
    std::string message;
};

RefusalRecord describe(LoadRefusal refusal, const LoadLimits& limits = {});

// The memory one load may still take, and whether its requester still wants it. One load runs
// on one thread, so the budget needs no lock; the stop token may be signalled from any thread.
class LoadBudget
{
public:
    explicit LoadBudget(qint64 limit = LoadLimits().budget, std::stop_token stop = {}) : m_limit(limit), m_stop(stop)
    {
    }

    // Takes `bytes` from the budget; false, taking nothing, when they do not fit.
    bool reserve(qint64 bytes)
    {
        if (bytes < 0 || bytes > m_limit - m_used)
            return false;
        m_used += bytes;
        return true;
    }
    // Gives back bytes taken that are no longer held.
    void release(qint64 bytes) { m_used = qMax<qint64>(0, m_used - bytes); }

    qint64 used() const { return m_used; }
    qint64 limit() const { return m_limit; }
    bool stopRequested() const { return m_stop.stop_requested(); }

private:
    qint64 m_limit;
    qint64 m_used = 0;
    std::stop_token m_stop;
};

} // namespace Vexalo::Orvena::Framework
