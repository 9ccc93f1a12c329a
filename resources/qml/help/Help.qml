import QtQuick

HelpForm {
}
