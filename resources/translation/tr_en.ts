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
<context>
    <name>Main</name>
    <message>
        <source>表情・モーション 【%1】</source>
        <translation>Expressions &amp; Motions [%1]</translation>
    </message>
    <message>
        <source>アイテム 表情・モーション 【%1】</source>
        <translation>Item Expressions &amp; Motions [%1]</translation>
    </message>
</context>
<context>
    <name>MotionListWindow</name>
    <message>
        <source>表情編集中</source>
        <translation>Editing an expression</translation>
    </message>
    <message>
        <source>保存されていませんがウィンドウを閉じますか？</source>
        <translation>The expression is not saved. Close the window?</translation>
    </message>
    <message>
        <source>はい</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>MotionListForm.ui</name>
    <message>
        <source>全て展開</source>
        <translation>Expand all</translation>
    </message>
    <message>
        <source>全て閉じる</source>
        <translation>Collapse all</translation>
    </message>
    <message>
        <source>画面非アクティブ時にショートカットを有効にする</source>
        <translation>Enable shortcuts while the window is inactive</translation>
    </message>
    <message>
        <source>ショートカット設定済みのみ表示</source>
        <translation>Show only entries with a shortcut</translation>
    </message>
    <message>
        <source>表情切替時デフォルト状態を経由する</source>
        <translation>Go through the default state when switching expressions</translation>
    </message>
    <message>
        <source>表情</source>
        <translation>Expressions</translation>
    </message>
    <message>
        <source>表情クリア</source>
        <translation>Clear expressions</translation>
    </message>
    <message>
        <source>新規表情作成/カスタムモデル新規編集</source>
        <translation>Create a new expression / Edit the custom model</translation>
    </message>
    <message>
        <source>表情データ読み込み</source>
        <translation>Load expression data</translation>
    </message>
    <message>
        <source>モーション</source>
        <translation>Motions</translation>
    </message>
    <message>
        <source>モーションクリア</source>
        <translation>Clear motions</translation>
    </message>
    <message>
        <source>モーション停止</source>
        <translation>Stop motions</translation>
    </message>
    <message>
        <source>モーションデータ読み込み</source>
        <translation>Load motion data</translation>
    </message>
</context>
<context>
    <name>MotionList</name>
    <message>
        <source>%1の削除</source>
        <translation>Remove the %1</translation>
    </message>
    <message>
        <source>モーション</source>
        <translation>motion</translation>
    </message>
    <message>
        <source>表情</source>
        <translation>expression</translation>
    </message>
    <message>
        <source>%1をorvena VIZAから削除します。
よろしいですか？</source>
        <translation>%1 will be removed from orvena VIZA.
Are you sure?</translation>
    </message>
    <message>
        <source>はい</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>MotionPanelForm.ui</name>
    <message>
        <source>この表情は、表情かけ合わせ禁止の対象です。</source>
        <translation>This expression may not be combined with others.</translation>
    </message>
    <message>
        <source>かけ合わせ禁止の対象になった表情は、同時に1つだけONになります。</source>
        <translation>Only one expression that may not be combined is on at a time.</translation>
    </message>
    <message>
        <source>ONにすると、設定されている他の表情は自動でOFFになります。</source>
        <translation>Turning it on turns the other such expressions off.</translation>
    </message>
    <message>
        <source>モーション</source>
        <translation>Motion</translation>
    </message>
    <message>
        <source>表情</source>
        <translation>Expression</translation>
    </message>
    <message>
        <source>モーションモード</source>
        <translation>Motion mode</translation>
    </message>
    <message>
        <source>通常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>ループ</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>表示名</source>
        <translation>Display name</translation>
    </message>
    <message>
        <source>ショートカット</source>
        <translation>Shortcut</translation>
    </message>
    <message>
        <source>キーが重複しています</source>
        <translation>The key is used twice</translation>
    </message>
    <message>
        <source>画面非アクティブ時にショートカットを有効にする</source>
        <translation>Enable the shortcut while the window is inactive</translation>
    </message>
    <message>
        <source>フェード設定</source>
        <translation>Fade</translation>
    </message>
    <message>
        <source>フェードイン</source>
        <translation>Fade in</translation>
    </message>
    <message>
        <source>フェードアウト</source>
        <translation>Fade out</translation>
    </message>
    <message>
        <source>オプション</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>ショートカットのキーを離すとストップ</source>
        <translation>Stop when the shortcut key is released</translation>
    </message>
    <message>
        <source>ショートカットのキーを離すとオフ</source>
        <translation>Turn off when the shortcut key is released</translation>
    </message>
    <message>
        <source>かけ合わせ禁止の対象にする</source>
        <translation>Do not combine with other expressions</translation>
    </message>
    <message>
        <source>物理演算を上書きする</source>
        <translation>Override physics</translation>
    </message>
    <message>
        <source>表情編集</source>
        <translation>Edit expression</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>EditorPanelForm.ui</name>
    <message>
        <source>表情編集</source>
        <translation>Edit expression</translation>
    </message>
    <message>
        <source>新規表情作成</source>
        <translation>New expression</translation>
    </message>
    <message>
        <source>物理演算パラメータを表示する</source>
        <translation>Show the physics parameters</translation>
    </message>
    <message>
        <source>フェードイン</source>
        <translation>Fade in</translation>
    </message>
    <message>
        <source>フェードアウト</source>
        <translation>Fade out</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>作成</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>別名で作成</source>
        <translation>Save as new</translation>
    </message>
    <message>
        <source>上書き保存</source>
        <translation>Overwrite</translation>
    </message>
    <message>
        <source>保存するフォルダ</source>
        <translation>Folder to save in</translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>保存先</source>
        <translation>Save to</translation>
    </message>
</context>
<context>
    <name>EditorPanelDelegateForm.ui</name>
    <message>
        <source>(+) 加算</source>
        <translation>(+) Add</translation>
    </message>
    <message>
        <source>(*) 乗算</source>
        <translation>(*) Multiply</translation>
    </message>
    <message>
        <source>(=) 上書き</source>
        <translation>(=) Overwrite</translation>
    </message>
    <message>
        <source>モード</source>
        <translation>Mode</translation>
    </message>
</context>
<context>
    <name>XWFileNameInput</name>
    <message>
        <source>※ 同じ名前のファイルが存在します</source>
        <translation>* A file of that name exists</translation>
    </message>
    <message>
        <source>※ ファイル名に使用できない文字が含まれています</source>
        <translation>* The name holds a character that a file name may not have</translation>
    </message>
</context>
<context>
    <name>XWSearchTextField</name>
    <message>
        <source>検索ワード</source>
        <translation>Search word</translation>
    </message>
</context>
</TS>
