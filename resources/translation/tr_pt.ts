<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="ja_JP">
<context>
    <name>Vexalo::Orvena::Viza::MessageBoxManager</name>
    <message>
        <source>初期化に失敗しました。</source>
        <translation>Falha ao inicializar.</translation>
    </message>
</context>
</TS>
