<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="ja_JP">
<context>
    <name>Vexalo::Orvena::Viza::MessageBoxManager</name>
    <message>
        <source>初期化に失敗しました。</source>
        <translation>初始化失败。</translation>
    </message>
</context>
</TS>
