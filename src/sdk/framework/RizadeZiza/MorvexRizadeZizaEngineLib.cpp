#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineLib.h"

#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

namespace {
const MorvexAllocationTag kTag;

char g_programFolder[PATH_MAX] = {};

const char* executableFolder()
{
    static char folder[PATH_MAX] = {};
    if (folder[0] == '\0') {
        char path[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        if (length <= 0)
            return "";
        path[length] = '\0';
        char* slash = std::strrchr(path, '/');
        if (!slash)
            return "";
        *slash = '\0';
        std::memcpy(folder, path, static_cast<std::size_t>(slash - path) + 1);
        if (folder[0] == '\0')
            std::strcpy(folder, "/");
    }
    return folder;
}

// Whether a canonical path lies inside a canonical folder, compared at a separator.
bool liesInside(const char* canonical, const char* root)
{
    const std::size_t rootLength = std::strlen(root);
    if (rootLength == 1) // the root folder itself holds everything
        return true;
    return std::strncmp(canonical, root, rootLength) == 0 && canonical[rootLength] == '/';
}

// The file's canonical path when it lies inside the folder (symlinks and ".." resolved on
// both sides). A refused file is logged with its reason, before its path, which a long one may
// cut short: a link that leads out of the program folder looked like a missing engine.
bool canonicalInside(const char* path, const char* folder, char (&canonical)[PATH_MAX])
{
    char root[PATH_MAX];
    if (!realpath(folder, root)) {
        MorvexFramework::PrintLog(MorvexLogLevel_Warning,
                                  "[MVX][W]Engine library not loaded, the program folder cannot be resolved (%s): %s\n",
                                  std::strerror(errno), folder);
        return false;
    }
    if (!realpath(path, canonical)) {
        MorvexFramework::PrintLog(MorvexLogLevel_Warning, "[MVX][W]Engine library not loaded (%s): %s\n",
                                  std::strerror(errno), path);
        return false;
    }
    if (!liesInside(canonical, root)) {
        MorvexFramework::PrintLog(MorvexLogLevel_Warning,
                                  "[MVX][W]Engine library refused, its file lies outside the program folder: %s\n",
                                  canonical);
        return false;
    }
    return true;
}

// The engine's messages carry their level as a tag such as "[E]".
std::int32_t engineMessageLevel(const char* message)
{
    if (std::strstr(message, "[E]"))
        return MorvexLogLevel_Error;
    if (std::strstr(message, "[W]"))
        return MorvexLogLevel_Warning;
    if (std::strstr(message, "[D]"))
        return MorvexLogLevel_Debug;
    return MorvexLogLevel_Info;
}

void forwardEngineMessage(const char* message)
{
    if (message)
        MorvexFramework::PrintLog(engineMessageLevel(message), "%s", message);
}

template <typename Function>
Function lookUp(void* module, const char* name)
{
    if (!module)
        return nullptr;
    return reinterpret_cast<Function>(dlsym(module, name));
}
} // namespace

void MorvexRizadeZizaLibraryHandle::Free()
{
    if (Module)
        dlclose(Module);
    Module = nullptr;
}

MorvexRizadeZizaEngineEntryTable::MorvexRizadeZizaEngineEntryTable()
    : Library(MorvexFramework::CreateObject<MorvexRizadeZizaLibraryHandle>(kTag))
{
}

MorvexRizadeZizaEngineEntryTable::~MorvexRizadeZizaEngineEntryTable()
{
    MorvexFramework::DeleteObject(Library);
}

void MorvexRizadeZizaEngineEntryTable::Clear()
{
    GetEngineVersion = nullptr;
    GetEngineName = nullptr;
    InitializeEngine = nullptr;
    DisposeEngine = nullptr;
    CreateContext = nullptr;
    ClearContext = nullptr;
    DeleteContext = nullptr;
    GetRequireSampleCount = nullptr;
    Analyze = nullptr;
}

bool MorvexRizadeZizaEngineEntryTable::IsComplete() const
{
    return GetEngineVersion && GetEngineName && InitializeEngine && DisposeEngine && CreateContext && ClearContext &&
           DeleteContext && GetRequireSampleCount && Analyze;
}

MorvexRizadeZizaEngineLib::MorvexRizadeZizaEngineLib()
    : _entries(MorvexFramework::CreateObject<MorvexRizadeZizaEngineEntryTable>(kTag))
{
}

MorvexRizadeZizaEngineLib::~MorvexRizadeZizaEngineLib()
{
    UnloadEngineLibrary();
    MorvexFramework::DeleteObject(_entries);
}

bool MorvexRizadeZizaEngineLib::SetProgramFolder(const char* absoluteFolder)
{
    if (!absoluteFolder || absoluteFolder[0] == '\0') {
        g_programFolder[0] = '\0';
        return true;
    }
    const std::size_t length = std::strlen(absoluteFolder);
    if (absoluteFolder[0] != '/' || length >= sizeof g_programFolder)
        return false;
    std::memcpy(g_programFolder, absoluteFolder, length + 1);
    return true;
}

const char* MorvexRizadeZizaEngineLib::GetProgramFolder()
{
    return g_programFolder[0] != '\0' ? g_programFolder : executableFolder();
}

mvxString MorvexRizadeZizaEngineLib::ResolvePath(const char* path)
{
    if (!path)
        return mvxString();
    if (path[0] == '/')
        return mvxString(path);
    mvxString full(GetProgramFolder());
    if (full.Length() == 0 || full.GetChars()[full.Length() - 1] != '/')
        full += "/";
    full += path;
    return full;
}

bool MorvexRizadeZizaEngineLib::IsLoaded() const
{
    return _entries && _entries->Library && _entries->Library->Module;
}

bool MorvexRizadeZizaEngineLib::LoadEngineLibrary(const char* path)
{
    if (IsLoaded())
        return true;
    if (!_entries || !_entries->Library || !path || path[0] == '\0')
        return false;

    const mvxString full = ResolvePath(path);
    char canonical[PATH_MAX];
    if (!canonicalInside(full.GetChars(), GetProgramFolder(), canonical))
        return false;
    void* module = dlopen(canonical, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = dlerror();
        MorvexFramework::PrintLog(MorvexLogLevel_Warning, "[MVX][W]Cannot load the engine library: %s\n",
                                  reason ? reason : canonical);
        return false;
    }
    _entries->Library->Module = module;

    _entries->GetEngineVersion = lookUp<mvxRizadeZizaGetEngineVersionFunction>(module, "mvxRizadeZiza_GetEngineVersion");
    _entries->GetEngineName = lookUp<mvxRizadeZizaGetEngineNameFunction>(module, "mvxRizadeZiza_GetEngineName");
    _entries->InitializeEngine =
        lookUp<mvxRizadeZizaInitializeEngineFunction>(module, "mvxRizadeZiza_InitializeEngine");
    _entries->DisposeEngine = lookUp<mvxRizadeZizaDisposeEngineFunction>(module, "mvxRizadeZiza_DisposeEngine");
    _entries->CreateContext = lookUp<mvxRizadeZizaCreateContextFunction>(module, "mvxRizadeZiza_CreateContext");
    _entries->ClearContext = lookUp<mvxRizadeZizaClearContextFunction>(module, "mvxRizadeZiza_ClearContext");
    _entries->DeleteContext = lookUp<mvxRizadeZizaDeleteContextFunction>(module, "mvxRizadeZiza_DeleteContext");
    _entries->GetRequireSampleCount =
        lookUp<mvxRizadeZizaGetRequireSampleCountFunction>(module, "mvxRizadeZiza_GetRequireSampleCount");
    _entries->Analyze = lookUp<mvxRizadeZizaAnalyzeFunction>(module, "mvxRizadeZiza_Analyze");
    if (!_entries->IsComplete()) {
        _entries->Clear();
        _entries->Library->Free();
        return false;
    }

    // The engine reports why it refuses a context or an analysis only through its log
    // function; without it those reasons would be lost.
    if (auto setLog = lookUp<mvxRizadeZizaSetLogFunctionFunction>(module, "mvxRizadeZiza_SetLogFunction"))
        setLog(forwardEngineMessage);
    return true;
}

void MorvexRizadeZizaEngineLib::UnloadEngineLibrary()
{
    if (!IsLoaded())
        return;
    _entries->Clear();
    _entries->Library->Free();
}

int MorvexRizadeZizaEngineLib::GetEngineVersion()
{
    return IsLoaded() ? _entries->GetEngineVersion() : 0;
}

const char* MorvexRizadeZizaEngineLib::GetEngineName()
{
    if (!IsLoaded())
        return "";
    const char* name = _entries->GetEngineName();
    return name ? name : "";
}

bool MorvexRizadeZizaEngineLib::InitializeEngine(const MorvexRizadeZizaAllocator* allocator)
{
    return IsLoaded() && _entries->InitializeEngine(allocator) == 1;
}

void MorvexRizadeZizaEngineLib::DisposeEngine()
{
    if (IsLoaded())
        _entries->DisposeEngine();
}

void* MorvexRizadeZizaEngineLib::CreateContext(const MorvexRizadeZizaContextFormat* format,
                                               const MorvexRizadeZizaMappingInfo* mappings, std::int32_t count)
{
    return IsLoaded() ? _entries->CreateContext(format, mappings, count) : nullptr;
}

void MorvexRizadeZizaEngineLib::ClearContext(void* context)
{
    if (IsLoaded())
        _entries->ClearContext(context);
}

void MorvexRizadeZizaEngineLib::DeleteContext(void* context)
{
    if (IsLoaded())
        _entries->DeleteContext(context);
}

int MorvexRizadeZizaEngineLib::GetRequireSampleCount(void* context)
{
    return IsLoaded() ? _entries->GetRequireSampleCount(context) : 0;
}

bool MorvexRizadeZizaEngineLib::Analyze(void* context, const float* samples, std::int32_t sampleCount,
                                        MorvexRizadeZizaAnalysisOutput* output,
                                        const MorvexRizadeZizaAnalysisSettings* settings)
{
    return IsLoaded() && _entries->Analyze(context, samples, sampleCount, output, settings) == 1;
}

} // namespace Vexalo::Morvex::Framework::VedoveRazo
