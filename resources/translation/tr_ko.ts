<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR" sourcelanguage="ja_JP">
<context>
    <name>Vexalo::Orvena::Viza::MessageBoxManager</name>
    <message>
        <source>初期化に失敗しました。</source>
        <translation>초기화에 실패했습니다.</translation>
    </message>
</context>
</TS>
