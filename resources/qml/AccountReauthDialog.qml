import QtQuick
import XWContext as App
import "component"

// Shown when the account must be signed in again during the run.
XWDialog {
    id: root

    visible: true
    title: qsTr("アカウント再認証")
    mainText: qsTr("アカウントの再認証が必要です。再度サインインしてください。\nブラウザでサインアウトページが開きます。")
    acceptText: qsTr("サインイン画面に戻る")
    acceptWidth: 174
    rejectVisible: false
    cancelVisible: false

    onAccepted: {
        if (App.VizaGui.account)
            App.VizaGui.account.logOut()
        root.close()
    }
}
