import QtQuick
import XWContext as App

// The account window's content over the account context; it asks its window to close after a
// log-out.
AccountManagementForm {
    id: root

    readonly property var account: App.VizaGui.account || null

    signal closeRequested()

    userName: account ? account.userName : ""
    userId: account ? account.userId : ""
    busy: account ? account.accountUpdateBusy : false
    tokenFile: account ? account.tokenFile : ""

    userLinkArea.onClicked: {
        if (root.account)
            root.account.openAccountSettings()
    }
    updateButton.onClicked: {
        console.info("User: clicked to update account")
        if (root.account)
            root.account.updateAccount()
    }
    logoutButton.onClicked: {
        console.info("User: clicked to log out ")
        if (root.account)
            root.account.logOut()
        root.closeRequested()
    }
}
