#pragma once
#include <cstdint>

#include "sdk/core/MorvexCore.h"

namespace Vexalo::Morvex::Framework {

class MorvexModel;

// One revived .moc3 image, held in a 64-byte-aligned copy the holder owns, and the factory
// of the models made from it. Every model must be deleted before its holder.
class MorvexMoc
{
public:
    // Copies and revives the bytes; null when they are refused. The consistency check is
    // what makes outside bytes safe to revive: a file from outside is always checked.
    static MorvexMoc* Create(const std::uint8_t* mocBytes, std::uint32_t size, bool shouldCheckMocConsistency = true);
    static void Delete(MorvexMoc* moc);

    static std::uint32_t GetNewestSupportedMocVersion();
    static std::uint32_t GetMocVersionFromBytes(const std::uint8_t* mocBytes, std::uint32_t size);
    // The caller provides 64-byte-aligned memory.
    static bool CheckMocConsistency(std::uint8_t* address, std::uint32_t size);
    static bool CheckMocBytesConsistency(const std::uint8_t* mocBytes, std::uint32_t size);

    MorvexMoc(const MorvexMoc&) = delete;
    MorvexMoc& operator=(const MorvexMoc&) = delete;
    virtual ~MorvexMoc();

    // A new initialised model over a fresh instance; null when the core refuses it or
    // memory runs out.
    MorvexModel* CreateModel();
    void DeleteModel(MorvexModel* model);

    std::uint32_t GetMocVersion() const { return _mocVersion; }

private:
    MorvexMoc(mvxMocHandle moc, std::uint32_t version);

    mvxMocHandle _moc;
    std::uint32_t _mocVersion;
};

} // namespace Vexalo::Morvex::Framework
