#pragma once

#include <stdint.h>

// The C interface of the landmark library, a shared library that callers load by absolute path
// and resolve by these names. Pixels are 24-bit RGB (R, G, B in memory), rows top to bottom
// with no padding between them. Every function returns 0 on success; after a failure
// mp_last_error() tells why, on the failing thread.
#ifdef __cplusplus
extern "C" {
#endif

// x and y are fractions of the image width and height from its left and top edges; z is the
// depth in units of the image width, growing away from the camera.
typedef struct mp_landmark {
    float x;
    float y;
    float z;
} mp_landmark;

typedef uint64_t mp_handle;

// The configuration of a face mesh: the model file (a landmark configuration) and the numbers
// a caller passes after it, which the back-ends do not need.
typedef struct mp_facemesh_config {
    const char* model_path;
    int32_t num_faces;
    float min_detection_confidence;
    float min_tracking_confidence;
    int32_t refine_landmarks;
    int32_t static_image_mode;
} mp_facemesh_config;

typedef struct mp_hands_config {
    const char* model_path;
    int32_t num_hands;
    float min_detection_confidence;
    float min_tracking_confidence;
} mp_hands_config;

// A face mesh has 478 points, a hand 21.
enum { MP_FACE_LANDMARKS = 478, MP_HAND_LANDMARKS = 21 };

typedef int (*mp_facemesh_create_fn)(const mp_facemesh_config* config, mp_handle* handle);
typedef int (*mp_facemesh_process_fn)(mp_handle handle, const uint8_t* rgb, int width, int height);
// The array stays valid until the next process or destroy of the handle.
typedef int (*mp_facemesh_get_landmarks_fn)(mp_handle handle, const mp_landmark** landmarks, uint64_t* count);
typedef void (*mp_facemesh_destroy_fn)(mp_handle handle);

typedef int (*mp_hands_create_fn)(const mp_hands_config* config, mp_handle* handle);
typedef int (*mp_hands_process_fn)(mp_handle handle, const uint8_t* rgb, int width, int height);
// "right" and "left" as the library labels the hands; a count of 0 means no such hand.
typedef int (*mp_hands_get_landmarks_fn)(mp_handle handle, const mp_landmark** landmarks, uint64_t* count);
typedef void (*mp_hands_destroy_fn)(mp_handle handle);

typedef const char* (*mp_last_error_fn)(void);
// Ours, beside the library's own functions: after a create that succeeded, what the caller
// should still know (a fallback to a coarser back-end), or an empty text; on the calling thread.
typedef const char* (*mp_last_warning_fn)(void);

#ifdef __cplusplus
}
#endif
