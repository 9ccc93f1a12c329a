import QtQuick
import QtTest
import "qrc:/qml/component"

TestCase {
    name: "XWDictionary"

    function test_sizes() {
        compare(Object.keys(XWDictionary.parameterName).length, 172)
        compare(Object.keys(XWDictionary.parameterCategory).length, 24)
        compare(Object.keys(XWDictionary.effectName).length, 53)
        compare(Object.keys(XWDictionary.networkErrorMessage).length, 34)
        compare(Object.keys(XWDictionary.regionName).length, 18)
    }

    function test_texts_data() {
        return [
            { tag: "face found", map: "parameterName", key: "FaceFound", text: "顔検出" },
            { tag: "mouth open", map: "parameterName", key: "MouthOpen", text: "口パク" },
            { tag: "iOS only", map: "parameterName", key: "TongueOut", text: "舌(iOSのみ)" },
            { tag: "eye wide", map: "parameterName", key: "EyeWide", text: "EyeBallForm(iOSのみ)" },
            { tag: "vowel", map: "parameterName", key: "LipSyncMouthA", text: "リップシンク(あ)" },
            { tag: "hands", map: "parameterName", key: "HandDistance", text: "両手距離" },
            { tag: "relative", map: "parameterName", key: "UpperArmLeftAngleZRelative", text: "左上腕角度Z(相対)" },
            { tag: "category", map: "parameterCategory", key: "LipSync", text: "リップシンク" },
            { tag: "mocopi category", map: "parameterCategory", key: "mocopiFootRight", text: "右足" },
            { tag: "effect", map: "effectName", key: "AberrationCamera", text: "色収差(カメラ)" },
            { tag: "effect outline", map: "effectName", key: "AreaScaling", text: "アウトライン" },
            { tag: "effect crt", map: "effectName", key: "CRT", text: "古いモニター風" },
            { tag: "network", map: "networkErrorMessage", key: "HostNotFoundError", text: "ホストが見つかりません。" },
            { tag: "network last", map: "networkErrorMessage", key: "UnknownServerError", text: "不明なサーバーエラーが発生しました。" },
            { tag: "region", map: "regionName", key: "ussc", text: "アメリカ（南中部）" },
            { tag: "region jp", map: "regionName", key: "jp", text: "日本" },
        ]
    }
    function test_texts(data) {
        compare(XWDictionary[data.map][data.key], data.text)
    }

    function test_regex_data() {
        return [
            { tag: "uint3 empty", key: "uint3", text: "", ok: true },
            { tag: "uint3 one digit", key: "uint3", text: "7", ok: true },
            { tag: "uint3 three digits", key: "uint3", text: "123", ok: true },
            { tag: "uint3 four digits", key: "uint3", text: "1234", ok: false },
            { tag: "uint3 minus", key: "uint3", text: "-1", ok: false },
            { tag: "uint1 two digits", key: "uint1", text: "12", ok: false },
            { tag: "uint6 six digits", key: "uint6", text: "123456", ok: true },
            { tag: "uint6 seven digits", key: "uint6", text: "1234567", ok: false },
            { tag: "uint many", key: "uint", text: "12345678901", ok: true },
            { tag: "uint letter", key: "uint", text: "1a", ok: false },
            { tag: "int signed", key: "int", text: "-42", ok: true },
            { tag: "int plus", key: "int", text: "+", ok: true },
            { tag: "int empty", key: "int", text: "", ok: true },
            { tag: "int point", key: "int", text: "1.5", ok: false },
            { tag: "float point", key: "float", text: "-1.5", ok: true },
            { tag: "float comma", key: "float", text: "1,5", ok: true },
            { tag: "float two points", key: "float", text: "1.5.2", ok: false },
            { tag: "float only point", key: "float", text: ".", ok: true },
            { tag: "ufloat sign", key: "ufloat", text: "-1.5", ok: false },
            { tag: "ufloat empty", key: "ufloat", text: "", ok: true },
        ]
    }
    function test_regex(data) {
        compare(XWDictionary.regex[data.key].test(data.text), data.ok)
    }

    // The patterns work as the text fields use them, in a validator.
    RegularExpressionValidator { id: validator }
    function test_validator() {
        validator.regularExpression = XWDictionary.regex.uint3
        const field = createTemporaryObject(textInput, testCase)
        field.validator = validator
        field.text = "12"
        compare(field.acceptableInput, true)
        field.text = ""
        compare(field.acceptableInput, true)
    }
    Component { id: textInput; TextInput {} }
    id: testCase
}
