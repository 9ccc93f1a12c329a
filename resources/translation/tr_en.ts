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
<context>
    <name>MobileSettingsForm</name>
    <message>
        <source>● 未接続</source>
        <translation>● Disconnected</translation>
    </message>
    <message>
        <source>● 接続待機中</source>
        <translation>● Waiting to connect</translation>
    </message>
    <message>
        <source>● 接続済み</source>
        <translation>● Connected</translation>
    </message>
    <message>
        <source>● 接続エラー</source>
        <translation>● Connection error</translation>
    </message>
    <message>
        <source>● 接続エラー(未検出)</source>
        <translation>● Connection error (not found)</translation>
    </message>
    <message>
        <source>● エラー</source>
        <translation>● Error</translation>
    </message>
    <message>
        <source>ポート</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>初期値に戻す</source>
        <translation>Return to initial value</translation>
    </message>
    <message>
        <source>PC IPアドレス</source>
        <translation>PC IP address</translation>
    </message>
    <message>
        <source>TRACKERにIPアドレスを送信する</source>
        <translation>Send IP address to TRACKER</translation>
    </message>
    <message>
        <source>ステータス</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>接続停止</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Wi-Fiで接続</source>
        <translation>Connect via Wi-Fi</translation>
    </message>
    <message>
        <source>USBで接続</source>
        <translation>Connect via USB</translation>
    </message>
    <message>
        <source>接続中のiPhone</source>
        <translation>Connected iPhone</translation>
    </message>
    <message>
        <source>接続を開始してください</source>
        <translation>Please start connection</translation>
    </message>
    <message>
        <source>USB接続はWi-Fi接続よりも安定した通信が可能です。</source>
        <translation>A USB connection provides more stable communication than a Wi-Fi connection.</translation>
    </message>
    <message>
        <source>orvena VIZA TRACKERにポートとIPアドレスを入力してください。</source>
        <translation>Please enter port and IP address in orvena VIZA.</translation>
    </message>
    <message>
        <source>PCとiPhoneをUSBケーブルでつなげ、iPhoneアプリorvena VIZA TRACKERで PC接続 &gt; USBタブ &gt; USBで接続 をタップ後、PC側で USBで接続 をクリックしてください。</source>
        <translation>Connect your PC and iPhone with a USB cable, then in the orvena VIZA TRACKER iPhone app tap PC Connection &gt; USB tab &gt; Connect via USB, and then click Connect via USB on the PC.</translation>
    </message>
    <message>
        <source>接続できない場合はヘルプをご確認ください。
解決しない場合は、Wi-Fi接続をご利用ください。</source>
        <translation>If you cannot connect, see Help.
If the problem is not resolved, use a Wi-Fi connection.</translation>
    </message>
</context>
<context>
    <name>MobileSettings</name>
    <message>
        <source>モバイル接続</source>
        <translation>Mobile connection</translation>
    </message>
    <message>
        <source>USB接続エラー</source>
        <translation>USB connection error</translation>
    </message>
    <message>
        <source>USB接続を開始できませんでした。</source>
        <translation>Could not start USB connection.</translation>
    </message>
    <message>
        <source>USBが正しく接続されているかご確認ください。</source>
        <translation>Check that the USB connection is correct.</translation>
    </message>
    <message>
        <source>「Appleデバイス」または「iTunes」がインストールされていることをご確認ください。
インストール済みでも認識されない場合は、上記アプリを起動してから接続をお試しください。</source>
        <translation>Please make sure that Apple Devices or iTunes is installed.
If it is not recognized despite being installed, launch the app above and then try connecting.</translation>
    </message>
</context>
<context>
    <name>MobileSettingsWindow</name>
    <message>
        <source>モバイル接続</source>
        <translation>Mobile connection</translation>
    </message>
</context>
<context>
    <name>ModelListWindow</name>
    <message>
        <source>モデル一覧</source>
        <translation>Model list</translation>
    </message>
</context>
<context>
    <name>ModelListForm.ui</name>
    <message>
        <source>モデル</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>選択中のモデルをiPhoneに送信</source>
        <translation>Send selected model to iPhone</translation>
    </message>
</context>
<context>
    <name>SendModelToMobileForm</name>
    <message>
        <source>モデルをiPhoneに送信</source>
        <translation>Send model to iPhone</translation>
    </message>
    <message>
        <source>モデル名</source>
        <translation>Model name</translation>
    </message>
    <message>
        <source>ファイルパス</source>
        <translation>File path</translation>
    </message>
    <message>
        <source>送信先</source>
        <translation>Send to</translation>
    </message>
    <message>
        <source>接続中のデバイスが見つかりません</source>
        <translation>Cannot find connected device</translation>
    </message>
    <message>
        <source>送信</source>
        <translation>Send</translation>
    </message>
</context>
<context>
    <name>SendModelToMobile</name>
    <message>
        <source>モデル送信機能</source>
        <translation>Model send feature</translation>
    </message>
</context>
<context>
    <name>MocopiWindow</name>
    <message>
        <source>mocopi 設定 【%1】</source>
        <translation>mocopi settings 【%1】</translation>
    </message>
</context>
<context>
    <name>MocopiWindowForm</name>
    <message>
        <source>ポート</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>PC IPアドレス</source>
        <translation>PC IP address</translation>
    </message>
    <message>
        <source>ステータス</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>● 未接続</source>
        <translation>● Disconnected</translation>
    </message>
    <message>
        <source>● 接続待機中</source>
        <translation>● Waiting to connect</translation>
    </message>
    <message>
        <source>● 接続中</source>
        <translation>● Connected</translation>
    </message>
    <message>
        <source>接続停止</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>接続開始</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>使用するデバイス</source>
        <translation>Select Device</translation>
    </message>
    <message>
        <source>ブレンド割合</source>
        <translation>Blend ratio</translation>
    </message>
    <message>
        <source>カメラ優先</source>
        <translation>camera</translation>
    </message>
    <message>
        <source>バランス</source>
        <translation>balance</translation>
    </message>
    <message>
        <source>mocopi優先</source>
        <translation>mocopi</translation>
    </message>
    <message>
        <source>入力倍率</source>
        <translation>Input scale</translation>
    </message>
    <message>
        <source>手の位置</source>
        <translation>HandPosition</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::Qml::MotionContext</name>
    <message>
        <source>モーションファイルの読み込みに失敗しました。

%1</source>
        <translation>Failed to load the motion file.

%1</translation>
    </message>
</context>
</TS>
