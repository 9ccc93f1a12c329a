#include "framework/loading/LoadLimits.h"

namespace Vexalo::Orvena::Framework {

namespace {

std::string mib(qint64 bytes)
{
    return std::to_string(bytes / MiB) + " MiB";
}

} // namespace

ArchiveLimits ArchiveLimits::inMemory()
{
    return {.maxArchiveSize = 2 * GiB,
            .maxEntrySize = 2 * GiB,
            .maxTotalSize = 2 * GiB,
            .maxEntries = 65536,
            .expansionFloor = 64 * MiB,
            .maxExpansion = 100};
}

ArchiveLimits ArchiveLimits::extraction()
{
    // Speech models unpack to several GiB on disk; nothing of them is held in memory.
    return {.maxArchiveSize = 16 * GiB,
            .maxEntrySize = 8 * GiB,
            .maxTotalSize = 32 * GiB,
            .maxEntries = 65536,
            .expansionFloor = 64 * MiB,
            .maxExpansion = 100};
}

RefusalRecord describe(LoadRefusal refusal, const LoadLimits& limits)
{
    using Ex::FileErrorType;
    const ArchiveLimits& archive = limits.archive;
    switch (refusal) {
    case LoadRefusal::ArchiveTooLarge:
        return {FileErrorType::TooLarge, "Archive larger than " + mib(archive.maxArchiveSize)};
    case LoadRefusal::TooManyEntries:
        return {FileErrorType::TooManyEntries, "Archive of more than " + std::to_string(archive.maxEntries) + " entries"};
    case LoadRefusal::CompressionRatio:
        return {FileErrorType::CompressionRatio,
                "Archive contents more than " + std::to_string(archive.maxExpansion) + " times the archive's size"};
    case LoadRefusal::Damaged:
        return {FileErrorType::Damaged, "Damaged archive"};
    case LoadRefusal::NotAnArchive:
        return {FileErrorType::Unexpected, {}};
    case LoadRefusal::MocTooLarge:
        return {FileErrorType::TooLarge, "Moc file larger than " + mib(limits.maxMocSize)};
    case LoadRefusal::TextureFileTooLarge:
        return {FileErrorType::TooLarge, "Texture file larger than " + mib(limits.maxTextureFileSize)};
    case LoadRefusal::TextureTooLarge:
        return {FileErrorType::TooLarge, "Texture larger than " + std::to_string(limits.maxTextureSide) + " x " +
                                             std::to_string(limits.maxTextureSide) + " pixels"};
    case LoadRefusal::TextureNotPng:
        return {FileErrorType::InvalidTexture, "Texture is not a PNG file"};
    case LoadRefusal::TooManyTextures:
        return {FileErrorType::TooManyEntries, "More than " + std::to_string(limits.maxTextures) + " textures"};
    case LoadRefusal::FileTooLarge:
        return {FileErrorType::TooLarge, "File larger than " + mib(limits.maxSideFileSize)};
    case LoadRefusal::OverBudget:
        return {FileErrorType::OverBudget, "Model needs more than " + mib(limits.budget) + " of memory"};
    case LoadRefusal::Cancelled:
        return {FileErrorType::Cancelled, "Load cancelled"};
    }
    return {FileErrorType::Unexpected, {}};
}

} // namespace Vexalo::Orvena::Framework
