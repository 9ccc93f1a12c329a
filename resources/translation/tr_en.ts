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
    <name>Vexalo::Orvena::Viza::Qml::EffectContext</name>
    <message>
        <source>[E400] エフェクトのダウンロードに失敗しました。 %1</source>
        <translation>[E400] Failed to download effect. %1</translation>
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
    <name>AutoPanel</name>
    <message>
        <source>時間(24時間)</source>
        <translation>Time (24-hour clock)</translation>
    </message>
    <message>
        <source>時間(12時間)</source>
        <translation>Time (12-hour clock)</translation>
    </message>
    <message>
        <source>自動再生</source>
        <translation>Auto playback</translation>
    </message>
    <message>
        <source>現在時刻</source>
        <translation>Current time</translation>
    </message>
    <message>
        <source>タイムゾーン</source>
        <translation>Time zone</translation>
    </message>
    <message>
        <source>オプションを開く</source>
        <translation>Open options</translation>
    </message>
</context>
<context>
    <name>LipSyncSampling</name>
    <message>
        <source>リップシンクの自動調整を開始します。
調整にはマイクを使用します。</source>
        <translation>Starts automatic lip-sync adjustment.
Use the microphone for adjustment.</translation>
    </message>
    <message>
        <source>マイクに向かって伸ばさず3回以上
「あ」と発声してください。</source>
        <translation>Say "a" at least three times without
stretching toward the microphone.</translation>
    </message>
    <message>
        <source>マイクに向かって伸ばさず3回以上
「い」と発声してください。</source>
        <translation>Say "i" at least three times without
stretching toward the microphone.</translation>
    </message>
    <message>
        <source>マイクに向かって伸ばさず3回以上
「う」と発声してください。</source>
        <translation>Say "u" at least three times without 
stretching toward the microphone.</translation>
    </message>
    <message>
        <source>マイクに向かって伸ばさず3回以上
「え」と発声してください。</source>
        <translation>Say "e" at least three times without
stretching toward the microphone.</translation>
    </message>
    <message>
        <source>マイクに向かって伸ばさず3回以上
「お」と発声してください。</source>
        <translation>Say "o" at least three times without
stretching toward the microphone.</translation>
    </message>
    <message>
        <source>調整が完了しました。</source>
        <translation>Adjustments have been completed.</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>完了</source>
        <translation>Complete</translation>
    </message>
    <message>
        <source>次へ</source>
        <translation>Next</translation>
    </message>
