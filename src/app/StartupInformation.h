#pragma once
#include <cstdint>

#include <QString>

namespace Vexalo::Orvena::Viza {

// What the block at the top of every run's log names: the build's revision and the versions of
// the libraries and back-ends it was built with, and two that only run time knows.
struct StartupVersions
{
    QString revision;
    QString revisionSuffix;
    QString spdlog;
    // The libarchive of the build's headers, and the one loaded.
    int libarchiveHeader = 0;
    QString libarchiveHeaderText;
    int libarchiveRuntime = 0;
    QString libarchiveRuntimeText;
    QString cereal;
    // Major in bits 31-24, minor in 23-16, patch in 15-0.
    std::uint32_t morvexCore = 0;
    QString cameraBackend;
    bool hardwareGpuScheduling = false;
    // Writes the room client's version lines; the program installs it, since the client lies
    // above this layer. None: no such lines.
    void (*logRoomVersions)() = nullptr;
};

// This build's values and the loaded libraries' (the room client's left empty).
StartupVersions currentStartupVersions();

// "6.0.1" from the core's version number.
QString morvexVersionText(std::uint32_t version);

// Writes the block in the default category: four info lines (program, time, version, platform),
// then the library versions at debug level, which the standard filter rules keep out of the
// log; a libarchive loaded at another version than the headers' is warned about in any case.
void writeStartupInformation(const StartupVersions& versions);

} // namespace Vexalo::Orvena::Viza
