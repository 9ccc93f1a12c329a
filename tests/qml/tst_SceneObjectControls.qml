import QtQuick
import QtTest
import "qrc:/qml/scene_object_list/detail"

// The colour swatch of the layer list and the drawable editor, as drawn: one colour fills it,
// two fade from top to bottom, none leaves the transparency pattern.
Item {
    id: scene
    width: 120
    height: 40

    ColorPickerButton { id: swatch }

    TestCase {
        name: "SceneObjectControls"
        when: windowShown

        function test_swatch_data() {
            return [
                { tag: "one colour", main: "#00ff00", sub: undefined, top: "#00ff00", bottom: "#00ff00" },
                { tag: "a fade", main: "red", sub: "darkRed", top: "#ff0000", bottom: "#8b0000" },
                { tag: "null counts as unset", main: null, sub: "blue", top: "", bottom: "" },
            ]
        }
        function near(a, b) {
            return Math.abs(a.r - b.r) < 0.12 && Math.abs(a.g - b.g) < 0.12 && Math.abs(a.b - b.b) < 0.12
        }
        function test_swatch(data) {
            swatch.mainColor = data.main
            swatch.subColor = data.sub
            wait(50)
            const image = grabImage(swatch)
            // The swatch is 14 square in the middle of the 27 square button.
            const top = image.pixel(13, 8)
            const bottom = image.pixel(13, 19)
            if (data.top === "") {
                verify(!near(top, Qt.color("blue")) && !near(bottom, Qt.color("blue")))
                return
            }
            verify(near(top, Qt.color(data.top)), "top " + top)
            verify(near(bottom, Qt.color(data.bottom)), "bottom " + bottom)
        }
    }
}