</context>
<context>
    <name>OtherSettingsPanel</name>
    <message>
        <source>目パチ</source>
        <translation>Eye-blinking</translation>
    </message>
    <message>
        <source>リップシンク</source>
        <translation>Lip-sync</translation>
    </message>
    <message>
        <source>自動設定</source>
        <translation>Auto Setup</translation>
    </message>
    <message>
        <source>リップシンク機能は、マイクから入力した音声に合わせてVexaloモデルの口を動かすことのできる機能です。</source>
        <translation>Lip-sync is a function that moves the mouth of Vexalo model in response to audio input from a microphone.</translation>
    </message>
    <message>
        <source>「口パク」「口の横幅」を自動でリップシンク対応します。</source>
        <translation>Mouth and "Mouth spread" will automatically support lip-sync.</translation>
    </message>
    <message>
        <source>感度調整の「自動設定」のボタンから、入力値倍率の設定を行ってください。</source>
        <translation>Set the input value multiplier from the "Auto Setup" button of the sensitivity adjustment.</translation>
    </message>
    <message>
        <source>※詳細な設定をしたい方は&lt;a href='0'&gt;こちら&lt;/a&gt;</source>
        <translation>*For more detailed settings, please &lt;a href='0'&gt;click here&lt;/a&gt;</translation>
    </message>
    <message>
        <source>次回から表示しない</source>
        <translation>Do not show next time</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>OtherSettingsPanelForm</name>
    <message>
        <source>目パチ</source>
        <translation>Eye-blinking</translation>
    </message>
    <message>
        <source>左右の目パチと眉を揃える</source>
        <translation>Synchronize left/right eye and eyebrows</translation>
    </message>
    <message>
        <source>同期率</source>
        <translation>Synchronization ratio</translation>
    </message>
    <message>
        <source>自動目パチ</source>
        <translation>Automatic Eye-Blinking</translation>
    </message>
    <message>
        <source>自動目パチの頻度</source>
        <translation>Automatic Eye-Blinking frequency</translation>
    </message>
    <message>
        <source>低</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>高</source>
        <translation>High</translation>
    </message>
    <message>
        <source>トラッキング中は自動目パチをオフにする（ウェブカメラのみ）</source>
        <translation>Turn off Automatic Eye-Blinking during tracking (web camera only)</translation>
    </message>
    <message>
        <source>正面以外を向いた時の目パチ補助</source>
        <translation>Eye blink assistance when facing directions other than front</translation>
    </message>
    <message>
        <source>まぶたの動きの速度を検知して、閉じる速度が一定の時に自動で目パチします。</source>
        <translation>Detects the speed of eyelid movement and automatically triggers an eye blink when eyes are closed at a certain speed.</translation>
    </message>
    <message>
        <source>半眼などの繊細な表情はできなくなる代わりに、不自然な表情が減ります。</source>
        <translation>While half-closed eyes and other subtle expressions will no longer be possible, unnatural expressions will be reduced.</translation>
    </message>
    <message>
        <source>正面以外を向いた時に左右の目パチと眉を揃える</source>
        <translation>Align the left and right eye blinks and eyebrows when facing directions other than front</translation>
    </message>
    <message>
        <source>リップシンク</source>
        <translation>Lip-sync</translation>
    </message>
    <message>
        <source>リップシンクを有効にする</source>
        <translation>Enable lip-sync</translation>
    </message>
    <message>
        <source>デバイスが見つかりません</source>
        <translation>Device not found</translation>
    </message>
    <message>
        <source>Vexalo Morvex Editorで設定したモーションシンクを有効にする</source>
        <translation>Enable Motion-sync set in Vexalo Morvex Editor</translation>
    </message>
    <message>
        <source>このモデルのリップシンクを無効化する</source>
        <translation>Disable lip-sync for this model</translation>
    </message>
    <message>
        <source>カメラトラッキングをリップシンクパラメータに合成する</source>
        <translation>Composite camera tracking values into Lipsync parameters</translation>
    </message>
    <message>
        <source>入力デバイス</source>
        <translation>Input device</translation>
    </message>
    <message>
        <source>入力ブースト</source>
        <translation>Input boost</translation>
    </message>
    <message>
        <source>入力しきい値</source>
        <translation>Input threshold</translation>
    </message>
    <message>
        <source>口を閉じるまでの時間</source>
        <translation>Time to close mouth</translation>
    </message>
    <message>
        <source>感度調整</source>
        <translation>Sensitivity</translation>
    </message>
    <message>
        <source>自動設定</source>
        <translation>Auto Setup</translation>
    </message>
    <message>
        <source>入力値倍率</source>
        <translation>Input scales</translation>
    </message>
    <message>
        <source>リップシンク出力確認</source>
        <translation>Lip-sync outputs</translation>
    </message>
    <message>
        <source>マウス</source>
        <translation>Mouse</translation>
    </message>
    <message>
        <source>マウスの位置をウィンドウからディスプレイ基準に変更する</source>
        <translation>Change mouse position from window-based to display-based</translation>
    </message>
    <message>
        <source>ディスプレイ</source>
        <translation>Display</translation>
    </message>
