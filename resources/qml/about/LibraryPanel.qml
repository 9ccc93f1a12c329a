import QtQuick

// One library's licence, folded at first; the panel's children go into its scrolling column.
LibraryPanelForm {
}
