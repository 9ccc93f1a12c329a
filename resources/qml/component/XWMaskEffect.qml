import QtQuick
import Qt5Compat.GraphicalEffects

// The mask shared by XWImage, XWAnimatedImage, XWRect and XWVideo: the item's pixels times the
// mask's alpha (or one minus it), present only while there is a radius to mask with.
OpacityMask {
    property Item maskItem: null
    property bool reverse: false

    maskSource: maskItem
    invert: reverse
}