</context>
<context>
    <name>ParameterDetailPanelForm</name>
    <message>
        <source>動きの倍率</source>
        <translation>Motion scale</translation>
    </message>
    <message>
        <source>0% に近づけるほど身体の動きに対して Vexalo モデルがあまり動かなくなり、</source>
        <translation>The closer to 0%, the less the Vexalo model moves in response to body motion,</translation>
    </message>
    <message>
        <source>200% に近づけるほど大きく動くようになります。</source>
        <translation>and the closer to 200%, the more it moves.</translation>
    </message>
    <message>
        <source>スムージング</source>
        <translation>Smoothing</translation>
    </message>
    <message>
        <source>0% に近づけるほど、補正なしで身体の動きをモデルの動きに反映します。</source>
        <translation>The closer to 0%, the model reflects the body's movements without compensation;</translation>
    </message>
    <message>
        <source>100% に近づけるほど反応は遅くなりますが、</source>
        <translation>the closer to 100%, the slower the response,</translation>
    </message>
    <message>
        <source>身体の細かい揺れなどを統合して補正し、なめらかに動かします。</source>
        <translation>but it integrates and compensates for small body movements and smooth movements.</translation>
    </message>
    <message>
        <source>リピートタイプ</source>
        <translation>Repeat type</translation>
    </message>
    <message>
        <source>ループ</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>リピート</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>再生</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>※ 再生速度は %1 ms 以上に設定してください</source>
        <translation>*Please set the playback speed to %1 ms or higher</translation>
    </message>
    <message>
        <source>動きの反転</source>
        <translation>Invert playback</translation>
    </message>
    <message>
        <source>カーブエディタ</source>
        <translation>Curve editor</translation>
    </message>
    <message>
        <source>カーブ全体をコピー</source>
        <translation>Copy entire curve</translation>
    </message>
    <message>
        <source>カーブ全体を貼り付け</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>やり直す</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>デフォルト値を非表示</source>
        <translation>Hide default value</translation>
    </message>
    <message>
        <source>デフォルト値を表示</source>
        <translation>Show default value</translation>
    </message>
    <message>
        <source>スナップを無効化</source>
        <translation>Disable snapping</translation>
    </message>
    <message>
        <source>スナップを有効化</source>
        <translation>Enable snapping</translation>
    </message>
    <message>
        <source>リセット</source>
        <translation>Reset</translation>
    </message>
</context>
<context>
    <name>PhysicsPanel</name>
    <message>
        <source>全体倍率</source>
        <translation>General magnification</translation>
    </message>
    <message>
        <source>物理演算</source>
        <translation>Physics</translation>
    </message>
</context>
<context>
    <name>ParameterSettingForm</name>
    <message>
        <source>動きの設定</source>
        <translation>Movement settings</translation>
    </message>
    <message>
        <source>物理演算</source>
        <translation>Physics</translation>
    </message>
    <message>
        <source>自動再生</source>
        <translation>Auto playback</translation>
    </message>
    <message>
        <source>その他設定</source>
        <translation>Other Settings</translation>
    </message>
    <message>
        <source>一般</source>
        <translation>General</translation>
    </message>
    <message>
        <source>ハンドトラッキング</source>
        <translation>Hand tracking</translation>
    </message>
    <message>
        <source>パーフェクトシンク</source>
        <translation>Perfect sync</translation>
    </message>
    <message>
        <source>ユーザー定義</source>
        <translation>User-defined</translation>
    </message>
    <message>
        <source>全て展開</source>
        <translation>Expand all</translation>
    </message>
    <message>
        <source>全て閉じる</source>
        <translation>Close all</translation>
    </message>
    <message>
        <source>入力値を非表示</source>
        <translation>Hide input values</translation>
    </message>
    <message>
        <source>入力値を表示</source>
        <translation>Show input values</translation>
    </message>
    <message>
        <source>手の左右を入れ替える</source>
        <translation>Swap hands</translation>
    </message>
    <message>
        <source>設定全体をコピー</source>
        <translation>Copy entire setting</translation>
    </message>
    <message>
        <source>設定全体を貼り付け</source>
        <translation>Paste entire setting</translation>
    </message>
    <message>
        <source>パラメータ設定の読込</source>
        <translation>Load parameter settings</translation>
    </message>
    <message>
        <source>上書保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>別名で保存</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>チュートリアル動画を見る</source>
        <translation>Watch tutorial video</translation>
    </message>
    <message>
        <source>ユーザー定義には、プラグインやスクリプトで追加したパラメータが表示されます。</source>
        <translation>User-defined shows parameters added by plug-ins or scripts.</translation>
    </message>
