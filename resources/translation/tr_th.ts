<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="th_TH" sourcelanguage="ja_JP">
<context>
    <name>Vexalo::Orvena::Viza::MessageBoxManager</name>
    <message>
        <source>初期化に失敗しました。</source>
        <translation>การเริ่มต้นล้มเหลว</translation>
    </message>
</context>
</TS>
