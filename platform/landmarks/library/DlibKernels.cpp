#include "landmarks/library/DlibKernels.h"

#include <dlib/image_transforms/interpolation.h>

namespace platform::landmarks::library::dlibface {

void detectFaces(Detector& detector, const Grey& picture, Detections& found)
{
    detector(picture, found, 0.0);
}

void resizePart(const Grey& from, const dlib::rectangle& part, Grey& to)
{
    dlib::resize_image(dlib::sub_image(from, part), to);
}

void extractChip(const Grey& from, const dlib::chip_details& details, Grey& chip)
{
    dlib::extract_image_chip(from, details, chip);
}

} // namespace platform::landmarks::library::dlibface