</context>
<context>
    <name>ParameterAddSelector</name>
    <message>
        <source>紐付け済みのパラメータ</source>
        <translation>Connected Parameters</translation>
    </message>
    <message>
        <source>選択パラメータの自動変化</source>
        <translation>Auto change of selected parameters</translation>
    </message>
    <message>
        <source>フィルター</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>メインウィンドウに表示されているモデルからアートメッシュを選択すると、関連するパラメータのみ表示させます。</source>
        <translation>If you select ArtMesh from the models shown in the main window, the relevant parameters will only be displayed.</translation>
    </message>
    <message>
        <source>選択中のアートメッシュ</source>
        <translation>Selected ArtMesh</translation>
    </message>
    <message>
        <source>(表示されているアートメッシュを選択してください)</source>
        <translation>(Please select the art mesh shown)</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>上書き</source>
        <translation>Overwrite</translation>
    </message>
    <message>
        <source>追加</source>
        <translation>Add</translation>
    </message>
</context>
<context>
    <name>ParameterSettingWindow</name>
    <message>
        <source>再生確認</source>
        <translation>Playback Confirmation</translation>
    </message>
    <message>
        <source>パラメータ設定についてのチュートリアル動画があります。再生しますか？
再生時間は%1:%2です。</source>
        <translation>There is a tutorial video on parameter setting. Would you like to play it?
Play time is %1:%2.</translation>
    </message>
    <message>
        <source>次回から表示しない</source>
        <translation>Do not show next time</translation>
    </message>
</context>
<context>
    <name>SourceParameterPanel</name>
    <message>
        <source>【リップシンク対応中】</source>
        <translation>[Lip-sync enabled]</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>パラメータ設定 【%1】</source>
        <translation>Parameter settings {%1}</translation>
    </message>
    <message>
        <source>アイテム パラメータ設定 【%1】</source>
        <translation>Item Parameter settings {%1}</translation>
    </message>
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
    <name>XWDictionary</name>
    <message>
        <source>顔</source>
        <translation>Face</translation>
    </message>
    <message>
        <source>目</source>
        <translation>Eye</translation>
    </message>
    <message>
        <source>口</source>
        <translation>Mouth</translation>
    </message>
    <message>
        <source>リップシンク</source>
        <translation>Lip-sync</translation>
    </message>
    <message>
        <source>左手</source>
        <translation>Left hand</translation>
    </message>
    <message>
        <source>右手</source>
        <translation>Right hand</translation>
    </message>
    <message>
        <source>両手</source>
        <translation>Both hands</translation>
    </message>
    <message>
        <source>顎</source>
        <translation>Jaw</translation>
    </message>
    <message>
        <source>眉</source>
        <translation>Brow</translation>
    </message>
    <message>
        <source>頬</source>
        <translation>Cheek</translation>
    </message>
    <message>
        <source>鼻</source>
        <translation>Nose</translation>
    </message>
    <message>
        <source>舌</source>
        <translation>Tongue</translation>
    </message>
    <message>
        <source>体</source>
        <translation>Body</translation>
    </message>
    <message>
        <source>左腕</source>
        <translation>Left arm</translation>
    </message>
    <message>
        <source>右腕</source>
        <translation>Right arm</translation>
    </message>
    <message>
        <source>左脚</source>
        <translation>Left leg</translation>
    </message>
    <message>
        <source>右脚</source>
        <translation>Right leg</translation>
    </message>
    <message>
        <source>左足</source>
        <translation>Left foot</translation>
    </message>
    <message>
        <source>右足</source>
        <translation>Right foot</translation>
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
<context>
    <name>BlendModeComboBox</name>
    <message>
        <source>合成方法</source>
        <translation>Blending mode</translation>
    </message>
    <message>
        <source>通常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>乗算</source>
        <translation>Multiply</translation>
    </message>
    <message>
        <source>焼きこみカラー</source>
        <translation>Color Burn</translation>
    </message>
    <message>
        <source>焼きこみリニア</source>
        <translation>Linear Burn</translation>
    </message>
    <message>
        <source>スクリーン</source>
        <translation>Screen</translation>
    </message>
    <message>
        <source>加算</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>オーバーレイ</source>
        <translation>Overlay</translation>
    </message>
    <message>
        <source>ソフトライト</source>
        <translation>Soft Light</translation>
    </message>
    <message>
        <source>カラー</source>
        <translation>Color</translation>
    </message>
