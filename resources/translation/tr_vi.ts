<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="vi_VN" sourcelanguage="ja_JP">
<context>
    <name>Vexalo::Orvena::Viza::MessageBoxManager</name>
    <message>
        <source>初期化に失敗しました。</source>
        <translation>Khởi tạo thất bại.</translation>
    </message>
</context>
</TS>
