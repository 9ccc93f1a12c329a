<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
<context>
    <name>Vexalo::Orvena::Viza::MessageBoxManager</name>
    <message>
        <source>初期化に失敗しました。</source>
        <translation>Failed to initialize.</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::Qml::ParameterSettingsContext</name>
    <message>
        <source>保存に失敗しました</source>
        <translation>Failed to save</translation>
    </message>
    <message>
        <source>エクスポートに失敗しました。 %1</source>
        <translation>Failed to export. %1</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::Qml::SceneContext</name>
    <message>
        <source>コラボユーザー %1 が見つかりません</source>
        <translation>Collaboration user %1 was not found</translation>
    </message>
    <message>
        <source>シーンを上書きしました</source>
        <translation>The scene was overwritten</translation>
    </message>
</context>
</TS>