</context>
<context>
    <name>ColorPickerButton</name>
    <message>
        <source>カラー</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>変更</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>EffectLayer</name>
    <message>
        <source>エフェクト</source>
        <translation>Effect</translation>
    </message>
</context>
<context>
    <name>Eyedropper</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>選択</source>
        <translation>Select</translation>
    </message>
</context>
<context>
    <name>Binary</name>
    <message>
        <source>二値</source>
        <translation>Binary</translation>
    </message>
    <message>
        <source>しきい値</source>
        <translation>Threshold</translation>
    </message>
</context>
<context>
    <name>BlendColor</name>
    <message>
        <source>ブレンドカラー(モデル)</source>
        <translation>Blend color (model)</translation>
    </message>
    <message>
        <source>ブレンド率</source>
        <translation>Blend Rate</translation>
    </message>
</context>
<context>
    <name>Brightness</name>
    <message>
        <source>明るさ・コントラスト</source>
        <translation>Brightness &amp; Contrast</translation>
    </message>
    <message>
        <source>明るさ</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>コントラスト</source>
        <translation>Contrast</translation>
    </message>
</context>
<context>
    <name>ColorGrading</name>
    <message>
        <source>カラーグレーディング</source>
        <translation>Color grading</translation>
    </message>
    <message>
        <source>カラープリセット</source>
        <translation>Color presets</translation>
    </message>
    <message>
        <source>オリジナル</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>シネマティック</source>
        <translation>Cinematic</translation>
    </message>
    <message>
        <source>レトロ風</source>
        <translation>Retro</translation>
    </message>
    <message>
        <source>フィルム風</source>
        <translation>Film style</translation>
    </message>
    <message>
        <source>輝度を維持</source>
        <translation>Maintain luminosity</translation>
    </message>
    <message>
        <source>%1 リフト</source>
        <translation>%1 Lift</translation>
    </message>
    <message>
        <source>%1 ガンマ</source>
        <translation>%1 Gamma</translation>
    </message>
    <message>
        <source>%1 ゲイン</source>
        <translation>%1 Gain</translation>
    </message>
    <message>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>コントラスト</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>ピボット</source>
        <translation>Pivot</translation>
    </message>
</context>
<context>
    <name>Colorize</name>
    <message>
        <source>色相</source>
        <translation>Hue</translation>
    </message>
</context>
<context>
    <name>Dither</name>
    <message>
        <source>ディザリング</source>
        <translation>Dither</translation>
    </message>
    <message>
        <source>粗さ</source>
        <translation>Roughness</translation>
    </message>
    <message>
        <source>不透明度</source>
        <translation>Opacity</translation>
    </message>
