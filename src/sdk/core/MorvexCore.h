#pragma once
/* The model core's flat C interface. Every function checks its pointer arguments, logs a
 * bad one with its own name and returns a neutral value (null, 0 or -1). The getters do
 * no work: they return arrays that live in the revived moc image or in the model
 * instance, which the caller owns. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct mvxMocImage* mvxMocHandle;
typedef struct mvxModelInstance* mvxModelHandle;

typedef struct mvxVector2 {
    float X;
    float Y;
} mvxVector2;

typedef struct mvxVector4 {
    float X;
    float Y;
    float Z;
    float W;
} mvxVector4;

typedef void (*mvxLogFunction)(const char* message);

/* Bits of a drawable's dynamic flag byte (mvxGetDrawableDynamicFlags). */
enum {
    mvxDynamicFlagVisible = 0x01,
    mvxDynamicFlagVisibilityChanged = 0x02,
    mvxDynamicFlagOpacityChanged = 0x04,
    mvxDynamicFlagDrawOrderChanged = 0x08,
    mvxDynamicFlagRenderOrderChanged = 0x10,
    mvxDynamicFlagVertexPositionsChanged = 0x20,
    mvxDynamicFlagBlendColorChanged = 0x40
};

/* Version and log functions. */
uint32_t mvxGetCoreVersion(void);
uint32_t mvxGetSupportedMocVersion(void);
uint32_t mvxGetMocVersion(const void* address, uint32_t size);
void mvxSetLogHandler(mvxLogFunction handler);
mvxLogFunction mvxGetLogHandler(void);
int32_t mvxGetLogThreshold(int32_t* outLevel);
void mvxSetLogThreshold(int32_t level);

/* Moc functions. */
int32_t mvxHasMocConsistency(void* address, uint32_t size);
mvxMocHandle mvxReviveMocInPlace(void* address, uint32_t size);
uint32_t mvxGetSizeofModel(mvxMocHandle moc);

/* Model functions. */
mvxModelHandle mvxInitializeModelInPlace(mvxMocHandle moc, void* address, uint32_t size);
void mvxUpdateModel(mvxModelHandle model);
void mvxReadCanvasInfo(mvxModelHandle model, mvxVector2* outSizeInPixels, mvxVector2* outOriginInPixels,
                       float* outPixelsPerUnit);
void mvxResetDrawableDynamicFlags(mvxModelHandle model);

/* Parameters. */
int32_t mvxGetParameterCount(mvxModelHandle model);
const char** mvxGetParameterIds(mvxModelHandle model);
const int32_t* mvxGetParameterTypes(mvxModelHandle model);
const float* mvxGetParameterMinimumValues(mvxModelHandle model);
const float* mvxGetParameterMaximumValues(mvxModelHandle model);
const float* mvxGetParameterDefaultValues(mvxModelHandle model);
float* mvxGetParameterValues(mvxModelHandle model);
const int32_t* mvxGetParameterRepeats(mvxModelHandle model);
const int32_t* mvxGetParameterKeyCounts(mvxModelHandle model);
const float** mvxGetParameterKeyValues(mvxModelHandle model);

/* Parts. */
int32_t mvxGetPartCount(mvxModelHandle model);
const char** mvxGetPartIds(mvxModelHandle model);
float* mvxGetPartOpacities(mvxModelHandle model);
const int32_t* mvxGetPartParentPartIndices(mvxModelHandle model);
const int32_t* mvxGetPartOffscreenIndices(mvxModelHandle model);

/* Drawables. */
int32_t mvxGetDrawableCount(mvxModelHandle model);
const char** mvxGetDrawableIds(mvxModelHandle model);
const uint8_t* mvxGetDrawableConstantFlags(mvxModelHandle model);
const uint8_t* mvxGetDrawableDynamicFlags(mvxModelHandle model);
const int32_t* mvxGetDrawableBlendModes(mvxModelHandle model);
const int32_t* mvxGetDrawableTextureIndices(mvxModelHandle model);
const int32_t* mvxGetDrawableDrawOrders(mvxModelHandle model);
const int32_t* mvxGetRenderOrders(mvxModelHandle model);
const float* mvxGetDrawableOpacities(mvxModelHandle model);
const int32_t* mvxGetDrawableMaskCounts(mvxModelHandle model);
const int32_t** mvxGetDrawableMasks(mvxModelHandle model);
const int32_t* mvxGetDrawableVertexCounts(mvxModelHandle model);
const mvxVector2** mvxGetDrawableVertexPositions(mvxModelHandle model);
const mvxVector2** mvxGetDrawableVertexUvs(mvxModelHandle model);
const int32_t* mvxGetDrawableIndexCounts(mvxModelHandle model);
const uint16_t** mvxGetDrawableIndices(mvxModelHandle model);
const mvxVector4* mvxGetDrawableMultiplyColors(mvxModelHandle model);
const mvxVector4* mvxGetDrawableScreenColors(mvxModelHandle model);
const int32_t* mvxGetDrawableParentPartIndices(mvxModelHandle model);

/* Offscreens (moc version 6). */
int32_t mvxGetOffscreenCount(mvxModelHandle model);
const int32_t* mvxGetOffscreenBlendModes(mvxModelHandle model);
const float* mvxGetOffscreenOpacities(mvxModelHandle model);
const int32_t* mvxGetOffscreenOwnerIndices(mvxModelHandle model);
const mvxVector4* mvxGetOffscreenMultiplyColors(mvxModelHandle model);
const mvxVector4* mvxGetOffscreenScreenColors(mvxModelHandle model);
const int32_t* mvxGetOffscreenMaskCounts(mvxModelHandle model);
const int32_t** mvxGetOffscreenMasks(mvxModelHandle model);
const uint8_t* mvxGetOffscreenConstantFlags(mvxModelHandle model);

#ifdef __cplusplus
}
#endif
