import QtQuick
import QtTest
import "qrc:/qml"

Item {
    id: scene
    width: 100
    height: 100

    Component { id: windowComponent; SignInWindow {} }

    TestCase {
        name: "SignInWindow"
        when: windowShown

        function open(props) {
            const window = createTemporaryObject(windowComponent, scene, props)
            tryVerify(function () { return window.visible && window.contentItem.height === window.height })
            const button = findChild(window.contentItem, "signInButton")
            verify(button)
            // The layout places its items on the next polish.
            tryVerify(function () { return button.y > 0 })
            return { window: window, button: button }
        }

        // Whatever shows above it, the button lies whole inside the window, in its margin, and a
        // click reaches it; the window keeps its least size.
        function test_theButtonStaysInside_data() {
            const longError = "サインインに失敗しました。".repeat(12)
            const address = "http://127.0.0.1:51000/connect/authorize?client_id=orvena-live-app&response_type=code"
                + "&redirect_uri=http://127.0.0.1:51003/callback&scope=openid%20app-api-gateway%20offline_access"
                + "&code_challenge=" + "c".repeat(43) + "&code_challenge_method=S256&state=" + "s".repeat(22)
                + "&nonce=" + "n".repeat(22)
            return [
                { tag: "first start", props: {} },
                { tag: "offline", props: { offline: true } },
                { tag: "waiting and offline", props: { offline: true, waiting: true } },
                { tag: "long error", props: { errorMessage: longError } },
                { tag: "long error, waiting", props: { errorMessage: longError, waiting: true } },
                { tag: "waiting with the address", props: { waiting: true, signInAddress: address } },
                { tag: "no browser, with the address", props: { errorMessage: longError, signInAddress: address } },
            ]
        }
        function test_theButtonStaysInside(data) {
            const shown = open(data.props)
            const window = shown.window, button = shown.button
            compare(window.width, 460)
            verify(window.height >= 280, "height " + window.height)
            const top = button.mapToItem(window.contentItem, 0, 0)
            compare(button.width, 220)
            compare(button.height, 43)
            verify(top.y >= 40, "button top " + top.y)
            verify(top.y + button.height <= window.height - 40 + 0.5,
                   "button bottom " + (top.y + button.height) + " in a window of height " + window.height)
            // The user cannot shrink the window below its content.
            verify(window.minimumHeight >= 280)
            verify(window.minimumHeight >= top.y + button.height + 40 - 0.5)

            // The address shows whole, beside its copy button, while there is one.
            const shownAddress = findChild(window.contentItem, "signInAddress")
            const copy = findChild(window.contentItem, "copySignInAddressButton")
            compare(shownAddress.visible, !!data.props.signInAddress)
            compare(copy.visible, !!data.props.signInAddress)
            if (data.props.signInAddress) {
                compare(shownAddress.text, data.props.signInAddress)
                verify(shownAddress.mapToItem(window.contentItem, 0, 0).y + shownAddress.height <= top.y,
                       "the address runs into the button")
                verify(copy.mapToItem(window.contentItem, 0, 0).x + copy.width <= window.width - 40 + 0.5)
            }

            mouseClick(button)
            verify(window.waiting)
            compare(window.errorMessage, "")
            compare(button.text, "もう一度ブラウザを開く")
        }

        // A browser that did not open keeps the attempt waiting, its message shown with the
        // address to open by hand; a failure that took the address away ends the attempt.
        function test_aFailureKeepsTheWaitOnlyWhileItsAddressStays_data() {
            return [
                { tag: "no browser", address: "http://127.0.0.1:51000/connect/authorize?state=s", waiting: true },
                { tag: "attempt ended", address: "", waiting: false },
            ]
        }
        function test_aFailureKeepsTheWaitOnlyWhileItsAddressStays(data) {
            const shown = open({ waiting: true, signInAddress: data.address })
            const window = shown.window
            window.failed("[N003] no browser")
            compare(window.waiting, data.waiting)
            compare(window.errorMessage, "[N003] no browser")
            compare(findChild(window.contentItem, "signInAddress").visible, data.waiting)
            compare(shown.button.text, data.waiting ? "もう一度ブラウザを開く" : "ブラウザでサインイン")
        }

        // The notice showing grows the window; it keeps its least size when there is room.
        function test_theWindowFollowsItsContent() {
            const plain = open({}).window
            const offline = open({ offline: true }).window
            verify(offline.height > plain.height, offline.height + " after " + plain.height)
            plain.errorMessage = "サインインに失敗しました。".repeat(12)
            tryVerify(function () { return plain.height >= offline.height })
            plain.errorMessage = ""
            tryVerify(function () { return plain.height < offline.height })
        }
    }
}