</context>
<context>
    <name>Gradation</name>
    <message>
        <source>グラデーション</source>
        <translation>Gradation</translation>
    </message>
    <message>
        <source>グラデーション不透明度</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>開始カラー</source>
        <translation>Start color</translation>
    </message>
    <message>
        <source>終了カラー</source>
        <translation>End color</translation>
    </message>
    <message>
        <source>グラデーション開始位置</source>
        <translation>Start position</translation>
    </message>
    <message>
        <source>グラデーション終了位置</source>
        <translation>End position</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
</context>
<context>
    <name>Halftone</name>
    <message>
        <source>ハーフトーン</source>
        <translation>Half-tone</translation>
    </message>
    <message>
        <source>カラー</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>大きさ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>シアンの量</source>
        <translation>Cyan amount</translation>
    </message>
    <message>
        <source>マゼンタの量</source>
        <translation>Magenta amount</translation>
    </message>
    <message>
        <source>イエローの量</source>
        <translation>Yellow amount</translation>
    </message>
    <message>
        <source>ブラックの量</source>
        <translation>Black amount</translation>
    </message>
    <message>
        <source>暗さの範囲</source>
        <translation>Range of darkness</translation>
    </message>
    <message>
        <source>明るさの範囲</source>
        <translation>Range of brightness</translation>
    </message>
</context>
<context>
    <name>Negation</name>
    <message>
        <source>反転</source>
        <translation>Negation</translation>
    </message>
</context>
<context>
    <name>PixelArt</name>
    <message>
        <source>ピクセルアート</source>
        <translation>Pixel art</translation>
    </message>
    <message>
        <source>ポップアート</source>
        <translation>Pop art</translation>
    </message>
    <message>
        <source>レトロゲーム</source>
        <translation>Retro game</translation>
    </message>
    <message>
        <source>ネオン</source>
        <translation>Neon</translation>
    </message>
    <message>
        <source>夕焼け</source>
        <translation>Sunset</translation>
    </message>
    <message>
        <source>粗さ</source>
        <translation>Roughness</translation>
    </message>
    <message>
        <source>ディザリングの強さ</source>
        <translation>Dithering strength</translation>
    </message>
    <message>
        <source>パレット</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>カスタム</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>色 %1</source>
        <translation>Color %1</translation>
    </message>
</context>
<context>
    <name>Posterize</name>
    <message>
        <source>ポスタライズ</source>
        <translation>Posterize</translation>
    </message>
    <message>
        <source>階調</source>
        <translation>tone gradation</translation>
    </message>
    <message>
        <source>明度補正</source>
        <translation>Brightness Correction</translation>
    </message>
</context>
<context>
    <name>Saturation</name>
    <message>
        <source>彩度</source>
        <translation>Saturation</translation>
    </message>
</context>
<context>
    <name>SwapColor</name>
    <message>
        <source>特定色の変更</source>
        <translation>Swap Color</translation>
    </message>
    <message>
        <source>変更前の色</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>変更後の色</source>
        <translation>After</translation>
    </message>
    <message>
        <source>色相の誤差範囲</source>
        <translation>Hue error range</translation>
    </message>
    <message>
        <source>彩度の誤差範囲</source>
        <translation>Saturation error range</translation>
    </message>
    <message>
        <source>明度の誤差範囲</source>
        <translation>Brightness error range</translation>
    </message>
</context>
<context>
    <name>TintTritone</name>
    <message>
        <source>カラートーン</source>
        <translation>Color Tone</translation>
    </message>
    <message>
        <source>トーン数</source>
        <translation>Number of Tones</translation>
    </message>
    <message>
        <source>ハイライト</source>
        <translation>Highlights</translation>
    </message>
    <message>
        <source>中間調</source>
        <translation>Midtones</translation>
    </message>
    <message>
        <source>シャドー</source>
        <translation>Shadows</translation>
    </message>
    <message>
        <source>不透明度</source>
        <translation>Opacity</translation>
    </message>
</context>
</TS>
