#pragma once

namespace Vexalo::Orvena::Viza::BuildInfo {

// Written at build time from the source tree (see BuildInfo.cmake).
extern const char* const detail;
extern const char* const gitHash;
extern const char* const gitBranch;

} // namespace Vexalo::Orvena::Viza::BuildInfo
