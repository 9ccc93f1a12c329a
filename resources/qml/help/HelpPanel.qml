import QtQuick

HelpPanelForm {
}
