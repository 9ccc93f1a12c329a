#pragma once
#include "sdk/framework/RizadeZiza/IMorvexRizadeZizaEngineLib.h"
#include "sdk/framework/Type/mvxString.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

// The loaded library's module handle; frees the library when destroyed.
struct MorvexRizadeZizaLibraryHandle
{
    MorvexRizadeZizaLibraryHandle() = default;
    MorvexRizadeZizaLibraryHandle(const MorvexRizadeZizaLibraryHandle&) = delete;
    MorvexRizadeZizaLibraryHandle& operator=(const MorvexRizadeZizaLibraryHandle&) = delete;
    virtual ~MorvexRizadeZizaLibraryHandle() { Free(); }
    void Free();

    void* Module = nullptr;
};

struct MorvexRizadeZizaEngineEntryTable
{
    MorvexRizadeZizaEngineEntryTable();
    virtual ~MorvexRizadeZizaEngineEntryTable();
    void Clear();
    bool IsComplete() const;

    mvxRizadeZizaGetEngineVersionFunction GetEngineVersion = nullptr;
    mvxRizadeZizaGetEngineNameFunction GetEngineName = nullptr;
    mvxRizadeZizaInitializeEngineFunction InitializeEngine = nullptr;
    mvxRizadeZizaDisposeEngineFunction DisposeEngine = nullptr;
    mvxRizadeZizaCreateContextFunction CreateContext = nullptr;
    mvxRizadeZizaClearContextFunction ClearContext = nullptr;
    mvxRizadeZizaDeleteContextFunction DeleteContext = nullptr;
    mvxRizadeZizaGetRequireSampleCountFunction GetRequireSampleCount = nullptr;
    mvxRizadeZizaAnalyzeFunction Analyze = nullptr;
    MorvexRizadeZizaLibraryHandle* Library = nullptr;
};

// The engine library loaded with the platform's dynamic loader. Only files under the
// program folder are loaded; a relative path is taken from that folder, never from the
// working directory.
class MorvexRizadeZizaEngineLib : public IMorvexRizadeZizaEngineLib
{
public:
    MorvexRizadeZizaEngineLib();
    ~MorvexRizadeZizaEngineLib() override;

    bool LoadEngineLibrary(const char* path) override;
    void UnloadEngineLibrary() override;
    int GetEngineVersion() override;
    const char* GetEngineName() override;
    bool InitializeEngine(const MorvexRizadeZizaAllocator* allocator) override;
    void DisposeEngine() override;
    void* CreateContext(const MorvexRizadeZizaContextFormat* format, const MorvexRizadeZizaMappingInfo* mappings,
                        std::int32_t count) override;
    void ClearContext(void* context) override;
    void DeleteContext(void* context) override;
    int GetRequireSampleCount(void* context) override;
    bool Analyze(void* context, const float* samples, std::int32_t sampleCount, MorvexRizadeZizaAnalysisOutput* output,
                 const MorvexRizadeZizaAnalysisSettings* settings) override;

    bool IsLoaded() const;
    const MorvexRizadeZizaEngineEntryTable* GetEntryTable() const { return _entries; }

    // The folder engine libraries are loaded from: the executable's folder unless set.
    // Only an absolute folder is accepted; null or "" restores the executable's folder.
    static bool SetProgramFolder(const char* absoluteFolder);
    static const char* GetProgramFolder();
    // The absolute path a library path stands for: relative paths are joined to the
    // program folder. It is only loaded when the file lies inside that folder.
    static mvxString ResolvePath(const char* path);

    // The engine library's file, relative to the folder prefix the caller supplies.
    static constexpr const char* kLibraryFile = "rizadeziza_core/VexaloMorvexRizadeZizaEngine_CRI.so";

private:
    MorvexRizadeZizaEngineEntryTable* _entries;
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo
