#pragma once

#include <utility>
#include <vector>

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>

// The loops of dlib that a face finder spends its frames in: the detector's scan of a picture
// pyramid and the resampling of grey pictures. They are dlib's own code, built here from its
// headers; a tree built with the sanitizers builds this source without them
// (platform/landmarks/CMakeLists.txt), as the rest of dlib, the system's library, is built,
// while the finder that calls them stays under them.
namespace platform::landmarks::library::dlibface {

using Detector = dlib::frontal_face_detector;
using Grey = dlib::array2d<unsigned char>;
using Detections = std::vector<dlib::rect_detection>;

// The faces `detector` finds in `picture`, their scores, boxes in its pixels and the filters that
// found them, into `found`.
void detectFaces(Detector& detector, const Grey& picture, Detections& found);

// `part` of `from` resampled to the size `to` already has.
void resizePart(const Grey& from, const dlib::rectangle& part, Grey& to);

// The part of `from` that `details` names, resampled into `chip`.
void extractChip(const Grey& from, const dlib::chip_details& details, Grey& chip);

} // namespace platform::landmarks::library::dlibface
