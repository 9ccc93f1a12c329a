<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
<context>
    <name>Aberration</name>
    <message>
        <source>色収差(イラスト)</source>
        <translation>Color aberration (illustration)</translation>
    </message>
    <message>
        <source>距離</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
</context>
<context>
    <name>AberrationCamera</name>
    <message>
        <source>色収差(カメラ)</source>
        <translation>Color aberration (camera)</translation>
    </message>
    <message>
        <source>距離</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>曲率</source>
        <translation>Curvature</translation>
    </message>
</context>
<context>
    <name>AboutForm.ui</name>
    <message>
        <source>https://orvena.app/terms/</source>
        <translation>https://orvena.app/terms/</translation>
    </message>
    <message>
        <source>バージョン</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>利用規約</source>
        <translation>Terms of Use</translation>
    </message>
    <message>
        <source>ライブラリ一覧</source>
        <translation>Libraries</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>About Qt</translation>
    </message>
    <message>
        <source>VOICEVOX 音声モデル</source>
        <translation>VOICEVOX voice models</translation>
    </message>
</context>
<context>
    <name>AccountManagementForm.ui</name>
    <message>
        <source>orvena ユーザー名:</source>
        <translation>orvena Username:</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>ログアウト</source>
        <translation>Log Out</translation>
    </message>
    <message>
        <source>ブラウザでサインアウトページが開きます</source>
        <translation>A sign out page opens in your browser</translation>
    </message>
    <message>
        <source>キーリングを使えないため、サインインの情報はあなただけが読めるファイルに保存しています:
%1</source>
        <translation>The keyring cannot be used, so your sign-in is kept in a file only you can read:
%1</translation>
    </message>
</context>
<context>
    <name>AccountManagementWindow</name>
    <message>
        <source>orvena アカウント</source>
        <translation>orvena Account</translation>
    </message>
</context>
<context>
    <name>AccountReauthDialog</name>
    <message>
        <source>アカウント再認証</source>
        <translation>Reauthentication</translation>
    </message>
    <message>
        <source>アカウントの再認証が必要です。再度サインインしてください。
ブラウザでサインアウトページが開きます。</source>
        <translation>Reauthentication is required. Please sign in again.
A sign out page opens in your browser.</translation>
    </message>
    <message>
        <source>サインイン画面に戻る</source>
        <translation>Return to sign-in screen</translation>
    </message>
</context>
<context>
    <name>AdjusterPanel</name>
    <message>
        <source>トラッキング項目</source>
        <translation>Tracking item</translation>
    </message>
    <message>
        <source>最小値</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>トラッキング入力範囲</source>
        <translation>Tracking input range</translation>
    </message>
    <message>
        <source>最大値</source>
        <translation>Maximum</translation>
    </message>
</context>
<context>
    <name>AdjusterRow</name>
    <message>
        <source>セット</source>
        <translation>Set</translation>
    </message>
</context>
<context>
    <name>AfterImage</name>
    <message>
        <source>残像</source>
        <translation>After Image</translation>
    </message>
    <message>
        <source>ぼかし</source>
        <translation>Blur</translation>
    </message>
    <message>
        <source>残像の濃さ</source>
        <translation>opacity</translation>
    </message>
</context>
<context>
    <name>Ai</name>
    <message>
        <source>感情分析でエラーが発生しました。設定でオンオフを切り替えると再起動します。</source>
        <translation>An error occurred in emotion analysis. Switch it off and on in the settings to restart it.</translation>
    </message>
    <message>
        <source>音声入力を開始できませんでした。</source>
        <translation>Could not start voice input.</translation>
    </message>
    <message>
        <source>音声入力の停止</source>
        <translation>Voice input stopped</translation>
    </message>
    <message>
        <source>音声認識が長時間稼働していたため停止しました。続けますか？</source>
        <translation>Speech recognition was stopped because it ran for a long time. Continue?</translation>
    </message>
    <message>
        <source>続ける</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>会話往復数の上限</source>
        <translation>Round-trip limit</translation>
    </message>
    <message>
        <source>会話往復数が上限に達したため送信を停止しました。続けますか？</source>
        <translation>Sending was stopped because the conversation reached its round-trip limit. Continue?</translation>
    </message>
    <message>
        <source>このキャラクターはカメラなど別のトラッキングで動いています。別のトラッキングが優先されるため、読み上げに合わせた口の動きと会話の感情の表情は表示されません。</source>
        <translation>This character is driven by another tracking, such as a camera. That tracking takes priority, so the mouth does not follow the speech and the conversation&apos;s emotion does not show on the face.</translation>
    </message>
</context>
<context>
    <name>AiChatComposer</name>
    <message>
        <source>準備中…</source>
        <translation>Preparing…</translation>
    </message>
    <message>
        <source>音声を入力</source>
        <translation>Speak now</translation>
    </message>
    <message>
        <source>テキストを入力</source>
        <translation>Enter text</translation>
    </message>
    <message>
        <source>録音中</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>送信</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>ストップ</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>AiChatForm.ui</name>
    <message>
        <source>チャット AI との接続設定がされていません</source>
        <translation>The connection to the chat AI is not set up</translation>
    </message>
    <message>
        <source>VOICEVOX モデルが選択されていません</source>
        <translation>No VOICEVOX model is selected</translation>
    </message>
    <message>
        <source>音声認識モデルがダウンロードされていません</source>
        <translation>The speech recognition model has not been downloaded</translation>
    </message>
    <message>
        <source>感情分析モデルがダウンロードされていません</source>
        <translation>The emotion analysis model has not been downloaded</translation>
    </message>
    <message>
        <source>チャットを削除してリセット</source>
        <translation>Delete chat and reset</translation>
    </message>
</context>
<context>
    <name>AiOnboardingPanelForm.ui</name>
    <message>
        <source>初期セットアップ</source>
        <translation>Initial setup</translation>
    </message>
    <message>
        <source>チャットAIとの接続設定が必須です。APIキーの取得方法など、詳しい使い方は&lt;a href=&quot;%1&quot;&gt;こちら&lt;/a&gt;</source>
        <translation>A connection to a chat AI is required. For details such as how to get an API key, see &lt;a href=&quot;%1&quot;&gt;here&lt;/a&gt;</translation>
    </message>
    <message>
        <source>接続先 URL</source>
        <translation>Endpoint URL</translation>
    </message>
    <message>
        <source>モデル名</source>
        <translation>Model name</translation>
    </message>
    <message>
        <source>API キー</source>
        <translation>API key</translation>
    </message>
    <message>
        <source>APIキーを使用する場合は https の接続先を指定してください</source>
        <translation>Use an https endpoint when you use an API key</translation>
    </message>
    <message>
        <source>音声入力・読み上げ・感情分析に必要なデータ（%1）をダウンロードします</source>
        <translation>Download the data needed for voice input, read-aloud and emotion analysis (%1)</translation>
    </message>
    <message>
        <source>ダウンロード</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>ダウンロードに失敗しました</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>展開中…</source>
        <translation>Extracting…</translation>
    </message>
    <message>
        <source>ダウンロード済み</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>後で設定</source>
        <translation>Set up later</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>AiSettings</name>
    <message>
        <source>VOICEVOX キャラクターライセンス</source>
        <translation>VOICEVOX character license</translation>
    </message>
    <message>
        <source>同意</source>
        <translation>Agree</translation>
    </message>
</context>
<context>
    <name>AiSettingsForm.ui</name>
    <message>
        <source>ダウンロード済み</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>ダウンロード</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>展開中…</source>
        <translation>Extracting…</translation>
    </message>
    <message>
        <source>ダウンロードに失敗しました</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>チャットAI</source>
        <translation>Chat AI</translation>
    </message>
    <message>
        <source>接続先 URL</source>
        <translation>Endpoint URL</translation>
    </message>
    <message>
        <source>接続成功</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>接続中</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>未接続</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>チャットに失敗する場合、モデル名を確認してください</source>
        <translation>If chatting fails, check the model name</translation>
    </message>
    <message>
        <source>URL または API キーを確認してください</source>
        <translation>Check the URL or the API key</translation>
    </message>
    <message>
        <source>モデル名</source>
        <translation>Model name</translation>
    </message>
    <message>
        <source>API キー</source>
        <translation>API key</translation>
    </message>
    <message>
        <source>APIキーを使用する場合は https の接続先を指定してください</source>
        <translation>Use an https endpoint when you use an API key</translation>
    </message>
    <message>
        <source>API キーはデバイスに安全に保存されます。</source>
        <translation>The API key is stored securely on this device.</translation>
    </message>
    <message>
        <source>AI の性格・設定</source>
        <translation>AI personality and setting</translation>
    </message>
    <message>
        <source>AI の性格や口調を自由に記述してください</source>
        <translation>Describe the AI&apos;s personality and way of speaking freely</translation>
    </message>
    <message>
        <source>ユーザープロフィール</source>
        <translation>User profile</translation>
    </message>
    <message>
        <source>あなたの情報を AI に伝えて会話に反映させます。複数の項目はカンマ区切りで入力してください。</source>
        <translation>Tells the AI about you so the conversation reflects it. Separate several entries with commas.</translation>
    </message>
    <message>
        <source>入力内容はこの端末に保存され、会話時に設定した AI へ送信されます。パスワードや口座情報などの機密情報は入力しないでください。</source>
        <translation>What you enter is stored on this device and sent to the configured AI during conversations. Do not enter confidential information such as passwords or bank details.</translation>
    </message>
    <message>
        <source>呼び名</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>AI からの呼ばれ方</source>
        <translation>How the AI calls you</translation>
    </message>
    <message>
        <source>好きなもの</source>
        <translation>Likes</translation>
    </message>
    <message>
        <source>例: ラーメン, 映画, ...</source>
        <translation>e.g. ramen, movies, ...</translation>
    </message>
    <message>
        <source>苦手なもの</source>
        <translation>Dislikes</translation>
    </message>
    <message>
        <source>例: ピーマン, 早起き, ...</source>
        <translation>e.g. green peppers, getting up early, ...</translation>
    </message>
    <message>
        <source>趣味</source>
        <translation>Hobbies</translation>
    </message>
    <message>
        <source>例: ゲーム, 読書, ...</source>
        <translation>e.g. games, reading, ...</translation>
    </message>
    <message>
        <source>読み上げ（VOICEVOX）</source>
        <translation>Read-aloud (VOICEVOX)</translation>
    </message>
    <message>
        <source>AI の応答を読み上げる</source>
        <translation>Read the AI&apos;s replies aloud</translation>
    </message>
    <message>
        <source>お使いの環境では読み上げを利用できません</source>
        <translation>Read-aloud is not available in your environment</translation>
    </message>
    <message>
        <source>音声データ</source>
        <translation>Voice data</translation>
    </message>
    <message>
        <source>読み上げには音声データ（約1GB）のダウンロードが必要です</source>
        <translation>Read-aloud needs the voice data (about 1 GB) to be downloaded</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>音声</source>
        <translation>Voice</translation>
    </message>
    <message>
        <source>- - -選択してください- - -</source>
        <translation>- - -Please select- - -</translation>
    </message>
    <message>
        <source>出力デバイス</source>
        <translation>Output device</translation>
    </message>
    <message>
        <source>音声入力</source>
        <translation>Voice input</translation>
    </message>
    <message>
        <source>音声認識モデル</source>
        <translation>Speech recognition model</translation>
    </message>
    <message>
        <source>音声入力には音声認識モデル（約1GB）のダウンロードが必要です</source>
        <translation>Voice input needs the speech recognition model (about 1 GB) to be downloaded</translation>
    </message>
    <message>
        <source>感情分析</source>
        <translation>Emotion analysis</translation>
    </message>
    <message>
        <source>会話からAIの感情を分析する</source>
        <translation>Analyse the AI&apos;s emotion from the conversation</translation>
    </message>
    <message>
        <source>感情分析モデル</source>
        <translation>Emotion analysis model</translation>
    </message>
    <message>
        <source>感情分析には会話内容から感情を推定するモデル（%1）のダウンロードが必要です</source>
        <translation>Emotion analysis needs a model that estimates emotions from the conversation (%1) to be downloaded</translation>
    </message>
    <message>
        <source>このローカルモデルは Google Gemma を使用します。&lt;a href=&quot;%1&quot;&gt;Gemma 利用規約&lt;/a&gt;および Prohibited Use Policy が適用されます。</source>
        <translation>This local model uses Google Gemma. The &lt;a href=&quot;%1&quot;&gt;Gemma Terms of Use&lt;/a&gt; and the Prohibited Use Policy apply.</translation>
    </message>
    <message>
        <source>OBS 字幕出力</source>
        <translation>OBS subtitle output</translation>
    </message>
    <message>
        <source>AI の応答を字幕として出力する</source>
        <translation>Output the AI&apos;s replies as subtitles</translation>
    </message>
    <message>
        <source>出力方式</source>
        <translation>Output method</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>OBS WebSocket</source>
        <translation>OBS WebSocket</translation>
    </message>
    <message>
        <source>出力ファイル名</source>
        <translation>Output file name</translation>
    </message>
    <message>
        <source>パスワード</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>OBS の「ツール → WebSocket サーバー設定」でサーバーを有効にし、上記ソース名と同じ名前のテキストソースを作成してください。</source>
        <translation>In OBS, enable the server under &quot;Tools → WebSocket Server Settings&quot; and create a text source with the same name as the source name above.</translation>
    </message>
    <message>
        <source>ソース名</source>
        <translation>Source name</translation>
    </message>
    <message>
        <source>AI 字幕</source>
        <translation>AI subtitles</translation>
    </message>
    <message>
        <source>使用量の制限</source>
        <translation>Usage limits</translation>
    </message>
    <message>
        <source>音声入力の稼働時間の上限</source>
        <translation>Voice input running-time limit</translation>
    </message>
    <message>
        <source>分</source>
        <translation>min</translation>
    </message>
    <message>
        <source>会話往復数の上限</source>
        <translation>Round-trip limit</translation>
    </message>
    <message>
        <source>往復</source>
        <translation>round trips</translation>
    </message>
    <message>
        <source>会話履歴の自動要約</source>
        <translation>Automatic summary of the chat history</translation>
    </message>
    <message>
        <source>往復ごと</source>
        <translation>round trips each</translation>
    </message>
    <message>
        <source>サポート</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>詳しい使い方</source>
        <translation>How to use</translation>
    </message>
    <message>
        <source>キーが重複しています</source>
        <translation>The key is used twice</translation>
    </message>
    <message>
        <source>カスタム項目</source>
        <translation>Custom fields</translation>
    </message>
    <message>
        <source>値</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>項目</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>追加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>この項目は既に登録されています。登録済み一覧で値を編集してください。</source>
        <translation>This field already exists. Edit its value in the list above.</translation>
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
        <source>この音量より小さい入力を無音とみなします。&lt;br&gt;しきい値を上げると周囲のノイズを拾いにくくなりますが、小声を取りこぼしやすくなります。</source>
        <translation>Input quieter than this level counts as silence.&lt;br&gt;A higher threshold picks up less background noise but may miss quiet speech.</translation>
    </message>
    <message>
        <source>テスト停止</source>
        <translation>Stop test</translation>
    </message>
    <message>
        <source>マイクテスト</source>
        <translation>Test microphone</translation>
    </message>
    <message>
        <source>ノイズ抑制</source>
        <translation>Noise suppression</translation>
    </message>
    <message>
        <source>マイクに入る物音などによる誤認識を抑えます。&lt;br&gt;強くするほど効果は上がりますが、短い発話を取りこぼしやすくなります。</source>
        <translation>Keeps noises picked up by the microphone from being recognised as speech.&lt;br&gt;Stronger settings work better but may miss short utterances.</translation>
    </message>
    <message>
        <source>無し</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>標準</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>強</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>音声認識のオンオフ切り替え</source>
        <translation>Turn speech recognition on and off</translation>
    </message>
    <message>
        <source>画面非アクティブ時に音声認識のオン/オフ切り替えを有効にする</source>
        <translation>Allow turning speech recognition on and off while the window is inactive</translation>
    </message>
    <message>
        <source>プッシュトゥトーク（押している間だけ録音）</source>
        <translation>Push to talk (records only while held)</translation>
    </message>
    <message>
        <source>画面非アクティブ時にプッシュトゥトークを有効にする</source>
        <translation>Allow push to talk while the window is inactive</translation>
    </message>
    <message>
        <source>ファイル名を変更するには字幕出力をオフにしてください</source>
        <translation>Turn caption output off to change the file name</translation>
    </message>
    <message>
        <source>出力先フォルダ</source>
        <translation>Output folder</translation>
    </message>
    <message>
        <source>字幕ファイルはアプリのデータフォルダに自動生成されます。OBS のテキストソースで「ファイルからの読み取り」の参照先に上記フォルダ内の出力ファイルを指定してください。</source>
        <translation>The caption file is created in the app&apos;s data folder. In an OBS text source, choose &quot;Read from file&quot; and select the output file in the folder above.</translation>
    </message>
    <message>
        <source>音声入力の連続稼働がこの時間を超えると、一旦停止して続行を確認します。</source>
        <translation>When speech input has run continuously for this long, it pauses and asks whether to continue.</translation>
    </message>
    <message>
        <source>稼働時間の上限が無効です。離席中などに音声入力が誤検知を送信し続けても停止しません。</source>
        <translation>The running time limit is off. Speech input will not stop even if it keeps sending false detections while you are away.</translation>
    </message>
    <message>
        <source>推奨より長い設定です。意図しない送信が積み重なる可能性があります。</source>
        <translation>This is longer than recommended. Unintended messages may pile up.</translation>
    </message>
    <message>
        <source>1 回のセッションでこの往復数に達すると送信を停止します（現在 %1 往復）。</source>
        <translation>Sending stops when a session reaches this number of round trips (currently %1).</translation>
    </message>
    <message>
        <source>上限が無効です。会話往復数に上限がかかりません。</source>
        <translation>The limit is off. There is no limit on the number of round trips.</translation>
    </message>
    <message>
        <source>推奨より多い設定です。想定よりトークン量が大きくなる可能性があります。</source>
        <translation>This is more than recommended. Token usage may grow larger than expected.</translation>
    </message>
    <message>
        <source>会話が伸びたとき、この往復数ごとに古い履歴を要約して圧縮します。</source>
        <translation>As the conversation grows, older history is summarised every this many round trips.</translation>
    </message>
    <message>
        <source>自動要約が無効です。会話が長くなるほど入力トークンが増え続けます。</source>
        <translation>Automatic summaries are off. Input tokens keep growing as the conversation gets longer.</translation>
    </message>
    <message>
        <source>推奨より長い間隔です。要約頻度が下がり入力トークンが増えますが、キャッシュが失われる頻度が下がります。</source>
        <translation>This interval is longer than recommended. Summaries are less frequent and input tokens grow, but the cache is lost less often.</translation>
    </message>
    <message>
        <source>OBS に接続しています</source>
        <translation>Connected to OBS</translation>
    </message>
    <message>
        <source>OBS に接続中…</source>
        <translation>Connecting to OBS…</translation>
    </message>
    <message>
        <source>OBS の認証を待っています…</source>
        <translation>Waiting for OBS to accept the login…</translation>
    </message>
    <message>
        <source>OBS に接続できていません。再接続を待っています</source>
        <translation>Not connected to OBS. Waiting to try again</translation>
    </message>
    <message>
        <source>字幕出力がオフのため接続していません</source>
        <translation>Not connected: subtitle output is off</translation>
    </message>
    <message>
        <source>この環境の感情分析サーバーは代替品です。ダウンロードは実際のモデルを取得せずにすぐ終わり、感情はメッセージ中の言葉から決まります。</source>
        <translation>The emotion analysis server here is a stand-in. Its download ends at once without fetching a real model, and the emotion comes from the words of the message.</translation>
    </message>
</context>
<context>
    <name>AiSettingsWindow</name>
    <message>
        <source>AI 設定</source>
        <translation>AI Settings</translation>
    </message>
</context>
<context>
    <name>AiUsageNoticeDialog</name>
    <message>
        <source>AI アシスタント機能について</source>
        <translation>About the AI assistant</translation>
    </message>
    <message>
        <source>ご利用のチャットAI（ChatGPT, Gemini, ローカルLLMなど）と連携する機能です</source>
        <translation>This feature works with the chat AI you use (ChatGPT, Gemini, a local LLM and so on)</translation>
    </message>
    <message>
        <source>VexaloモデルのデータはチャットAIへ送信されず、学習にも利用されません</source>
        <translation>Vexalo model data is not sent to the chat AI and is not used for training</translation>
    </message>
    <message>
        <source>チャット内容・キャラクター設定など、AIとの対話のための入力情報は接続先AIに送信され、各サービスの規約・設定に基づいて取り扱われます</source>
        <translation>What you enter to talk with the AI, such as the chat and the character settings, is sent to the connected AI and handled under each service&apos;s terms and settings</translation>
    </message>
    <message>
        <source>詳しい使い方は&lt;a href=&quot;%1&quot;&gt;こちら&lt;/a&gt;</source>
        <translation>For details, see &lt;a href=&quot;%1&quot;&gt;here&lt;/a&gt;</translation>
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
    <name>AiWindow</name>
    <message>
        <source>AI アシスタント</source>
        <translation>AI Assistant</translation>
    </message>
</context>
<context>
    <name>AmbientLight</name>
    <message>
        <source>環境光</source>
        <translation>Environmental lighting</translation>
    </message>
    <message>
        <source>参照する画面を選択</source>
        <translation>Select the reference screen</translation>
    </message>
    <message>
        <source>ディスプレイ</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>ウィンドウ</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>ブレンド率</source>
        <translation>Blend Rate</translation>
    </message>
    <message>
        <source>グラデーションを有効にする</source>
        <translation>Apply gradation</translation>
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
    <name>AppOptionForm.ui</name>
    <message>
        <source>ウィンドウに合わせる</source>
        <translation>Fit to window</translation>
    </message>
    <message>
        <source>カスタム解像度</source>
        <translation>Custom resolution</translation>
    </message>
    <message>
        <source>印刷用解像度</source>
        <translation>Print resolution</translation>
    </message>
    <message>
        <source>A4・横 (297 x 210mm)</source>
        <translation>A4 landscape (297 x 210mm)</translation>
    </message>
    <message>
        <source>A4・縦 (210 x 297mm)</source>
        <translation>A4 portrait (210 x 297mm)</translation>
    </message>
    <message>
        <source>B5・横 (257 x 182mm)</source>
        <translation>B5 landscape (257 x 182mm)</translation>
    </message>
    <message>
        <source>B5・縦 (182 x 257mm)</source>
        <translation>B5 portrait (182 x 257mm)</translation>
    </message>
    <message>
        <source>A5・横 (210 x 148mm)</source>
        <translation>A5 landscape (210 x 148mm)</translation>
    </message>
    <message>
        <source>A5・縦 (148 x 210mm)</source>
        <translation>A5 portrait (148 x 210mm)</translation>
    </message>
    <message>
        <source>B6・横 (182 x 128mm)</source>
        <translation>B6 landscape (182 x 128mm)</translation>
    </message>
    <message>
        <source>B6・縦 (128 x 182mm)</source>
        <translation>B6 portrait (128 x 182mm)</translation>
    </message>
    <message>
        <source>A6・横 (148 x 105mm)</source>
        <translation>A6 landscape (148 x 105mm)</translation>
    </message>
    <message>
        <source>A6・縦 (105 x 148mm)</source>
        <translation>A6 portrait (105 x 148mm)</translation>
    </message>
    <message>
        <source>カスタム</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>72 (Web表示用推奨)</source>
        <translation>72 (recommended for the web)</translation>
    </message>
    <message>
        <source>300 (印刷用推奨)</source>
        <translation>300 (recommended for print)</translation>
    </message>
    <message>
        <source>一般</source>
        <translation>General</translation>
    </message>
    <message>
        <source>スクリーンショット</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>録画</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>リセット</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>全体リセット</source>
        <translation>Reset all</translation>
    </message>
    <message>
        <source>次のモデルを選択</source>
        <translation>Select next model</translation>
    </message>
    <message>
        <source>次のアイテムを選択</source>
        <translation>Select next item</translation>
    </message>
    <message>
        <source>画面最大化</source>
        <translation>Maximize window</translation>
    </message>
    <message>
        <source>カメラ</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>カメラリセット（顔）</source>
        <translation>Camera reset (face)</translation>
    </message>
    <message>
        <source>カメラリセット（左手）</source>
        <translation>Camera reset (left hand)</translation>
    </message>
    <message>
        <source>カメラリセット（右手）</source>
        <translation>Camera reset (right hand)</translation>
    </message>
    <message>
        <source>カメラリセット（両手）</source>
        <translation>Camera reset (both hands)</translation>
    </message>
    <message>
        <source>ウィンドウ</source>
        <translation>Windows</translation>
    </message>
    <message>
        <source>モデルウィンドウを開く</source>
        <translation>Open model window</translation>
    </message>
    <message>
        <source>カメラウィンドウを開く</source>
        <translation>Open camera window</translation>
    </message>
    <message>
        <source>背景ウィンドウを開く</source>
        <translation>Open background window</translation>
    </message>
    <message>
        <source>エフェクトウィンドウを開く</source>
        <translation>Open effect window</translation>
    </message>
    <message>
        <source>コラボウィンドウを開く</source>
        <translation>Open collaboration window</translation>
    </message>
    <message>
        <source>アイテム一覧ウィンドウを開く</source>
        <translation>Open item list window</translation>
    </message>
    <message>
        <source>アイテム操作ウィンドウを開く</source>
        <translation>Open item control window</translation>
    </message>
    <message>
        <source>表情・モーションウィンドウを開く</source>
        <translation>Open expression &amp; motion window</translation>
    </message>
    <message>
        <source>パラメータ設定ウィンドウを開く</source>
        <translation>Open parameter settings window</translation>
    </message>
    <message>
        <source>orvena アカウント設定を開く</source>
        <translation>Open orvena account settings</translation>
    </message>
    <message>
        <source>オプションウィンドウを開く</source>
        <translation>Open options window</translation>
    </message>
    <message>
        <source>プラグインウィンドウを開く</source>
        <translation>Open plug-in window</translation>
    </message>
    <message>
        <source>スクリプトウィンドウを開く</source>
        <translation>Open script window</translation>
    </message>
    <message>
        <source>Morvex ウィンドウを開く</source>
        <translation>Open Morvex window</translation>
    </message>
    <message>
        <source>シーンウィンドウを開く</source>
        <translation>Open scene window</translation>
    </message>
    <message>
        <source>音声認識</source>
        <translation>Speech recognition</translation>
    </message>
    <message>
        <source>音声認識のオンオフ</source>
        <translation>Speech recognition on/off</translation>
    </message>
    <message>
        <source>プッシュトゥトーク</source>
        <translation>Push to talk</translation>
    </message>
    <message>
        <source>キーが重複しています</source>
        <translation>The key is used twice</translation>
    </message>
    <message>
        <source>画面非アクティブ時にショートカットを有効にする</source>
        <translation>Enable shortcuts while the window is inactive</translation>
    </message>
    <message>
        <source>フォルダを開く</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>プロフィール</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>ユーザー名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>※ ユーザー名は16文字以内である必要があります</source>
        <translation>* The user name must be 16 characters or fewer</translation>
    </message>
    <message>
        <source>タイムゾーン</source>
        <translation>Time zone</translation>
    </message>
    <message>
        <source>グラフィックス</source>
        <translation>Graphics</translation>
    </message>
    <message>
        <source>描画FPS</source>
        <translation>Rendering FPS</translation>
    </message>
    <message>
        <source>マスクテクスチャの大きさ</source>
        <translation>Mask texture size</translation>
    </message>
    <message>
        <source>ウィンドウに合わせる（推奨）</source>
        <translation>Fit to window (recommended)</translation>
    </message>
    <message>
        <source>レンダリング解像度</source>
        <translation>Rendering resolution</translation>
    </message>
    <message>
        <source>適用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>印刷用設定</source>
        <translation>Print settings</translation>
    </message>
    <message>
        <source>OBSプラグインを有効にする</source>
        <translation>Enable OBS plug-in</translation>
    </message>
    <message>
        <source>Spout2 を有効にする</source>
        <translation>Enable Spout2</translation>
    </message>
    <message>
        <source>Syphon を有効にする</source>
        <translation>Enable Syphon</translation>
    </message>
    <message>
        <source>ウィンドウを最前面で固定する</source>
        <translation>Keep the window on top</translation>
    </message>
    <message>
        <source>ウィンドウサイズを固定する</source>
        <translation>Fix the window size</translation>
    </message>
    <message>
        <source>GPU優先度を高くする</source>
        <translation>Raise GPU priority</translation>
    </message>
    <message>
        <source>GPU優先度をさらに高くする</source>
        <translation>Raise GPU priority further</translation>
    </message>
    <message>
        <source>アプリやPCがクラッシュする可能性があります。</source>
        <translation>The app or the PC may crash.</translation>
    </message>
    <message>
        <source>レンダリング方式</source>
        <translation>Rendering method</translation>
    </message>
    <message>
        <source>Metal(β版)</source>
        <translation>Metal (beta)</translation>
    </message>
    <message>
        <source>変更は次回起動時に反映されます</source>
        <translation>Takes effect at the next start</translation>
    </message>
    <message>
        <source>物理演算</source>
        <translation>Physics</translation>
    </message>
    <message>
        <source>物理演算FPS</source>
        <translation>Physics FPS</translation>
    </message>
    <message>
        <source>ドラッグ時に物理演算を適用</source>
        <translation>Apply physics while dragging</translation>
    </message>
    <message>
        <source>物理演算に重力を適用</source>
        <translation>Apply gravity to physics</translation>
    </message>
    <message>
        <source>物理演算に風を適用</source>
        <translation>Apply wind to physics</translation>
    </message>
    <message>
        <source>強さ</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>向き</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>移動ディレイ</source>
        <translation>Move delay</translation>
    </message>
    <message>
        <source>ショートカット (アプリ)</source>
        <translation>Shortcuts (app)</translation>
    </message>
    <message>
        <source>ショートカット (モデル)</source>
        <translation>Shortcuts (model)</translation>
    </message>
    <message>
        <source>※ アクセシビリティの許可有効</source>
        <translation>* Accessibility permission granted</translation>
    </message>
    <message>
        <source>※ OSの設定から許可が必要です</source>
        <translation>* Permission is needed in the system settings</translation>
    </message>
    <message>
        <source>表情</source>
        <translation>Expressions</translation>
    </message>
    <message>
        <source>表情クリア</source>
        <translation>Clear expression</translation>
    </message>
    <message>
        <source>モーション</source>
        <translation>Motions</translation>
    </message>
    <message>
        <source>モーションクリア</source>
        <translation>Clear motion</translation>
    </message>
    <message>
        <source>モーション停止</source>
        <translation>Stop motion</translation>
    </message>
    <message>
        <source>ショートカット (シーン)</source>
        <translation>Shortcuts (scene)</translation>
    </message>
    <message>
        <source>タイマー</source>
        <translation>Timer</translation>
    </message>
    <message>
        <source>オフ</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>3秒</source>
        <translation>3 s</translation>
    </message>
    <message>
        <source>10秒</source>
        <translation>10 s</translation>
    </message>
    <message>
        <source>保存先</source>
        <translation>Save to</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>停止中…</source>
        <translation>Stopping…</translation>
    </message>
    <message>
        <source>録画終了</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>録画開始</source>
        <translation>Start recording</translation>
    </message>
    <message>
        <source>入力デバイス</source>
        <translation>Input device</translation>
    </message>
    <message>
        <source>ファイルの場所</source>
        <translation>File locations</translation>
    </message>
    <message>
        <source>モデルの場所</source>
        <translation>Models</translation>
    </message>
    <message>
        <source>背景画像の場所</source>
        <translation>Background images</translation>
    </message>
    <message>
        <source>アイテムの場所</source>
        <translation>Items</translation>
    </message>
    <message>
        <source>エフェクトの場所</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>サポート</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>cdi3.json との整合性をチェックする</source>
        <translation>Check consistency with cdi3.json</translation>
    </message>
    <message>
        <source>提出用のログ情報を作成</source>
        <translation>Create log information for support</translation>
    </message>
</context>
<context>
    <name>AppOptionWindow</name>
    <message>
        <source>オプション</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>OBSプラグインについて</source>
        <translation>About the OBS plug-in</translation>
    </message>
    <message>
        <source>OBSプラグインを使うと、OBS Studio に直接映像を送ることができます。プラグインはダウンロードページから入手してください。</source>
        <translation>With the OBS plug-in the picture goes straight to OBS Studio. Get the plug-in from the download page.</translation>
    </message>
    <message>
        <source>ダウンロード</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>https://orvena.example/download/#OBSPlugin</source>
        <translation>https://orvena.example/en/download/#OBSPlugin</translation>
    </message>
    <message>
        <source>同意事項</source>
        <translation>Consent</translation>
    </message>
    <message>
        <source>① ご提供いただいたログ情報は、お問い合わせいただいた不具合の調査目的のみに使用し、契約上の「秘密情報」として適切に管理いたします。</source>
        <translation>① The log information you provide is used only to investigate the problem you reported, and is managed appropriately as &quot;confidential information&quot; under the contract.</translation>
    </message>
    <message>
        <source>② 調査を円滑に進めるため、業務委託先などの第三者にログ情報を開示する場合があります。その際は、当社と同等の秘密保持義務を課し、情報の適正な取扱いを徹底いたします。</source>
        <translation>② To carry out the investigation smoothly, we may disclose the log information to third parties such as our contractors. In that case, we impose on them confidentiality obligations equal to our own and make sure the information is handled properly.</translation>
    </message>
    <message>
        <source>③ 提供いただいたログ情報およびそれに得られた調査結果について、個人が特定されない形に加工したうえで、他のorvenaVIZAユーザーに共有・周知することがあります。（特定の環境下で不具合が発生することが確認された場合等）</source>
        <translation>③ The log information you provide and the results of the investigation may be shared with other orvena VIZA users after being processed so that no individual can be identified (for example, when a problem is found to occur in a particular environment).</translation>
    </message>
    <message>
        <source>同意する</source>
        <translation>Agree</translation>
    </message>
    <message>
        <source>印刷用設定</source>
        <translation>Print settings</translation>
    </message>
    <message>
        <source>解像度が設定できません。
設定可能な最大値を上回っています。</source>
        <translation>The resolution cannot be set.
It exceeds the largest possible value.</translation>
    </message>
    <message>
        <source>解像度が設定できません。
設定可能な最小値を下回っています。</source>
        <translation>The resolution cannot be set.
It is below the smallest possible value.</translation>
    </message>
</context>
<context>
    <name>AreaScaling</name>
    <message>
        <source>アウトライン</source>
        <translation>Outline</translation>
    </message>
    <message>
        <source>カラー</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>範囲</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>ぼかし</source>
        <translation>Blur</translation>
    </message>
</context>
<context>
    <name>AutoPanel.ui</name>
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
    <name>BackgroundDelegateForm.ui</name>
    <message>
        <source>ダウンロード</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>更新する</source>
        <translation>Update</translation>
    </message>
</context>
<context>
    <name>BackgroundForm.ui</name>
    <message>
        <source>画像</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>単色</source>
        <translation>Solid Color</translation>
    </message>
    <message>
        <source>透過</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>動画</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>フォルダを開く</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>背景を全てダウンロード</source>
        <translation>Download all backgrounds</translation>
    </message>
    <message>
        <source>未ダウンロードの背景を非表示</source>
        <translation>Hide backgrounds that have not been downloaded</translation>
    </message>
    <message>
        <source>未ダウンロードの背景を表示</source>
        <translation>Show backgrounds that have not been downloaded</translation>
    </message>
    <message>
        <source>背景に設定</source>
        <translation>Set as background</translation>
    </message>
    <message>
        <source>ファイル確認</source>
        <translation>File confirmation</translation>
    </message>
    <message>
        <source>ファイルサイズが100MBを超えています。
このファイルを追加しますか？</source>
        <translation>The file size is over 100MB. 
Do you want to add this file?</translation>
    </message>
</context>
<context>
    <name>BackgroundListPanel</name>
    <message>
        <source>画像の削除</source>
        <translation>Delete image</translation>
    </message>
    <message>
        <source>orvena VIZAから画像を削除します。
よろしいですか？</source>
        <translation>This image will be deleted from orvena VIZA.
Are you sure you want to proceed?</translation>
    </message>
    <message>
        <source>背景の更新</source>
        <translation>Background update</translation>
    </message>
    <message>
        <source>背景を更新します。上書きされますがよろしいですか？

※オリジナルのアイテムに表示される場合は、フォルダ名を変更してください。</source>
        <translation>Background will be updated. Are you sure you want to overwrite? 

*Change the folder name if shown in an original item.</translation>
    </message>
</context>
<context>
    <name>BackgroundListPanelForm.ui</name>
    <message>
        <source>透過背景</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>キャプチャ透過</source>
        <translation>Capture transparency</translation>
    </message>
</context>
<context>
    <name>BackgroundWindow</name>
    <message>
        <source>背景設定</source>
        <translation>Background settings</translation>
    </message>
</context>
<context>
    <name>Backlight</name>
    <message>
        <source>逆光</source>
        <translation>Backlight</translation>
    </message>
    <message>
        <source>カラー</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>強さ</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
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
    <name>Bloom</name>
    <message>
        <source>ブルーム</source>
        <translation>Bloom</translation>
    </message>
    <message>
        <source>しきい値</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>透明度</source>
        <translation>Transparency</translation>
    </message>
</context>
<context>
    <name>Blur</name>
    <message>
        <source>ブラー</source>
        <translation>Blur</translation>
    </message>
    <message>
        <source>ぼかす範囲</source>
        <translation>Range</translation>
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
    <name>CRT</name>
    <message>
        <source>古いモニター風</source>
        <translation>CRT</translation>
    </message>
    <message>
        <source>色収差</source>
        <translation>Chromatic aberration</translation>
    </message>
    <message>
        <source>色収差の強さ</source>
        <translation>Chromatic aberration strength</translation>
    </message>
    <message>
        <source>画面のゆがみ</source>
        <translation>Screen distortion</translation>
    </message>
    <message>
        <source>ゆがみの強さ</source>
        <translation>Distortion strength</translation>
    </message>
    <message>
        <source>モニター風</source>
        <translation>Monitor style</translation>
    </message>
    <message>
        <source>走査線</source>
        <translation>Scan line</translation>
    </message>
    <message>
        <source>走査線の速さ</source>
        <translation>Scan line speed</translation>
    </message>
    <message>
        <source>走査線の合成量</source>
        <translation>Composite amount of scan line</translation>
    </message>
    <message>
        <source>走査線の大きさ</source>
        <translation>Scan line size</translation>
    </message>
    <message>
        <source>ノイズ（ちらつき）</source>
        <translation>Noise (flickering)</translation>
    </message>
    <message>
        <source>ノイズ（ずれ）</source>
        <translation>Noise (shift)</translation>
    </message>
    <message>
        <source>ノイズ（ずれ）の移動時間</source>
        <translation>Travel time of noise (shift)</translation>
    </message>
</context>
<context>
    <name>CameraMap</name>
    <message>
        <source>簡易カメラマップ</source>
        <translation>Simplified camera map</translation>
    </message>
    <message>
        <source>消失点を表示する</source>
        <translation>Display vanishing point</translation>
    </message>
    <message>
        <source>消失点X</source>
        <translation>Vanishing point X</translation>
    </message>
    <message>
        <source>消失点Y</source>
        <translation>Vanishing point Y</translation>
    </message>
    <message>
        <source>移動量X</source>
        <translation>Movement X</translation>
    </message>
    <message>
        <source>移動量Y</source>
        <translation>Movement Y</translation>
    </message>
</context>
<context>
    <name>CameraSettings</name>
    <message>
        <source>カメラ 【%1】</source>
        <translation>Camera {%1}</translation>
    </message>
    <message>
        <source>カメラ</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>表情リセットしました</source>
        <translation>Expression reset</translation>
    </message>
    <message>
        <source>使用するデバイス</source>
        <translation>Select Device</translation>
    </message>
    <message>
        <source>フェイストラッキング</source>
        <translation>Face tracking</translation>
    </message>
    <message>
        <source>音声トラッキング</source>
        <translation>Voice tracking</translation>
    </message>
    <message>
        <source>ハンドトラッキング</source>
        <translation>Hand tracking</translation>
    </message>
    <message>
        <source>リップシンク</source>
        <translation>Lip-sync</translation>
    </message>
    <message>
        <source>プラグイン</source>
        <translation>Plugin</translation>
    </message>
    <message>
        <source>表情リセット</source>
        <translation>Reset expression</translation>
    </message>
    <message>
        <source>カメラ詳細設定</source>
        <translation>Advanced camera settings</translation>
    </message>
    <message>
        <source>モバイル接続</source>
        <translation>Mobile connection</translation>
    </message>
    <message>
        <source>mocopi 設定</source>
        <translation>mocopi settings</translation>
    </message>
    <message>
        <source>リップシンク設定</source>
        <translation>Lip-sync settings</translation>
    </message>
    <message>
        <source>仮想カメラON</source>
        <translation>Virtual camera ON</translation>
    </message>
    <message>
        <source>仮想カメラOFF</source>
        <translation>Virtual camera OFF</translation>
    </message>
    <message>
        <source>仮想カメラが見つかりませんでした</source>
        <translation>Virtual camera not found</translation>
    </message>
    <message>
        <source>仮想カメラが見つかりませんでした。
v4l2loopback の仮想カメラデバイスがありません。次のコマンドで作成できます（Debian のパッケージ v4l2loopback-dkms）:
%1</source>
        <translation>No virtual camera was found.
There is no v4l2loopback device for it. This command makes one (Debian package v4l2loopback-dkms):
%1</translation>
    </message>
</context>
<context>
    <name>CameraShake</name>
    <message>
        <source>カメラ揺れ</source>
        <translation>Camera shake</translation>
    </message>
    <message>
        <source>揺れの速さX</source>
        <translation>Shaking speed X</translation>
    </message>
    <message>
        <source>揺れの速さY</source>
        <translation>Shaking speed Y</translation>
    </message>
    <message>
        <source>揺れの大きさX</source>
        <translation>Shaking magnitude X</translation>
    </message>
    <message>
        <source>揺れの大きさY</source>
        <translation>Shaking magnitude Y</translation>
    </message>
    <message>
        <source>拡大</source>
        <translation>Zoom</translation>
    </message>
</context>
<context>
    <name>CameraWindow</name>
    <message>
        <source>カメラ</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>自動設定を開始する</source>
        <translation>Start auto setup</translation>
    </message>
    <message>
        <source>フェイストラッキングの入力範囲について、自動設定を開始しますか？</source>
        <translation>Start the auto setup of the face tracking input ranges?</translation>
    </message>
    <message>
        <source>設定すると、モデルがハキハキと動くようになります。</source>
        <translation>Once set up, the model moves more crisply.</translation>
    </message>
    <message>
        <source>あとから再設定することも可能です。</source>
        <translation>You can set it up again later.</translation>
    </message>
    <message>
        <source>次回から表示しない</source>
        <translation>Do not show next time</translation>
    </message>
</context>
<context>
    <name>CameraWindowForm</name>
    <message>
        <source>カメラの選択に失敗する場合はこちら</source>
        <translation>If selecting a camera fails, click here</translation>
    </message>
    <message>
        <source>クリックでランドマークを表示する</source>
        <translation>Click to show the landmarks</translation>
    </message>
    <message>
        <source>カメラ映像が取得できない場合はこちら</source>
        <translation>If no camera image appears, click here</translation>
    </message>
    <message>
        <source>トラッキングが行われない場合はこちら</source>
        <translation>If tracking does not work, click here</translation>
    </message>
    <message>
        <source>ランドマークの表示</source>
        <translation>Show landmarks</translation>
    </message>
    <message>
        <source>自動設定</source>
        <translation>Auto Setup</translation>
    </message>
    <message>
        <source>ユーザーの顔に合わせたトラッキング調整を自動で行います。</source>
        <translation>Adjusts the tracking to your face automatically.</translation>
    </message>
    <message>
        <source>設定すると、モデルがハキハキと動くようになります。</source>
        <translation>Once set up, the model moves more crisply.</translation>
    </message>
    <message>
        <source>表情リセット</source>
        <translation>Reset expression</translation>
    </message>
    <message>
        <source>各トラッキングパラメータの基準の値をリセットします。</source>
        <translation>Resets the reference value of each tracking parameter.</translation>
    </message>
    <message>
        <source>初めて使うときや、モデルが上手く動かないときに使用してください。</source>
        <translation>Use it the first time, or when the model does not move well.</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>右手リセット</source>
        <translation>Reset right</translation>
    </message>
    <message>
        <source>両手リセット</source>
        <translation>Reset both</translation>
    </message>
    <message>
        <source>左手リセット</source>
        <translation>Reset left</translation>
    </message>
    <message>
        <source>フェイストラッキングカメラ</source>
        <translation>Face tracking camera</translation>
    </message>
    <message>
        <source>ハンドトラッキングカメラ</source>
        <translation>Hand tracking camera</translation>
    </message>
    <message>
        <source>トラッキング補正</source>
        <translation>Tracking correction</translation>
    </message>
    <message>
        <source>トラッキング補正の強さを設定できます。</source>
        <translation>Sets the strength of the tracking correction.</translation>
    </message>
    <message>
        <source>値を大きくすると補正が強くなり、振動が抑制されます。</source>
        <translation>A higher value corrects more strongly and reduces jitter.</translation>
    </message>
    <message>
        <source>値を小さくすると補正が弱くなり、入力の遅延が少なくなります。</source>
        <translation>A lower value corrects less and reduces input delay.</translation>
    </message>
    <message>
        <source>起動時にカメラを有効にする</source>
        <translation>Enable the camera at start-up</translation>
    </message>
    <message>
        <source>適応型サンプリング</source>
        <translation>Adaptive sampling</translation>
    </message>
</context>
<context>
    <name>ChatBubbleDelegateForm.ui</name>
    <message>
        <source>（長すぎるため途中までを表示しています）</source>
        <translation>(Too long: only the beginning is shown)</translation>
    </message>
</context>
<context>
    <name>CollaborationJoin</name>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>入室に失敗しました。一度切断しますので、再度お試しください。</source>
        <translation>Failed to join the Room. Please try again.</translation>
    </message>
    <message>
        <source>コラボ機能</source>
        <translation>Collaboration function</translation>
    </message>
    <message>
        <source>入室に失敗しました。ID等確認の上、再度お試しください。</source>
        <translation>Failed to join the room. Please check your ID, etc. and try again.</translation>
    </message>
    <message>
        <source>ルームIDが存在しません。</source>
        <translation>Room ID does not exist.</translation>
    </message>
    <message>
        <source>入室に失敗しました。再度お試しください。</source>
        <translation>Failed to join the Room. Please try again.</translation>
    </message>
    <message>
        <source>接続エラー</source>
        <translation>Connection error</translation>
    </message>
    <message>
        <source>接続に失敗しました。ネットワーク接続を確認して再度お試しください。</source>
        <translation>Failed to connect. Please check your network connection and try again.</translation>
    </message>
    <message>
        <source>入室に失敗しました。部屋の人数が上限を超えています。</source>
        <translation>Failed to join the room. The number of people in the room exceeds the limit.</translation>
    </message>
</context>
<context>
    <name>CollaborationJoinForm.ui</name>
    <message>
        <source>ルームを作る</source>
        <translation>Create room</translation>
    </message>
    <message>
        <source>ルームに参加</source>
        <translation>Join room</translation>
    </message>
    <message>
        <source>ルームID</source>
        <translation>Room ID</translation>
    </message>
    <message>
        <source>ペースト</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>※ ルームIDが不正な値です</source>
        <translation>* Room ID is invalid</translation>
    </message>
    <message>
        <source>サーバー</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>ユーザー名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>※ ユーザー名は16文字以内である必要があります</source>
        <translation>* User name must be 16 characters or less</translation>
    </message>
    <message>
        <source>※ ユーザー名が設定されていません</source>
        <translation>* User name is not set</translation>
    </message>
    <message>
        <source>モデルデータ送信</source>
        <translation>Send model data</translation>
    </message>
    <message>
        <source>コラボ相手にモデルとそのパラメータデータを送信します&lt;br&gt;（退出時に、送信したモデルデータは削除されます）</source>
        <translation>Model and parameter data will be sent to collaboration partners&lt;br&gt;(Model data is deleted when you leave the room)</translation>
    </message>
    <message>
        <source>モデルを選択</source>
        <translation>Select model</translation>
    </message>
    <message>
        <source>※ 送信できるモデルがありません</source>
        <translation>* There is no model that can be sent</translation>
    </message>
    <message>
        <source>※ AIモデルはコラボ機能で送信することはできません</source>
        <translation>* AI models cannot be sent with the collaboration function</translation>
    </message>
    <message>
        <source>トラッキングデータ送信</source>
        <translation>Send tracking data</translation>
    </message>
    <message>
        <source>コラボ相手にカメラのトラッキングデータを送信します&lt;br&gt;（モデルは送信されず、コラボ相手がモデルを設定します）</source>
        <translation>Camera tracking data will be sent to collaboration partners&lt;br&gt;(No model data will be sent, and collaboration partners will set the model.)</translation>
    </message>
    <message>
        <source>トラッキングを選択</source>
        <translation>Select tracking</translation>
    </message>
    <message>
        <source>※ トラッキングが選択されていません</source>
        <translation>* Tracking not selected</translation>
    </message>
    <message>
        <source>ルーム作成</source>
        <translation>Create Room</translation>
    </message>
    <message>
        <source>参加する</source>
        <translation>Join</translation>
    </message>
</context>
<context>
    <name>CollaborationJoinWindow</name>
    <message>
        <source>ルームに入る</source>
        <translation>Enter room</translation>
    </message>
</context>
<context>
    <name>CollaborationRoomForm.ui</name>
    <message>
        <source>ルームID</source>
        <translation>Room ID</translation>
    </message>
    <message>
        <source>コピーしました</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>モデル移動の同期</source>
        <translation>Sync model move</translation>
    </message>
    <message>
        <source>(全体)</source>
        <translation>(whole)</translation>
    </message>
    <message>
        <source>オン</source>
        <translation>ON</translation>
    </message>
    <message>
        <source>オフ</source>
        <translation>OFF</translation>
    </message>
    <message>
        <source>ユーザー名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>コラボルームからの退出</source>
        <translation>Leave collaboration room</translation>
    </message>
</context>
<context>
    <name>CollaborationRoomWindow</name>
    <message>
        <source>コラボルーム</source>
        <translation>Room</translation>
    </message>
    <message>
        <source>コラボ機能</source>
        <translation>Collaboration function</translation>
    </message>
    <message>
        <source>退出確認</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>コラボルームから退出しますか？
ルーム内に参加者がいる場合は、
再入室できます。</source>
        <translation>Leave collaboration room?
If there is a participant in the room,
you will be able to rejoin.</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Leave</translation>
    </message>
</context>
<context>
    <name>CollaborationUserDelegateForm.ui</name>
    <message>
        <source>モデル移動の同期</source>
        <translation>Sync model move</translation>
    </message>
    <message>
        <source>オン</source>
        <translation>ON</translation>
    </message>
    <message>
        <source>オフ</source>
        <translation>OFF</translation>
    </message>
    <message>
        <source>同じウィンドウ</source>
        <translation>Same window</translation>
    </message>
    <message>
        <source>別ウィンドウ</source>
        <translation>New window</translation>
    </message>
</context>
<context>
    <name>ColorCorrectionController</name>
    <message>
        <source>色調補正 (%1)</source>
        <translation>Color correction (%1)</translation>
    </message>
    <message>
        <source>背景から自動彩色</source>
        <translation>Color from the background</translation>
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
    <name>Colorize</name>
    <message>
        <source>色相</source>
        <translation>Hue</translation>
    </message>
</context>
<context>
    <name>Comet</name>
    <message>
        <source>流れ星</source>
        <translation>Shooting star</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>量</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>大きさ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>不透明度</source>
        <translation>Opacity</translation>
    </message>
</context>
<context>
    <name>Comic</name>
    <message>
        <source>コミック</source>
        <translation>Comic</translation>
    </message>
    <message>
        <source>黒のしきい値</source>
        <translation>Black threshold</translation>
    </message>
    <message>
        <source>白のしきい値</source>
        <translation>White threshold</translation>
    </message>
    <message>
        <source>トーンの種類</source>
        <translation>Tone type</translation>
    </message>
    <message>
        <source>網点</source>
        <translation>Halftone</translation>
    </message>
    <message>
        <source>砂目</source>
        <translation>Stippling</translation>
    </message>
    <message>
        <source>カケアミ</source>
        <translation>Cross-hatching</translation>
    </message>
    <message>
        <source>グラデーション</source>
        <translation>Gradation</translation>
    </message>
    <message>
        <source>トーンの大きさ</source>
        <translation>Tone size</translation>
    </message>
    <message>
        <source>線の太さ</source>
        <translation>Line width</translation>
    </message>
    <message>
        <source>オリジナルを表示する</source>
        <translation>Display original</translation>
    </message>
</context>
<context>
    <name>Confetti</name>
    <message>
        <source>紙吹雪</source>
        <translation>Confetti</translation>
    </message>
    <message>
        <source>カラー</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>速さ</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>量</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>スケール</source>
        <translation>Scale</translation>
    </message>
</context>
<context>
    <name>CopyDialog</name>
    <message>
        <source>Morvex Editor 書き出し通知</source>
        <translation>Morvex Editor Export Notification</translation>
    </message>
    <message>
        <source>Vexalo Morvex Editor で %1 が書き出されました。orvena VIZA のモデルを上書きして再読み込みしますか？</source>
        <translation>Vexalo Morvex Editor has exported %1. Do you want to overwrite and reload the orvena VIZA model?</translation>
    </message>
    <message>
        <source>Vexalo Morvex Editor で %1 が書き出されました。orvena VIZA に登録してウィンドウに追加しますか？</source>
        <translation>Vexalo Morvex Editor has exported %1. Do you want to register it with orvena VIZA and add it to the window?</translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation>No</translation>
    </message>
    <message>
        <source>はい</source>
        <translation>Yes</translation>
    </message>
</context>
<context>
    <name>DevTools</name>
    <message>
        <source>パフォーマンス</source>
        <translation>Performance</translation>
    </message>
    <message>
        <source>情報</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>オブジェクトツリー</source>
        <translation>Object tree</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Controls</translation>
    </message>
    <message>
        <source>その他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>QMLアニメーションfps: </source>
        <translation>QML animation fps: </translation>
    </message>
    <message>
        <source>カテゴリ</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>頻度(Hz)</source>
        <translation>Rate (Hz)</translation>
    </message>
    <message>
        <source>最新(ms)</source>
        <translation>Latest (ms)</translation>
    </message>
    <message>
        <source>10平均</source>
        <translation>Avg of 10</translation>
    </message>
    <message>
        <source>100平均</source>
        <translation>Avg of 100</translation>
    </message>
    <message>
        <source>100最大</source>
        <translation>Max of 100</translation>
    </message>
    <message>
        <source>最大</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Qt 情報Viewer</source>
        <translation>Qt info viewer</translation>
    </message>
    <message>
        <source>QML 情報Viewer</source>
        <translation>QML info viewer</translation>
    </message>
    <message>
        <source>Photon Dump(ログ)</source>
        <translation>Photon dump (log)</translation>
    </message>
    <message>
        <source>Uploader Dump(ログ）</source>
        <translation>Uploader dump (log)</translation>
    </message>
    <message>
        <source>コラボ Dump(ログ)</source>
        <translation>Collaboration dump (log)</translation>
    </message>
    <message>
        <source>フォーカスの確認</source>
        <translation>Show focus</translation>
    </message>
    <message>
        <source>入力の可視化</source>
        <translation>Show input</translation>
    </message>
    <message>
        <source>ログの場所を開く</source>
        <translation>Open log folder</translation>
    </message>
    <message>
        <source>一時ファイルの場所を開く</source>
        <translation>Open temporary folder</translation>
    </message>
    <message>
        <source>settings.iniを開く</source>
        <translation>Open settings.ini</translation>
    </message>
    <message>
        <source>orvena VIZA.iniを開く</source>
        <translation>Open orvena VIZA.ini</translation>
    </message>
    <message>
        <source>QWidgetのハイライト</source>
        <translation>Highlight QWidgets</translation>
    </message>
    <message>
        <source>アイテム デバッグ</source>
        <translation>Item debug</translation>
    </message>
    <message>
        <source>All QML Tree(内部クラス)</source>
        <translation>All QML trees (internal classes)</translation>
    </message>
    <message>
        <source>コラボ強制切断</source>
        <translation>Force collaboration disconnect</translation>
    </message>
    <message>
        <source>描画fps</source>
        <translation>Render fps</translation>
    </message>
    <message>
        <source>物理演算fps</source>
        <translation>Physics fps</translation>
    </message>
    <message>
        <source>ファイルを開く</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>テキストエディタ</source>
        <translation>Text editor</translation>
    </message>
    <message>
        <source>クラッシュさせる</source>
        <translation>Crash the program</translation>
    </message>
    <message>
        <source>これは開発中の画面です。製品版には含まれません</source>
        <translation>This screen is for development. It is not part of the product.</translation>
    </message>
</context>
<context>
    <name>Diffusion</name>
    <message>
        <source>ディフュージョン</source>
        <translation>Diffusion</translation>
    </message>
    <message>
        <source>明るさ</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>不透明度</source>
        <translation>Opacity</translation>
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
    <name>DrawableEditor</name>
    <message>
        <source>全体</source>
        <translation>All</translation>
    </message>
</context>
<context>
    <name>DrawableEditorForm.ui</name>
    <message>
        <source>アートメッシュ編集</source>
        <translation>Edit ArtMesh</translation>
    </message>
    <message>
        <source>リセット</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>非表示のアートメッシュを検索</source>
        <translation>Find hidden ArtMeshes</translation>
    </message>
    <message>
        <source>パーツ</source>
        <translation>Parts</translation>
    </message>
    <message>
        <source>アートメッシュ</source>
        <translation>ArtMesh</translation>
    </message>
    <message>
        <source>アートメッシュを選択して検索</source>
        <translation>Select an ArtMesh to search</translation>
    </message>
    <message>
        <source>アイテムの接着可能を変更</source>
        <translation>Change whether items can attach</translation>
    </message>
    <message>
        <source>乗算/スクリーン色を変更</source>
        <translation>Change multiply/screen color</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>検索解除</source>
        <translation>Clear search</translation>
    </message>
</context>
<context>
    <name>Dust</name>
    <message>
        <source>ほこり</source>
        <translation>Dust</translation>
    </message>
    <message>
        <source>カラー</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>量</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>スケール</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>不透明度</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>Visible</translation>
    </message>
    <message>
        <source>遠</source>
        <translation>Small</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>近</source>
        <translation>Large</translation>
    </message>
</context>
<context>
    <name>EditableParticle</name>
    <message>
        <source>汎用パーティクル</source>
        <translation>Editable Particle</translation>
    </message>
    <message>
        <source>パーティクル追加</source>
        <translation>Add Particle</translation>
    </message>
</context>
<context>
    <name>EditableParticleSystem</name>
    <message>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>自動回転</source>
        <translation>Auto Rotate</translation>
    </message>
    <message>
        <source>画像を選ぶ</source>
        <translation>Select Image</translation>
    </message>
    <message>
        <source>不透明度</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>カラー</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>速さxの基準値</source>
        <translation>Velocity X</translation>
    </message>
    <message>
        <source>速さxのバリエーション(±)</source>
        <translation>Velocity X Variation</translation>
    </message>
    <message>
        <source>速さyの基準値</source>
        <translation>Velocity Y</translation>
    </message>
    <message>
        <source>速さyのバリエーション(±)</source>
        <translation>Velocity Y Variation</translation>
    </message>
    <message>
        <source>加速度xの基準値</source>
        <translation>Acceleration X</translation>
    </message>
    <message>
        <source>加速度xのバリエーション(±)</source>
        <translation>Acceleration X Variation</translation>
    </message>
    <message>
        <source>加速度yの基準値</source>
        <translation>Acceleration Y</translation>
    </message>
    <message>
        <source>加速度yのバリエーション(±)</source>
        <translation>Acceleration Y Variation</translation>
    </message>
    <message>
        <source>量</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>表示時間(msec)</source>
        <translation>Life</translation>
    </message>
    <message>
        <source>パーティクルの大きさ(px)</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>パーティクルの大きさのバリエーション(±)</source>
        <translation>Size Variation</translation>
    </message>
    <message>
        <source>進行方向を向く</source>
        <translation>Face Direction of Travel</translation>
    </message>
    <message>
        <source>回転</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>回転のバリエーション(±)</source>
        <translation>Rotation Variation</translation>
    </message>
    <message>
        <source>放出範囲の位置x(画面サイズとの相対値)</source>
        <translation>Emitter X</translation>
    </message>
    <message>
        <source>放出範囲の位置y(画面サイズとの相対値)</source>
        <translation>Emitter Y</translation>
    </message>
    <message>
        <source>放出範囲の幅(画面サイズとの相対値)</source>
        <translation>Emitter W</translation>
    </message>
    <message>
        <source>放出範囲の高さ(画面サイズとの相対値)</source>
        <translation>Emitter H</translation>
    </message>
    <message>
        <source>ランダムな流体表現の強さ</source>
        <translation>Turbulence</translation>
    </message>
    <message>
        <source>パーティクル</source>
        <translation>Particle</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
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
    <name>EffectLayer</name>
    <message>
        <source>エフェクト</source>
        <translation>Effect</translation>
    </message>
</context>
<context>
    <name>EffectSavePopup</name>
    <message>
        <source>エフェクトサムネイル</source>
        <translation>Effect thumbnail</translation>
    </message>
    <message>
        <source>エフェクト名</source>
        <translation>Effect name</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>EffectSelectionPopup</name>
    <message>
        <source>β の付くエフェクトは開発中のものです。</source>
        <translation>Effects marked β are still in development.</translation>
    </message>
    <message>
        <source>現在設定したプリセットは、&lt;br&gt;将来的に使えなくなる可能性があります。</source>
        <translation>Presets that use them now&lt;br&gt;may not work in the future.</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>追加</source>
        <translation>Add</translation>
    </message>
</context>
<context>
    <name>EffectWindow</name>
    <message>
        <source>エフェクト設定</source>
        <translation>Effect settings</translation>
    </message>
    <message>
        <source>エフェクト</source>
        <translation>Effect</translation>
    </message>
    <message>
        <source>プリセット</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>モデル</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>全体</source>
        <translation>Overall</translation>
    </message>
    <message>
        <source>全てリセット</source>
        <translation>Reset all</translation>
    </message>
    <message>
        <source>背景をリセット</source>
        <translation>Reset background</translation>
    </message>
    <message>
        <source>モデルをリセット</source>
        <translation>Reset model</translation>
    </message>
    <message>
        <source>全体をリセット</source>
        <translation>Reset overall</translation>
    </message>
    <message>
        <source>フォルダを開く</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>プリセットの保存</source>
        <translation>Save preset</translation>
    </message>
    <message>
        <source>プリセットの読込</source>
        <translation>Load preset</translation>
    </message>
    <message>
        <source>プリセットをフォルダから一括読込</source>
        <translation>Load all presets from a folder</translation>
    </message>
    <message>
        <source>プリセットを全てダウンロード</source>
        <translation>Download all presets</translation>
    </message>
    <message>
        <source>未ダウンロードのプリセットを非表示</source>
        <translation>Hide presets not downloaded</translation>
    </message>
    <message>
        <source>未ダウンロードのプリセットを表示</source>
        <translation>Show presets not downloaded</translation>
    </message>
    <message>
        <source>リセット</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>エフェクトの上書き保存</source>
        <translation>Overwrite effect</translation>
    </message>
    <message>
        <source>同名のエフェクトプリセットが存在します。
上書きしてよろしいですか？</source>
        <translation>An effect preset of this name exists.
Do you want to overwrite it?</translation>
    </message>
    <message>
        <source>エフェクトの削除</source>
        <translation>Remove effect</translation>
    </message>
    <message>
        <source>orvena VIZAからエフェクトプリセットを削除します。
よろしいですか？</source>
        <translation>The effect preset will be removed from orvena VIZA.
Are you sure?</translation>
    </message>
    <message>
        <source>エフェクトプリセットの更新</source>
        <translation>Update effect preset</translation>
    </message>
    <message>
        <source>エフェクトプリセットを更新します。上書きされますがよろしいですか？

※オリジナルのエフェクトプリセットに表示される場合は、フォルダ名を変更してください。</source>
        <translation>The effect preset will be updated and overwritten. Are you sure?

* If it shows among your own effect presets, rename its folder.</translation>
    </message>
</context>
<context>
    <name>ErrorCheckWindow</name>
    <message>
        <source>整合性チェック</source>
        <translation>Consistency check</translation>
    </message>
    <message>
        <source>cdi3.json との不整合が検出されました。</source>
        <translation>Inconsistencies with cdi3.json were found.</translation>
    </message>
    <message>
        <source>cdi3.json との不整合は検出されませんでした。</source>
        <translation>No inconsistencies with cdi3.json were found.</translation>
    </message>
    <message>
        <source>ここには cdi3.json との不整合について表示されます。</source>
        <translation>Inconsistencies with cdi3.json are shown here.</translation>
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
    <name>FileSubtitleBackend</name>
    <message>
        <source>字幕ファイルを開けません: %1</source>
        <translation>Cannot open the subtitle file: %1</translation>
    </message>
    <message>
        <source>字幕ファイルのシークに失敗: %1</source>
        <translation>Could not seek in the subtitle file: %1</translation>
    </message>
    <message>
        <source>字幕ファイルの書き込みに失敗: %1</source>
        <translation>Could not write the subtitle file: %1</translation>
    </message>
</context>
<context>
    <name>Fisheye</name>
    <message>
        <source>魚眼レンズ</source>
        <translation>Fisheye lens</translation>
    </message>
    <message>
        <source>強さ</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>中心の位置</source>
        <translation>Center position</translation>
    </message>
    <message>
        <source>拡大率</source>
        <translation>Magnification</translation>
    </message>
    <message>
        <source>中心の位置を表示する</source>
        <translation>Display center position</translation>
    </message>
    <message>
        <source>画面比率</source>
        <translation>Screen ratio</translation>
    </message>
</context>
<context>
    <name>Flare</name>
    <message>
        <source>フレア</source>
        <translation>Flare</translation>
    </message>
    <message>
        <source>カラー</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>強さ</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
</context>
<context>
    <name>Gaming</name>
    <message>
        <source>ゲーミング</source>
        <translation>Gaming</translation>
    </message>
    <message>
        <source>周期</source>
        <translation>cycle</translation>
    </message>
    <message>
        <source>不透明度</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>彩度</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>明度</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>発光範囲</source>
        <translation>luminescence</translation>
    </message>
</context>
<context>
    <name>Glitch</name>
    <message>
        <source>グリッチ</source>
        <translation>Glitch</translation>
    </message>
    <message>
        <source>ブレの強さ</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>色収差</source>
        <translation>chromatic aberration</translation>
    </message>
    <message>
        <source>ずれX</source>
        <translation>Offset X</translation>
    </message>
    <message>
        <source>ずれY</source>
        <translation>Offset Y</translation>
    </message>
</context>
<context>
    <name>Glow</name>
    <message>
        <source>グロー</source>
        <translation>Glow</translation>
    </message>
    <message>
        <source>明るさ</source>
        <translation>Brightness</translation>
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
    <name>Grain</name>
    <message>
        <source>フィルムグレイン</source>
        <translation>Film grain</translation>
    </message>
    <message>
        <source>不透明度</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>ノイズの大きさ</source>
        <translation>Noise magnitude</translation>
    </message>
    <message>
        <source>明度補正</source>
        <translation>Brightness Correction</translation>
    </message>
    <message>
        <source>アニメーション</source>
        <translation>Animation</translation>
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
    <name>HelpForm.ui</name>
    <message>
        <source>ポート・IPアドレスとは（Wi-Fi接続）</source>
        <translation>Port and IP address (Wi-Fi connection)</translation>
    </message>
    <message>
        <source>ポートはネットワーク通信に使う番号です。65535までの値を設定できます。初期値は54321です。</source>
        <translation>A port is a number used for network communication. Values up to 65535 can be set. The default is 54321.</translation>
    </message>
    <message>
        <source>IPアドレスは機器に自動で割り当てられます。</source>
        <translation>The IP address is assigned to the device automatically.</translation>
    </message>
    <message>
        <source>接続方法について（Wi-Fi接続）</source>
        <translation>How to connect (Wi-Fi connection)</translation>
    </message>
    <message>
        <source>スマートフォンアプリ「orvena VIZA TRACKER」でPC接続を選び、Wi-Fiタブを開きます。</source>
        <translation>In the phone app &quot;orvena VIZA TRACKER&quot;, choose PC connection and open the Wi-Fi tab.</translation>
    </message>
    <message>
        <source>本ソフトに表示されているポートとPCのIPv4アドレスを入力します。</source>
        <translation>Enter the port shown in this software and the PC&apos;s IPv4 address.</translation>
    </message>
    <message>
        <source>スマートフォンで「Wi-Fiで接続」をタップし、PCで「Wi-Fiで接続」をクリックします。</source>
        <translation>Tap &quot;Connect via Wi-Fi&quot; on the phone, then click &quot;Connect via Wi-Fi&quot; on the PC.</translation>
    </message>
    <message>
        <source>接続方法について（USB接続）</source>
        <translation>How to connect (USB connection)</translation>
    </message>
    <message>
        <source>ウィンドウ上部のUSBタブを選びます。</source>
        <translation>Choose the USB tab at the top of the window.</translation>
    </message>
    <message>
        <source>スマートフォンをケーブルでPCにつなぎ、アプリで「USBで接続」をタップします。</source>
        <translation>Connect the phone to the PC with a cable and tap &quot;Connect via USB&quot; in the app.</translation>
    </message>
    <message>
        <source>PCで「USBで接続」をクリックします。</source>
        <translation>Click &quot;Connect via USB&quot; on the PC.</translation>
    </message>
    <message>
        <source>テザリングについて（USB接続）</source>
        <translation>Tethering (USB connection)</translation>
    </message>
    <message>
        <source>スマートフォンのテザリングは意図しない通信の原因になることがあります。使わないときはオフにしてください。</source>
        <translation>Phone tethering can cause unintended traffic. Turn it off when you do not use it.</translation>
    </message>
    <message>
        <source>接続できない時について（Wi-Fi接続）</source>
        <translation>If you cannot establish a connection (Wi-Fi connection)</translation>
    </message>
    <message>
        <source>次のような原因が考えられます。</source>
        <translation>Common causes are:</translation>
    </message>
    <message>
        <source>PCとスマートフォンが別のWi-Fiネットワークにつながっている</source>
        <translation>The PC and the phone are on different Wi-Fi networks</translation>
    </message>
    <message>
        <source>ネットワークがパブリックに設定されている</source>
        <translation>The network is set to public</translation>
    </message>
    <message>
        <source>セキュリティソフトが通信を止めている</source>
        <translation>Security software is blocking the connection</translation>
    </message>
    <message>
        <source>ファイアウォールが通信を止めている</source>
        <translation>A firewall is blocking the connection</translation>
    </message>
    <message>
        <source>IPアドレスを取得できていない</source>
        <translation>No IP address has been obtained</translation>
    </message>
    <message>
        <source>回線が不安定または遅い</source>
        <translation>The line is unstable or slow</translation>
    </message>
    <message>
        <source>接続できない時について（USB接続）</source>
        <translation>If you cannot establish a connection (USB connection)</translation>
    </message>
    <message>
        <source>スマートフォンがPCからのアクセスを許可していない</source>
        <translation>The phone has not allowed access from the PC</translation>
    </message>
    <message>
        <source>Appleのデバイス用ソフトウェアがインストールされていない</source>
        <translation>Apple&apos;s device software is not installed</translation>
    </message>
    <message>
        <source>PCがスマートフォンを認識していない</source>
        <translation>The PC does not recognize the phone</translation>
    </message>
    <message>
        <source>USB接続はAppleのソフトウェアと同じ仕組みを使っているため、その変更により使えなくなることがあります。その場合はWi-Fi接続をご利用ください。</source>
        <translation>USB connections use the same mechanism as Apple&apos;s software, so a change there may stop them from working. In that case, please use a Wi-Fi connection.</translation>
    </message>
    <message>
        <source>保存先について</source>
        <translation>Save locations</translation>
    </message>
    <message>
        <source>初期の保存先は ピクチャ &gt; orvena VIZA です。</source>
        <translation>The default save location is Pictures &gt; orvena VIZA.</translation>
    </message>
    <message>
        <source>設定/その他 &gt; オプション &gt; スクリーンショット &gt; スクリーンショットの保存先 で変更できます。</source>
        <translation>You can change it under Settings/Other &gt; Options &gt; Screenshot &gt; Screenshot location.</translation>
    </message>
    <message>
        <source>保存形式について</source>
        <translation>Save format</translation>
    </message>
    <message>
        <source>保存形式はPNGのみです。</source>
        <translation>Screenshots are saved as PNG only.</translation>
    </message>
    <message>
        <source>背景透過について</source>
        <translation>Background transparency</translation>
    </message>
    <message>
        <source>撮影する前に、背景設定で透過背景を選んでください。</source>
        <translation>Before taking the screenshot, choose the transparent background in the background settings.</translation>
    </message>
    <message>
        <source>簡易撮影機能について</source>
        <translation>Screenshot shortcuts</translation>
    </message>
    <message>
        <source>ショートカットはスクリーンショットのオプションで設定します。</source>
        <translation>Set the shortcut in the screenshot options.</translation>
    </message>
    <message>
        <source>ショートカットで撮影したスクリーンショットは確認なしですぐに保存されます。</source>
        <translation>A screenshot taken with the shortcut is saved at once, without confirmation.</translation>
    </message>
    <message>
        <source>バージョン間における互換性について</source>
        <translation>Version compatibility</translation>
    </message>
    <message>
        <source>バージョンの異なる参加者とはコラボできないことがあります。</source>
        <translation>You may be unable to collaborate with participants who use a different version.</translation>
    </message>
    <message>
        <source>動作環境</source>
        <translation>Operating environment</translation>
    </message>
    <message>
        <source>ダウンロード</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>例えば次のようなエラーになります。</source>
        <translation>For example, you may see errors like these:</translation>
    </message>
    <message>
        <source>ルームが見つからない</source>
        <translation>The room is not found</translation>
    </message>
    <message>
        <source>通信ができない</source>
        <translation>Communication does not work</translation>
    </message>
    <message>
        <source>強制終了する</source>
        <translation>The app is forcibly terminated</translation>
    </message>
    <message>
        <source>同時接続可能人数について</source>
        <translation>Maximum number of room participants</translation>
    </message>
    <message>
        <source>1つのルームに参加できるのは最大8人です。</source>
        <translation>Up to 8 people can join one room.</translation>
    </message>
    <message>
        <source>コラボ時のモデル送信可能容量について</source>
        <translation>Limits on size of model data that can be sent during collaboration</translation>
    </message>
    <message>
        <source>送信できるモデルは1体あたり100MBまでです。</source>
        <translation>Each model you send can be up to 100 MB.</translation>
    </message>
    <message>
        <source>それより小さくても、大きなモデルでは動作が重くなることがあります。</source>
        <translation>Even below that, large models may slow the app down.</translation>
    </message>
    <message>
        <source>コラボ時のアイテム送信可能最大数について</source>
        <translation>Limits on number of items that can be sent during collaboration</translation>
    </message>
    <message>
        <source>送信できるアイテムは最大10個です。</source>
        <translation>Up to 10 items can be sent.</translation>
    </message>
    <message>
        <source>それ以上モデルに付けたアイテムは、ほかのユーザーには届きません。</source>
        <translation>Further items attached to the model do not reach the other users.</translation>
    </message>
    <message>
        <source>左右の目パチと眉を揃える機能とは</source>
        <translation>What is synchronizing eye parts?</translation>
    </message>
    <message>
        <source>左右の目のまばたきを揃える機能です。</source>
        <translation>This function aligns the blinking of both eyes.</translation>
    </message>
    <message>
        <source>左右の差が大きいときはウィンクもできます。</source>
        <translation>When the eyes differ strongly, you can still wink.</translation>
    </message>
    <message>
        <source>斜めを向いた顔にも向いています。</source>
        <translation>It also suits faces turned at an angle.</translation>
    </message>
    <message>
        <source>同期率とは</source>
        <translation>What is synchronization rate</translation>
    </message>
    <message>
        <source>0%は機能がオフと同じです。100%に近づくほど強く揃います。</source>
        <translation>0% is the same as turning the function off. The closer to 100%, the more strongly the eyes are aligned.</translation>
    </message>
    <message>
        <source>リップシンク機能とは</source>
        <translation>What is the lip-sync function?</translation>
    </message>
    <message>
        <source>マイクの音に合わせてモデルの口が動きます。カメラだけのときより正確に動きます。</source>
        <translation>The model&apos;s mouth follows the sound of the microphone, more precisely than with the camera alone.</translation>
    </message>
    <message>
        <source>機能説明</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>リップシンクを有効にする</source>
        <translation>Enable lip-sync</translation>
    </message>
    <message>
        <source>リップシンクを使うかどうかを切り替えます。</source>
        <translation>Switches lip-sync on or off.</translation>
    </message>
    <message>
        <source>モーションシンク設定</source>
        <translation>Motion-sync settings</translation>
    </message>
    <message>
        <source>モデルエディタで作ったモーションシンク設定を使います。設定のあるモデルでのみ使えます。</source>
        <translation>Uses the motion-sync settings made in the model editor. Only models that have them can use it.</translation>
    </message>
    <message>
        <source>マニュアル</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>トラッキング項目13・14のリップシンク対応</source>
        <translation>Lip-sync support for tracking items 13 and 14</translation>
    </message>
    <message>
        <source>口の開閉(13)と口の幅(14)を、リップシンクの縦(16)と横(17)で動かします。</source>
        <translation>Mouth open (13) and mouth width (14) are moved by lip-sync vertical (16) and horizontal (17).</translation>
    </message>
    <message>
        <source>入力ブースト</source>
        <translation>Input boost</translation>
    </message>
    <message>
        <source>マイクの入力を強めます。</source>
        <translation>Strengthens the microphone input.</translation>
    </message>
    <message>
        <source>入力しきい値</source>
        <translation>Input threshold</translation>
    </message>
    <message>
        <source>これより小さい音には反応しません。</source>
        <translation>Sounds quieter than this are ignored.</translation>
    </message>
    <message>
        <source>カメラトラッキングの合成</source>
        <translation>Blending camera tracking</translation>
    </message>
    <message>
        <source>リップシンクのパラメータにカメラのトラッキングを混ぜます。</source>
        <translation>Blends camera tracking into the lip-sync parameters.</translation>
    </message>
    <message>
        <source>口を閉じるまでの時間</source>
        <translation>Time to close mouth</translation>
    </message>
    <message>
        <source>音が止んでから口が閉じるまでの時間です。</source>
        <translation>The time from when the sound stops until the mouth closes.</translation>
    </message>
    <message>
        <source>感度の自動設定</source>
        <translation>Automatic sensitivity setup</translation>
    </message>
    <message>
        <source>ボタンを押すと感度を自動で設定します。</source>
        <translation>Press the button to set the sensitivity automatically.</translation>
    </message>
    <message>
        <source>母音ごとの入力スケール</source>
        <translation>Input scale per vowel</translation>
    </message>
    <message>
        <source>あ・い・う・え・おそれぞれの入力の大きさを調整します。</source>
        <translation>Adjusts the input level of each vowel: A, I, U, E and O.</translation>
    </message>
    <message>
        <source>使い方（簡単）</source>
        <translation>How to use (simple)</translation>
    </message>
    <message>
        <source>項目13・14のリップシンク対応をオンにします（初回は初期設定でオンです）</source>
        <translation>Turn on lip-sync support for items 13 and 14 (on by default the first time)</translation>
    </message>
    <message>
        <source>マイクを選びます</source>
        <translation>Choose the microphone</translation>
    </message>
    <message>
        <source>メーターを見ながら入力ブーストを上げます</source>
        <translation>Raise the input boost while watching the meter</translation>
    </message>
    <message>
        <source>感度の自動設定を実行します</source>
        <translation>Run the automatic sensitivity setup</translation>
    </message>
    <message>
        <source>しきい値で周りの雑音を抑えられます。</source>
        <translation>The threshold cuts out ambient noise.</translation>
    </message>
    <message>
        <source>入力がしきい値より小さい間は、カメラで口を動かせます。</source>
        <translation>While the input is below the threshold, the camera can move the mouth.</translation>
    </message>
    <message>
        <source>使い方（応用）</source>
        <translation>How to use (advanced)</translation>
    </message>
    <message>
        <source>母音のパラメータを項目13・14から外し、18(あ)以降のリップシンク母音の項目に付けると、母音ごとに口の形を動かせます。</source>
        <translation>Detach the vowel parameters from items 13 and 14 and attach them to the lip-sync vowel items from 18 (A) onward to move the mouth shape for each vowel.</translation>
    </message>
    <message>
        <source>例: 口の形「あ」のパラメータをリップシンク(あ)につなぎます。</source>
        <translation>Example: connect the parameter of the mouth shape &quot;A&quot; to Lip-sync (A).</translation>
    </message>
    <message>
        <source>エフェクト機能とは</source>
        <translation>What is an effect function</translation>
    </message>
    <message>
        <source>モデルや背景に色調補正や特殊効果をかけます。</source>
        <translation>Applies color correction and special effects to models and backgrounds.</translation>
    </message>
    <message>
        <source>プリセットの使い方</source>
        <translation>How to use presets</translation>
    </message>
    <message>
        <source>プリセットのサムネイルをクリックするとメイン画面に適用されます。</source>
        <translation>Clicking a preset&apos;s thumbnail applies it to the main window.</translation>
    </message>
    <message>
        <source>背景・モデル・全体の値を調整できます。</source>
        <translation>The values of Background, Model and All can be adjusted.</translation>
    </message>
    <message>
        <source>右上のメニューからプリセットを保存できます。</source>
        <translation>Presets can be saved from the menu at the top right.</translation>
    </message>
    <message>
        <source>特殊効果の最大数</source>
        <translation>Maximum number of special effects</translation>
    </message>
    <message>
        <source>特殊効果は背景・モデル・全体それぞれ最大10個までです。</source>
        <translation>Up to 10 special effects each can be used for the background, the model and the whole picture.</translation>
    </message>
    <message>
        <source>数が多いほど処理が重くなります。</source>
        <translation>The more effects, the heavier the load.</translation>
    </message>
    <message>
        <source>Morvex連携とは</source>
        <translation>What is Morvex Plugin</translation>
    </message>
    <message>
        <source>モデルエディタと直接データをやり取りし、エディタでトラッキングや物理演算を確認できます。</source>
        <translation>Exchanges data directly with the model editor, where you can then check tracking and physics.</translation>
    </message>
    <message>
        <source>モデルエディタ</source>
        <translation>Model editor</translation>
    </message>
    <message>
        <source>Morvex連携機能の使い方</source>
        <translation>How to use the Morvex Plugin</translation>
    </message>
    <message>
        <source>モデルエディタを起動します</source>
        <translation>Start the model editor</translation>
    </message>
    <message>
        <source>エディタで外部アプリケーション連携を有効にします</source>
        <translation>Enable the editor&apos;s external application link</translation>
    </message>
    <message>
        <source>連携に使うポートを設定します</source>
        <translation>Set the port used for the link</translation>
    </message>
    <message>
        <source>エディタでモデルを選びます</source>
        <translation>Select the model in the editor</translation>
    </message>
    <message>
        <source>本ソフトでモデルを表示します</source>
        <translation>Show the model in this software</translation>
    </message>
    <message>
        <source>本ソフトの連携設定を開きます</source>
        <translation>Open this software&apos;s link settings</translation>
    </message>
    <message>
        <source>エディタと同じポートを入力します</source>
        <translation>Enter the same port as in the editor</translation>
    </message>
    <message>
        <source>連携のトグルをオンにします</source>
        <translation>Switch the link toggle on</translation>
    </message>
    <message>
        <source>エディタに表示されるダイアログで本ソフトを許可します</source>
        <translation>Allow this software in the dialog the editor shows</translation>
    </message>
    <message>
        <source>各オプションについて</source>
        <translation>About Options</translation>
    </message>
    <message>
        <source>パラメータ送信</source>
        <translation>Parameter transmission</translation>
    </message>
    <message>
        <source>パラメータの値をエディタに送ります。</source>
        <translation>Sends parameter values to the editor.</translation>
    </message>
    <message>
        <source>物理演算パラメータの送信</source>
        <translation>Transmission of physics parameters</translation>
    </message>
    <message>
        <source>物理演算のパラメータも送ります。</source>
        <translation>Also sends the physics parameters.</translation>
    </message>
    <message>
        <source>物理演算設定表示中のみ送信</source>
        <translation>Send only while physics settings are shown</translation>
    </message>
    <message>
        <source>エディタが物理演算設定を表示している間だけ送ります。</source>
        <translation>Sends only while the editor shows its physics settings.</translation>
    </message>
    <message>
        <source>送信の遅延</source>
        <translation>Sending delay</translation>
    </message>
    <message>
        <source>エディタに送るまでの遅れです。</source>
        <translation>The delay before sending to the editor.</translation>
    </message>
    <message>
        <source>書き出し時に自動読み込み</source>
        <translation>Load automatically on export</translation>
    </message>
    <message>
        <source>エディタがモデルを書き出すと自動で読み込みます。表示中の同じ名前のモデルは上書きされます。</source>
        <translation>When the editor exports a model, it is loaded automatically. A shown model of the same name is overwritten.</translation>
    </message>
    <message>
        <source>シーン機能とは</source>
        <translation>What is the scene feature?</translation>
    </message>
    <message>
        <source>シーンはメイン画面の状態を保存します。</source>
        <translation>A scene saves the state of the main screen.</translation>
    </message>
    <message>
        <source>モデル: 位置・大きさ・順番・スクリプト・付けたアイテム・表情とモーション（ループ、待機）・デバイスの使用（カメラ、トラッカー、マイク）</source>
        <translation>Models: position, size, order, scripts, attached items, expressions and motions (loop, idle) and device use (camera, tracker, microphone)</translation>
    </message>
    <message>
        <source>アイテム: 同じ内容（付けたアイテムの代わりに差し込み）</source>
        <translation>Items: the same (with insertions instead of attached items)</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>エフェクト</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>画面サイズと描画解像度</source>
        <translation>Screen size and rendering resolution</translation>
    </message>
    <message>
        <source>コラボ中は相手のモデルの位置・大きさ・順番（コラボのユーザー名で照合します。同じ名前や変えた名前には対応しません）</source>
        <translation>During collaboration, the partners&apos; models&apos; position, size and order (matched by collaboration user name; duplicate or changed names are not supported)</translation>
    </message>
    <message>
        <source>シーン機能の使い方</source>
        <translation>How to use the scene feature</translation>
    </message>
    <message>
        <source>シーンを作成し、一覧やショートカットから呼び出し、上書きできます。</source>
        <translation>Create scenes, recall them from the list or by shortcut, and overwrite them.</translation>
    </message>
    <message>
        <source>プラグイン機能とは</source>
        <translation>What is the plugin feature?</translation>
    </message>
    <message>
        <source>外部のプログラムで本ソフトの機能を広げます。ここで管理します。</source>
        <translation>Outside programs extend the features of this software. They are managed here.</translation>
    </message>
    <message>
        <source>プラグインダウンロード</source>
        <translation>Plugin download</translation>
    </message>
    <message>
        <source>配布されているプラグインの一覧です。</source>
        <translation>The list of distributed plugins.</translation>
    </message>
    <message>
        <source>ダウンロードするとダウンロード先のフォルダが開きます。</source>
        <translation>After a download, the download folder opens.</translation>
    </message>
    <message>
        <source>ダウンロードしたものを実行またはインストールしてください。</source>
        <translation>Run or install what you downloaded.</translation>
    </message>
    <message>
        <source>ダウンロードしたものは削除できます。</source>
        <translation>Downloaded files can be deleted.</translation>
    </message>
    <message>
        <source>プラグインの使い方</source>
        <translation>How to use plugins</translation>
    </message>
    <message>
        <source>初めて使うとき:</source>
        <translation>The first time:</translation>
    </message>
    <message>
        <source>上部のトグルでプラグインを有効にします</source>
        <translation>Enable plugins with the toggle at the top</translation>
    </message>
    <message>
        <source>プラグインを起動します</source>
        <translation>Start the plugin</translation>
    </message>
    <message>
        <source>表示されているポートをプラグインに入力して接続します</source>
        <translation>Enter the shown port in the plugin and connect</translation>
    </message>
    <message>
        <source>登録されたプラグインをオンにして確認します</source>
        <translation>Switch the registered plugin on and confirm</translation>
    </message>
    <message>
        <source>次からは自動で接続され、自動で起動することもできます。</source>
        <translation>From then on it connects automatically, and it can also start automatically.</translation>
    </message>
    <message>
        <source>送信方法について</source>
        <translation>How to send</translation>
    </message>
    <message>
        <source>先にスマートフォンを接続し、送信先で機器を選んで「送信」を押してください。</source>
        <translation>Connect the phone first, then choose the device under &quot;Send to&quot; and press &quot;Send&quot;.</translation>
    </message>
    <message>
        <source>送信失敗するときについて</source>
        <translation>In case of failure to send</translation>
    </message>
    <message>
        <source>セキュリティソフトやファイアウォールが送信を止めることがあります。</source>
        <translation>Security software or a firewall may block the transfer.</translation>
    </message>
    <message>
        <source>Wi-Fiで失敗するときは、USBに切り替えると安定して送れます。</source>
        <translation>If sending over Wi-Fi fails, switching to USB gives a steadier connection.</translation>
    </message>
</context>
<context>
    <name>HelpPanelForm.ui</name>
    <message>
        <source>パネル</source>
        <translation>Panel</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>ItemListDelegateForm.ui</name>
    <message>
        <source>ダウンロード</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>更新する</source>
        <translation>Update</translation>
    </message>
</context>
<context>
    <name>ItemListForm.ui</name>
    <message>
        <source>Vexaloアイテム</source>
        <translation>Vexalo items</translation>
    </message>
    <message>
        <source>アニメーションアイテム</source>
        <translation>Animation items</translation>
    </message>
    <message>
        <source>静止画アイテム</source>
        <translation>Still image items</translation>
    </message>
    <message>
        <source>アイテム設定の読込</source>
        <translation>Load item settings</translation>
    </message>
    <message>
        <source>フォルダを開く</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>アイテムを全てダウンロード</source>
        <translation>Download all items</translation>
    </message>
    <message>
        <source>未ダウンロードのアイテムを非表示</source>
        <translation>Hide Undownloaded Items</translation>
    </message>
    <message>
        <source>未ダウンロードのアイテムを表示</source>
        <translation>Show Undownloaded Items</translation>
    </message>
    <message>
        <source>アイテムを置く</source>
        <translation>Add items</translation>
    </message>
</context>
<context>
    <name>ItemListPanelForm.ui</name>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>アイテム設定の保存</source>
        <translation>Saving Item Settings</translation>
    </message>
    <message>
        <source>読み込んだ設定を保存しますか？</source>
        <translation>Do you want to save the loaded settings?</translation>
    </message>
    <message>
        <source>アイテムの削除</source>
        <translation>Delete item</translation>
    </message>
    <message>
        <source>orvena VIZAからアイテムを削除します。
よろしいですか？</source>
        <translation>This item will be deleted from orvena VIZA.
Are you sure you want to proceed?</translation>
    </message>
    <message>
        <source>アイテムの更新</source>
        <translation>Update Items</translation>
    </message>
    <message>
        <source>アイテムを更新します。上書きされますがよろしいですか？</source>
        <translation>Refresh items. Are you sure you want to overwrite the item?</translation>
    </message>
    <message>
        <source>※オリジナルのアイテムに表示される場合は、フォルダ名を変更してください。</source>
        <translation>*Please change the folder name if it appears on the original item.</translation>
    </message>
</context>
<context>
    <name>ItemListWindow</name>
    <message>
        <source>アイテム一覧</source>
        <translation>Item list</translation>
    </message>
</context>
<context>
    <name>ItemObject</name>
    <message>
        <source>(item name)</source>
        <translation>(item name)</translation>
    </message>
    <message>
        <source>静止画</source>
        <translation>Still image</translation>
    </message>
    <message>
        <source>アニメーション</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>挟み込み機能</source>
        <translation>Insertion</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>OFF</translation>
    </message>
    <message>
        <source>下のモデルに挟む</source>
        <translation>Insert into the model below</translation>
    </message>
    <message>
        <source>下のモデルを挟む</source>
        <translation>Sandwich the model below</translation>
    </message>
    <message>
        <source>挟む位置 (奥)</source>
        <translation>Insert position (back)</translation>
    </message>
    <message>
        <source>(手前)</source>
        <translation>(front)</translation>
    </message>
    <message>
        <source>モデルに追従</source>
        <translation>Follow the model</translation>
    </message>
    <message>
        <source>反転機能</source>
        <translation>Flip</translation>
    </message>
    <message>
        <source>乗算色・スクリーン色</source>
        <translation>Multiply &amp; screen color</translation>
    </message>
    <message>
        <source>アニメーションFPS</source>
        <translation>Animation FPS</translation>
    </message>
    <message>
        <source>スムージング</source>
        <translation>Smoothing</translation>
    </message>
    <message>
        <source>アートメッシュ編集</source>
        <translation>Edit ArtMesh</translation>
    </message>
    <message>
        <source>パラメータ設定</source>
        <translation>Parameter settings</translation>
    </message>
    <message>
        <source>表情、モーション</source>
        <translation>Expressions, motions</translation>
    </message>
</context>
<context>
    <name>ItemPropertyPanelForm.ui</name>
    <message>
        <source>アイテム名</source>
        <translation>Item name</translation>
    </message>
    <message>
        <source>アイテム説明</source>
        <translation>Item description</translation>
    </message>
    <message>
        <source>アニメーションFPS</source>
        <translation>Animation FPS</translation>
    </message>
    <message>
        <source>スムージング</source>
        <translation>Smoothing</translation>
    </message>
</context>
<context>
    <name>ItemPropertyViewForm.ui</name>
    <message>
        <source>アイテム名</source>
        <translation>Item name</translation>
    </message>
    <message>
        <source>アイテム説明</source>
        <translation>Item description</translation>
    </message>
    <message>
        <source>アニメーションFPS</source>
        <translation>Animation FPS</translation>
    </message>
    <message>
        <source>スムージング</source>
        <translation>Smoothing</translation>
    </message>
</context>
<context>
    <name>LayerController</name>
    <message>
        <source>エフェクト</source>
        <translation>Effect</translation>
    </message>
    <message>
        <source>β版エフェクト</source>
        <translation>Beta effect</translation>
    </message>
    <message>
        <source>β の付くエフェクトは開発中のものです。</source>
        <translation>Effects marked β are still in development.</translation>
    </message>
    <message>
        <source>現在設定したプリセットは、&lt;br&gt;将来的に使えなくなる可能性があります。</source>
        <translation>Presets that use them now&lt;br&gt;may not work in the future.</translation>
    </message>
</context>
<context>
    <name>LensBlur</name>
    <message>
        <source>レンズブラー</source>
        <translation>Lens Blur</translation>
    </message>
    <message>
        <source>形状</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>六角形</source>
        <translation>Hexagon</translation>
    </message>
    <message>
        <source>円</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>大きさ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>ぼかし</source>
        <translation>Blur</translation>
    </message>
    <message>
        <source>テクスチャサイズを縮小</source>
        <translation>Shrink texture size</translation>
    </message>
    <message>
        <source>明るさ</source>
        <translation>Brightness</translation>
    </message>
</context>
<context>
    <name>LensFlare</name>
    <message>
        <source>レンズフレア</source>
        <translation>Lens flare</translation>
    </message>
    <message>
        <source>カラー</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>光源の位置 X</source>
        <translation>Light source position X</translation>
    </message>
    <message>
        <source>光源の位置 Y</source>
        <translation>Light source position Y</translation>
    </message>
    <message>
        <source>発光の強さ</source>
        <translation>Luminous intensity</translation>
    </message>
    <message>
        <source>揺れ</source>
        <translation>Shaking</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>回折スパイクを表示</source>
        <translation>Show diffraction spikes</translation>
    </message>
    <message>
        <source>光線の数</source>
        <translation>Number of rays of light</translation>
    </message>
    <message>
        <source>光線の長さ</source>
        <translation>Length of rays of light</translation>
    </message>
    <message>
        <source>レンズフレア（ベール）を表示</source>
        <translation>Show lens flare (veil)</translation>
    </message>
    <message>
        <source>ゴーストを表示</source>
        <translation>Show ghost</translation>
    </message>
    <message>
        <source>ゴーストの形状</source>
        <translation>Shape of ghost</translation>
    </message>
    <message>
        <source>ゴーストの大きさ</source>
        <translation>Size of ghost</translation>
    </message>
    <message>
        <source>レンズフレア（エッジ）を表示</source>
        <translation>Show lens flare (edge)</translation>
    </message>
    <message>
        <source>レンズフレア（エッジ）の大きさ</source>
        <translation>Size of lens flare (edge)</translation>
    </message>
    <message>
        <source>レンズフレア（エッジ）の強さ</source>
        <translation>Strength of lens flare (edge)</translation>
    </message>
</context>
<context>
    <name>LightFilter</name>
    <message>
        <source>木漏れ日</source>
        <translation>Dappling</translation>
    </message>
    <message>
        <source>木漏れ日1</source>
        <translation>Dappling 1</translation>
    </message>
    <message>
        <source>木漏れ日2</source>
        <translation>Dappling 2</translation>
    </message>
    <message>
        <source>斜め影1</source>
        <translation>Diagonal Shadow 1</translation>
    </message>
    <message>
        <source>斜め影2</source>
        <translation>Diagonal Shadow 2</translation>
    </message>
    <message>
        <source>影の画像を選ぶ</source>
        <translation>Select Shadow Image</translation>
    </message>
    <message>
        <source>画像ファイル (*.png *.jpg *.jpeg *.bmp)</source>
        <translation>Image files (*.png *.jpg *.jpeg *.bmp)</translation>
    </message>
    <message>
        <source>画像を選ぶ...</source>
        <translation>Select Image...</translation>
    </message>
    <message>
        <source>影の位置 X</source>
        <translation>Shadow Position X</translation>
    </message>
    <message>
        <source>影の位置 Y</source>
        <translation>Shadow Position Y</translation>
    </message>
    <message>
        <source>スケール</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>影のブレンドモード</source>
        <translation>Shadow Blending Mode</translation>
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
        <source>影の色</source>
        <translation>Shadow Color</translation>
    </message>
    <message>
        <source>影の不透明度</source>
        <translation>Shadow Opacity</translation>
    </message>
    <message>
        <source>影のしきい値</source>
        <translation>Shadow Threshold Value</translation>
    </message>
    <message>
        <source>影のぼかし</source>
        <translation>Shadow Blurring</translation>
    </message>
    <message>
        <source>モデル上の影の不透明度</source>
        <translation>Shadow opacity on model</translation>
    </message>
    <message>
        <source>モデル上の影の位置 X</source>
        <translation>Shadow position X on model</translation>
    </message>
    <message>
        <source>モデル上の影の位置 Y</source>
        <translation>Shadow position Y on model</translation>
    </message>
    <message>
        <source>光のブレンドモード</source>
        <translation>Light Blending Mode</translation>
    </message>
    <message>
        <source>加算</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>スクリーン</source>
        <translation>Screen</translation>
    </message>
    <message>
        <source>光の色</source>
        <translation>Light Color</translation>
    </message>
    <message>
        <source>光の不透明度</source>
        <translation>Light Opacity</translation>
    </message>
    <message>
        <source>光の境界しきい値</source>
        <translation>Light Boundary Threshold</translation>
    </message>
    <message>
        <source>モデル上だけに光を表示</source>
        <translation>Only show light on model</translation>
    </message>
    <message>
        <source>風の強さ</source>
        <translation>Wind Strength</translation>
    </message>
    <message>
        <source>浮遊を有効にする</source>
        <translation>Enable Floating</translation>
    </message>
</context>
<context>
    <name>LightLeaks</name>
    <message>
        <source>ライトリーク</source>
        <translation>Light Leak</translation>
    </message>
    <message>
        <source>不透明度</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>色相</source>
        <translation>Hue</translation>
    </message>
    <message>
        <source>色の変化量</source>
        <translation>Color Change</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>パターンを変更</source>
        <translation>Change Pattern</translation>
    </message>
</context>
<context>
    <name>LipSyncSampling.ui</name>
    <message>
        <source>リップシンクの自動調整を開始します。
調整にはマイクを使用します。</source>
        <translation>Starts automatic lip-sync adjustment.
Use the microphone for adjustment.</translation>
    </message>
    <message>
        <source>マイクに向かって伸ばさず3回以上
「あ」と発声してください。</source>
        <translation>Say &quot;a&quot; at least three times without
stretching toward the microphone.</translation>
    </message>
    <message>
        <source>マイクに向かって伸ばさず3回以上
「い」と発声してください。</source>
        <translation>Say &quot;i&quot; at least three times without
stretching toward the microphone.</translation>
    </message>
    <message>
        <source>マイクに向かって伸ばさず3回以上
「う」と発声してください。</source>
        <translation>Say &quot;u&quot; at least three times without 
stretching toward the microphone.</translation>
    </message>
    <message>
        <source>マイクに向かって伸ばさず3回以上
「え」と発声してください。</source>
        <translation>Say &quot;e&quot; at least three times without
stretching toward the microphone.</translation>
    </message>
    <message>
        <source>マイクに向かって伸ばさず3回以上
「お」と発声してください。</source>
        <translation>Say &quot;o&quot; at least three times without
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
        <translation>Expressions &amp; Motions {%1}</translation>
    </message>
    <message>
        <source>アイテム 表情・モーション 【%1】</source>
        <translation>Item Expressions &amp; Motions {%1}</translation>
    </message>
    <message>
        <source>背景設定 【%1】</source>
        <translation>Background settings {%1}</translation>
    </message>
    <message>
        <source>位置、拡縮、回転のリセット</source>
        <translation>Reset position, scale and rotation</translation>
    </message>
    <message>
        <source>モデルに追従しているアイテムを除く、すべてのモデル/アイテムの位置をリセットします。
よろしいですか？</source>
        <translation>The positions of all models and items, except items that follow a model, will be reset.
Are you sure?</translation>
    </message>
    <message>
        <source>選択されたモデル/アイテムの位置をリセットします。</source>
        <translation>The position of the selected model or item will be reset.</translation>
    </message>
    <message>
        <source>よろしいですか？</source>
        <translation>Are you sure?</translation>
    </message>
    <message>
        <source>https://docs.orvena.example/viza/help</source>
        <translation>https://docs.orvena.example/viza/help</translation>
    </message>
    <message>
        <source>アップデート</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>orvena アカウント</source>
        <translation>orvena Account</translation>
    </message>
    <message>
        <source>オプション</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>アニメーションデータ作成</source>
        <translation>Create animation data</translation>
    </message>
    <message>
        <source>プラグイン</source>
        <translation>Plugin</translation>
    </message>
    <message>
        <source>スクリプト</source>
        <translation>Script</translation>
    </message>
    <message>
        <source>Morvex 連携</source>
        <translation>Morvex Plugin</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>orvena VIZAについて</source>
        <translation>About orvena VIZA</translation>
    </message>
    <message>
        <source>簡易機能説明を表示する</source>
        <translation>Show quick tips</translation>
    </message>
    <message>
        <source>チュートリアル</source>
        <translation>Tutorial</translation>
    </message>
    <message>
        <source>https://docs.orvena.example/viza/tutorial</source>
        <translation>https://docs.orvena.example/viza/tutorial</translation>
    </message>
    <message>
        <source>画面説明</source>
        <translation>Screen guide</translation>
    </message>
    <message>
        <source>https://docs.orvena.example/viza/manual</source>
        <translation>https://docs.orvena.example/viza/manual</translation>
    </message>
    <message>
        <source>お問い合わせ</source>
        <translation>Contact us</translation>
    </message>
</context>
<context>
    <name>MainForm.ui</name>
    <message>
        <source>モデル一覧</source>
        <translation>Model list</translation>
    </message>
    <message>
        <source>カメラ設定</source>
        <translation>Camera settings</translation>
    </message>
    <message>
        <source>背景設定</source>
        <translation>Background settings</translation>
    </message>
    <message>
        <source>エフェクト設定</source>
        <translation>Effect settings</translation>
    </message>
    <message>
        <source>コラボ機能</source>
        <translation>Collaboration function</translation>
    </message>
    <message>
        <source>アイテム一覧</source>
        <translation>Item list</translation>
    </message>
    <message>
        <source>アイテム操作</source>
        <translation>Item management</translation>
    </message>
    <message>
        <source>表情・モーション</source>
        <translation>Expressions &amp; Motions</translation>
    </message>
    <message>
        <source>パラメータ設定</source>
        <translation>Parameter settings</translation>
    </message>
    <message>
        <source>設定・その他</source>
        <translation>Settings &amp; more</translation>
    </message>
    <message>
        <source>AI アシスタント</source>
        <translation>AI assistant</translation>
    </message>
    <message>
        <source>シーン設定</source>
        <translation>Scene settings</translation>
    </message>
    <message>
        <source>スクリーンショット</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>モデルの設定を保存</source>
        <translation>Save model settings</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>モデルを固定</source>
        <translation>Lock models</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>保存確認</source>
        <translation>Confirm save</translation>
    </message>
    <message>
        <source>モデルが編集されました。
閉じる前に&quot;%1&quot;の変更を保存しますか？</source>
        <translation>The model has been edited.
Save the changes to &quot;%1&quot; before closing?</translation>
    </message>
    <message>
        <source>ファイルが編集されました。
閉じる前に&quot;%1&quot;を保存しますか？</source>
        <translation>A file has been edited.
Save &quot;%1&quot; before closing?</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>保存しない</source>
        <translation>Don&apos;t save</translation>
    </message>
    <message>
        <source>ファイルが編集されました。
閉じる前に以下のファイルを保存しますか？</source>
        <translation>Files have been edited.
Save the following files before closing?</translation>
    </message>
    <message>
        <source>[N000] 前回のセッションでアプリが異常終了しました。</source>
        <translation>[N000] The app quit unexpectedly in the previous session.</translation>
    </message>
    <message>
        <source>調査のため、&lt;font color=&quot;%1&quot;&gt;&lt;b&gt;エラーログ送信にご協力をお願いします。&lt;/b&gt;&lt;/font&gt;</source>
        <translation>To help us investigate, &lt;font color=&quot;%1&quot;&gt;&lt;b&gt;please send us the error log.&lt;/b&gt;&lt;/font&gt;</translation>
    </message>
    <message>
        <source>※ログにはシステム情報、デバイス情報、エラー内容のみが含まれます。</source>
        <translation>*The log contains only system information, device information and error details.</translation>
    </message>
    <message>
        <source>① ご提供いただいたログ情報は、お問い合わせいただいた不具合の調査目的のみに使用し、契約上の「秘密情報」として適切に管理いたします。</source>
        <translation>① The log information you provide is used only to investigate the problem you reported, and is managed appropriately as &quot;confidential information&quot; under the contract.</translation>
    </message>
    <message>
        <source>② 調査を円滑に進めるため、業務委託先などの第三者にログ情報を開示する場合があります。その際は、当社と同等の秘密保持義務を課し、情報の適正な取扱いを徹底いたします。</source>
        <translation>② To carry out the investigation smoothly, we may disclose the log information to third parties such as our contractors. In that case, we impose on them confidentiality obligations equal to our own and make sure the information is handled properly.</translation>
    </message>
    <message>
        <source>③ 提供いただいたログ情報およびそれに得られた調査結果について、個人が特定されない形に加工したうえで、他のorvenaVIZAユーザーに共有・周知することがあります。（特定の環境下で不具合が発生することが確認された場合等）</source>
        <translation>③ The log information you provide and the results of the investigation may be shared with other orvena VIZA users after being processed so that no individual can be identified (for example, when a problem is found to occur in a particular environment).</translation>
    </message>
    <message>
        <source>ログ送信のお願い</source>
        <translation>Request to send the log</translation>
    </message>
    <message>
        <source>同意して送信する</source>
        <translation>Agree and send</translation>
    </message>
</context>
<context>
    <name>MirrorBall</name>
    <message>
        <source>ミラーボール</source>
        <translation>Mirror ball</translation>
    </message>
    <message>
        <source>ブレンド率</source>
        <translation>Blend Rate</translation>
    </message>
    <message>
        <source>床反射</source>
        <translation>Floor reflection</translation>
    </message>
    <message>
        <source>モデル反射</source>
        <translation>Model reflection</translation>
    </message>
    <message>
        <source>モデル Z</source>
        <translation>Model Z</translation>
    </message>
    <message>
        <source>視点 Y</source>
        <translation>Viewpoint Y</translation>
    </message>
    <message>
        <source>視点 Z</source>
        <translation>Viewpoint Z</translation>
    </message>
    <message>
        <source>光源 X</source>
        <translation>Light source X</translation>
    </message>
    <message>
        <source>光源 Y</source>
        <translation>Light source Y</translation>
    </message>
    <message>
        <source>光源 Z</source>
        <translation>Light source Z</translation>
    </message>
    <message>
        <source>光の強さ</source>
        <translation>Light strength</translation>
    </message>
    <message>
        <source>光点の数</source>
        <translation>Number of light points</translation>
    </message>
    <message>
        <source>大きさ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>形状</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>円</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>花</source>
        <translation>Flower</translation>
    </message>
    <message>
        <source>星</source>
        <translation>Star</translation>
    </message>
    <message>
        <source>キラキラ</source>
        <translation>Sparkle</translation>
    </message>
    <message>
        <source>三角形</source>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>四角形</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>ランダム</source>
        <translation>Random</translation>
    </message>
    <message>
        <source>単色</source>
        <translation>Solid Color</translation>
    </message>
    <message>
        <source>光の色</source>
        <translation>Light Color</translation>
    </message>
    <message>
        <source>自動変化</source>
        <translation>Auto change</translation>
    </message>
    <message>
        <source>サブカラー</source>
        <translation>Sub-color</translation>
    </message>
    <message>
        <source>サブ光源色</source>
        <translation>Sub light source color</translation>
    </message>
    <message>
        <source>虹色リム</source>
        <translation>Rainbow rim light</translation>
    </message>
    <message>
        <source>回転</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>回転 X</source>
        <translation>Rotation X</translation>
    </message>
    <message>
        <source>回転 Y</source>
        <translation>Rotation Y</translation>
    </message>
    <message>
        <source>回転 Z</source>
        <translation>Rotation Z</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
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
        <translation>Please enter the port and IP address in the orvena VIZA TRACKER app.</translation>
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
    <name>MobileSettingsWindow</name>
    <message>
        <source>モバイル接続</source>
        <translation>Mobile connection</translation>
    </message>
</context>
<context>
    <name>MocopiWindow</name>
    <message>
        <source>mocopi 設定 【%1】</source>
        <translation>mocopi settings {%1}</translation>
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
        <translation>Hand position</translation>
    </message>
</context>
<context>
    <name>ModelCopyrightHelpWindow</name>
    <message>
        <source>モデル改変時の注意事項！</source>
        <translation>Notes on editing models!</translation>
    </message>
    <message>
        <source>無許可での改変は権利を侵害する可能性があります。</source>
        <translation>Editing a model without permission may infringe its rights holder&apos;s rights.</translation>
    </message>
    <message>
        <source>モデルの色変えや表情データ、アートメッシュの表示/非表示などを編集する際には、必ず権利者の方に許諾を得てください。</source>
        <translation>Before you change a model&apos;s colors or expression data, or show or hide its ArtMeshes, always get permission from the rights holder.</translation>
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
    <name>ModelDelegateForm.ui</name>
    <message>
        <source>ダウンロード</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>更新する</source>
        <translation>Update</translation>
    </message>
</context>
<context>
    <name>ModelList</name>
    <message>
        <source>保存確認</source>
        <translation>Confirm save</translation>
    </message>
    <message>
        <source>モデルが編集されました。
別のモデルに変更する前に&quot;%1&quot;の変更を保存しますか？</source>
        <translation>The model was edited.
Do you want to save the changes to &quot;%1&quot; before changing to another model?</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>保存しない</source>
        <translation>Do not save</translation>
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
    <message>
        <source>AI アシスタント</source>
        <translation>AI assistant</translation>
    </message>
    <message>
        <source>フォルダを開く</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>モデルを全てダウンロード</source>
        <translation>Download all models</translation>
    </message>
    <message>
        <source>未ダウンロードのモデルを非表示</source>
        <translation>Hide models not yet downloaded</translation>
    </message>
    <message>
        <source>未ダウンロードのモデルを表示</source>
        <translation>Show Undownloaded Models</translation>
    </message>
    <message>
        <source>新規ウィンドウで開く</source>
        <translation>Open in new window</translation>
    </message>
    <message>
        <source>同じウィンドウに追加</source>
        <translation>Add to same window</translation>
    </message>
    <message>
        <source>変更</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>追加</source>
        <translation>Add</translation>
    </message>
</context>
<context>
    <name>ModelListPanel</name>
    <message>
        <source>モデルの上書き保存</source>
        <translation>Overwrite model and save</translation>
    </message>
    <message>
        <source>同名のモデルフォルダが存在します。
上書きしてよろしいですか？</source>
        <translation>A model folder that has the same name already exists.
Are you sure you want to overwrite it?</translation>
    </message>
    <message>
        <source>モデルの削除</source>
        <translation>Delete model</translation>
    </message>
    <message>
        <source>orvena VIZAからモデルを削除します。
よろしいですか？</source>
        <translation>This model will be deleted from orvena VIZA.
Are you sure you want to proceed?</translation>
    </message>
    <message>
        <source>モデルの更新</source>
        <translation>Update Models</translation>
    </message>
    <message>
        <source>モデルを更新します。上書きされますがよろしいですか？</source>
        <translation>Update Models Are you sure you want to overwrite?</translation>
    </message>
    <message>
        <source>※オリジナルのモデルに表示される場合は、フォルダ名を変更してください。</source>
        <translation>*Please change the folder name if it appears in the original model.</translation>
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
    <name>ModelObject</name>
    <message>
        <source>(model name)</source>
        <translation>(model name)</translation>
    </message>
    <message>
        <source>このモデルの全アイテムを選択</source>
        <translation>Select all items</translation>
    </message>
    <message>
        <source>アートメッシュ編集</source>
        <translation>Edit ArtMesh</translation>
    </message>
</context>
<context>
    <name>ModelPropertyForm.ui</name>
    <message>
        <source>モデル名</source>
        <translation>Model name</translation>
    </message>
    <message>
        <source>※ サムネイル推奨サイズ</source>
        <translation>*Recommended thumbnail size</translation>
    </message>
    <message>
        <source>モデル説明</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>モデルの詳細情報を記入してください</source>
        <translation>Please enter model description</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>ModelPropertyViewForm.ui</name>
    <message>
        <source>モデル名</source>
        <translation>Model name</translation>
    </message>
    <message>
        <source>モデル説明</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>モデルの詳細情報を記入してください</source>
        <translation>Please enter model description</translation>
    </message>
</context>
<context>
    <name>ModelStrip</name>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>MorvexSdkColorPicker</name>
    <message>
        <source>乗算</source>
        <translation>Multiply</translation>
    </message>
    <message>
        <source>スクリーン</source>
        <translation>Screen</translation>
    </message>
    <message>
        <source>リセット</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>変更</source>
        <translation>Change</translation>
    </message>
</context>
<context>
    <name>MorvexWindow</name>
    <message>
        <source>Morvex 連携</source>
        <translation>Morvex Plugin</translation>
    </message>
    <message>
        <source>ポート</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>警告なしでモデルを上書き・新規追加</source>
        <translation>Overwrite or add new models without warning</translation>
    </message>
    <message>
        <source>パラメータ送信</source>
        <translation>Parameter transmission</translation>
    </message>
    <message>
        <source>物理演算パラメータの送信</source>
        <translation>Transmission of physics parameters</translation>
    </message>
    <message>
        <source>物理演算設定時のみ送信</source>
        <translation>Send only when physics calculation is set</translation>
    </message>
    <message>
        <source>Morvex Editor 送信時に遅延をかける</source>
        <translation>Delay when sending to Morvex Editor</translation>
    </message>
    <message>
        <source>Morvex Editor 書き出し時にモデルを自動読み込み</source>
        <translation>Automatically import models when exporting in Morvex Editor</translation>
    </message>
</context>
<context>
    <name>Mosaic</name>
    <message>
        <source>モザイク</source>
        <translation>Mosaic</translation>
    </message>
    <message>
        <source>大きさ</source>
        <translation>Size</translation>
    </message>
</context>
<context>
    <name>MotionCanvas</name>
    <message>
        <source>データがありません</source>
        <translation>No data</translation>
    </message>
</context>
<context>
    <name>MotionCanvasForm.ui</name>
    <message>
        <source>タイムラインを縮小表示</source>
        <translation>Zoom out (timeline)</translation>
    </message>
    <message>
        <source>タイムラインを拡大表示</source>
        <translation>Zoom in (timeline)</translation>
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
    <name>MotionRecorderWindow</name>
    <message>
        <source>アニメーションデータ作成</source>
        <translation>Create animation data</translation>
    </message>
    <message>
        <source>物理演算パラメータを非表示</source>
        <translation>Hide Physics Parameters</translation>
    </message>
    <message>
        <source>物理演算パラメータを表示</source>
        <translation>Show Physics Parameters</translation>
    </message>
    <message>
        <source>対象モデル:</source>
        <translation>Target model:</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>録画</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>録画中</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>ファイル読み込み</source>
        <translation>File import</translation>
    </message>
    <message>
        <source>スムージング:</source>
        <translation>Smoothing:</translation>
    </message>
    <message>
        <source>すべてのパラメータを書き出し対象に選択/解除</source>
        <translation>Select/deselect all parameters to be output</translation>
    </message>
    <message>
        <source>パラメータ</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>録画したモーションを再生/停止</source>
        <translation>Play/stop recorded motion</translation>
    </message>
    <message>
        <source>タイムライン</source>
        <translation>Timeline</translation>
    </message>
    <message>
        <source>先頭に戻る</source>
        <translation>Return to first frame</translation>
    </message>
    <message>
        <source>1フレーム前に戻る</source>
        <translation>Previous frame</translation>
    </message>
    <message>
        <source>再生/一時停止</source>
        <translation>Play/pause</translation>
    </message>
    <message>
        <source>1フレーム進む</source>
        <translation>Next frame</translation>
    </message>
    <message>
        <source>末尾に移動</source>
        <translation>Move to last frame</translation>
    </message>
    <message>
        <source>速度:</source>
        <translation>Velocity:</translation>
    </message>
    <message>
        <source>ループ再生</source>
        <translation>Loop playback</translation>
    </message>
    <message>
        <source>パラメータを選択してください</source>
        <translation>Please select a Parameter</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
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
    <name>ObsWebSocketSubtitleBackend</name>
    <message>
        <source>応答がありません</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>OBS に接続できません（%1）。OBS が起動していて WebSocket サーバーが有効か、接続先 URL を確認してください</source>
        <translation>Cannot connect to OBS (%1). Check that OBS is running with its WebSocket server enabled, and check the URL</translation>
    </message>
    <message>
        <source>OBS がパスワードを求めています。OBS の WebSocket サーバー設定のパスワードを入力してください</source>
        <translation>OBS asks for a password. Enter the password of the WebSocket server settings of OBS</translation>
    </message>
    <message>
        <source>OBS がパスワードを受け付けませんでした。パスワードを確認してください</source>
        <translation>OBS did not accept the password. Check the password</translation>
    </message>
    <message>
        <source>OBS が接続を拒否しました（%1 %2）</source>
        <translation>OBS refused the connection (%1 %2)</translation>
    </message>
</context>
<context>
    <name>OrvenaButton</name>
    <message>
        <source>orvenaで探す</source>
        <translation>Search by orvena</translation>
    </message>
</context>
<context>
    <name>OrvenaItem</name>
    <message>
        <source>再試行</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>アイテム名</source>
        <translation>Item name</translation>
    </message>
    <message>
        <source>orvenaで見る</source>
        <translation>View in orvena</translation>
    </message>
    <message>
        <source>残り</source>
        <translation>left</translation>
    </message>
</context>
<context>
    <name>OrvenaModel</name>
    <message>
        <source>再試行</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>モデル名</source>
        <translation>Model name</translation>
    </message>
    <message>
        <source>orvenaで見る</source>
        <translation>View in orvena</translation>
    </message>
    <message>
        <source>残り</source>
        <translation>left</translation>
    </message>
</context>
<context>
    <name>OrvenaMoveWindow</name>
    <message>
        <source>ブラウザで</source>
        <translation>In your browser,</translation>
    </message>
    <message>
        <source>にアクセスします。</source>
        <translation>will be accessed.</translation>
    </message>
    <message>
        <source>次回から確認しない</source>
        <translation>Do not check next time</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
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
        <translation>Mouth and &quot;Mouth spread&quot; will automatically support lip-sync.</translation>
    </message>
    <message>
        <source>感度調整の「自動設定」のボタンから、入力値倍率の設定を行ってください。</source>
        <translation>Set the input value multiplier from the &quot;Auto Setup&quot; button of the sensitivity adjustment.</translation>
    </message>
    <message>
        <source>※詳細な設定をしたい方は&lt;a href=&apos;0&apos;&gt;こちら&lt;/a&gt;</source>
        <translation>*For more detailed settings, please &lt;a href=&apos;0&apos;&gt;click here&lt;/a&gt;</translation>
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
    <name>OtherSettingsPanelForm.ui</name>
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
    <name>Outline</name>
    <message>
        <source>線画抽出</source>
        <translation>Line-drawing extraction</translation>
    </message>
    <message>
        <source>カラー</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>線の太さ</source>
        <translation>Line width</translation>
    </message>
    <message>
        <source>原画を表示する</source>
        <translation>Show original image</translation>
    </message>
</context>
<context>
    <name>ParameterAddSelector.ui</name>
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
    <name>ParameterDetailPanelForm.ui</name>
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
        <translation>The closer to 0%, the model reflects the body&apos;s movements without compensation;</translation>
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
    <name>ParameterSettingForm.ui</name>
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
    <name>PhysicsPanel.ui</name>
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
    <name>PluginDelegateForm.ui</name>
    <message>
        <source>起動</source>
        <translation>Launch</translation>
    </message>
    <message>
        <source>プラグインが変更されたため起動できません。&lt;br&gt;手動で再接続してください。&lt;br&gt;改善しない場合は削除してから再接続してください。</source>
        <translation>Cannot start because the plugin has changed.&lt;br&gt;Please reconnect manually.&lt;br&gt;If it does not improve, delete it and reconnect.</translation>
    </message>
    <message>
        <source>フォルダを開く</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>自動起動</source>
        <translation>Auto Launch</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>PluginDownloadDelegateForm.ui</name>
    <message>
        <source>ダウンロード</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>フォルダを開く</source>
        <translation>Open a folder</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
</context>
<context>
    <name>PluginWindow</name>
    <message>
        <source>プラグインマネージャー</source>
        <translation>Plug-in Manager</translation>
    </message>
    <message>
        <source>プラグイン</source>
        <translation>Plugin</translation>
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
        <source>全てのプラグインを削除</source>
        <translation>Remove all plugins</translation>
    </message>
    <message>
        <source>ポート %1 は他のプログラムが使用中のため、ポート %2 で待ち受けています。</source>
        <translation>Port %1 is in use by another program, so the server listens on port %2.</translation>
    </message>
    <message>
        <source>プラグインダウンロード</source>
        <translation>Plugin download</translation>
    </message>
    <message>
        <source>接続元: %1</source>
        <translation>Origin: %1</translation>
    </message>
    <message>
        <source>初めて使用するプラグインです。&lt;br&gt;有効にしますか？</source>
        <translation>First time using it.&lt;br&gt;Do you want to activate it?</translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation>No</translation>
    </message>
    <message>
        <source>はい</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>インストールされたプラグインはありません。プラグインを接続すると、ここに表示されます。</source>
        <translation>No plug-ins are installed. A plug-in shows here once it connects.</translation>
    </message>
    <message>
        <source>ダウンロードできるプラグインはありません。</source>
        <translation>No plug-ins are available to download.</translation>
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
    <name>PresetButton</name>
    <message>
        <source>更新する</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>ダウンロード</source>
        <translation>Download</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>オフスクリーン</source>
        <translation>Offscreen</translation>
    </message>
</context>
<context>
    <name>RadialBlur</name>
    <message>
        <source>ブラー(放射状)</source>
        <translation>Blur (radial)</translation>
    </message>
    <message>
        <source>ぼかしの強さ</source>
        <translation>Blur intensity</translation>
    </message>
</context>
<context>
    <name>Rain</name>
    <message>
        <source>雨</source>
        <translation>Rain</translation>
    </message>
    <message>
        <source>カラー</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>不透明度</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>ぼかし</source>
        <translation>Blurring</translation>
    </message>
    <message>
        <source>量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>線の幅</source>
        <translation>Line Width</translation>
    </message>
    <message>
        <source>線の長さ</source>
        <translation>Line Length</translation>
    </message>
    <message>
        <source>前景の雨を表示する</source>
        <translation>Show Rain in Foreground</translation>
    </message>
    <message>
        <source>速さ</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>風を有効にする</source>
        <translation>Enable Wind</translation>
    </message>
    <message>
        <source>雷を有効にする</source>
        <translation>Enable Lightning</translation>
    </message>
    <message>
        <source>雷の周期</source>
        <translation>Lightning Cycle</translation>
    </message>
</context>
<context>
    <name>RainWindow</name>
    <message>
        <source>窓の雨</source>
        <translation>Rain Window</translation>
    </message>
    <message>
        <source>量</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>スケール</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>雨の濃さ</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>ぼかし</source>
        <translation>Blur</translation>
    </message>
</context>
<context>
    <name>SamplingWizard</name>
    <message>
        <source>トラッキングの自動調整を開始します。
調整にはカメラを使用します。</source>
        <translation>Starts automatic tracking adjustment.
Use the camera for adjustment.</translation>
    </message>
    <message>
        <source>カメラに向かってゆっくり3回以上
首を左右に振ってください。</source>
        <translation>Facing the camera, slowly shake your head
from side to side at least three times.</translation>
    </message>
    <message>
        <source>カメラに向かってゆっくり3回以上
首を上下に振ってください。</source>
        <translation>Facing the camera, slowly nod your head
up and down at least three times.</translation>
    </message>
    <message>
        <source>カメラに向かってゆっくり3回以上
首を左右にかしげてください。</source>
        <translation>Facing the camera, slowly tilt your head
left and right at least three times.</translation>
    </message>
    <message>
        <source>カメラに向かってゆっくり3回以上
眉毛を上下に動かしてください。</source>
        <translation>Facing the camera, slowly raise and lower
your eyebrows at least three times.</translation>
    </message>
    <message>
        <source>モニターの端に沿ってゆっくり1周以上
目線を動かしてください。</source>
        <translation>Slowly move your eyes along the edges
of the monitor at least once around.</translation>
    </message>
    <message>
        <source>調整が完了しました。</source>
        <translation>Adjustments have been completed.</translation>
    </message>
    <message>
        <source>自動設定</source>
        <translation>Auto Setup</translation>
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
    <name>Saturation</name>
    <message>
        <source>彩度</source>
        <translation>Saturation</translation>
    </message>
</context>
<context>
    <name>SceneList</name>
    <message>
        <source>シーンの作成</source>
        <translation>Create scene</translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>保存先</source>
        <translation>Save to</translation>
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
        <source>シーンの上書き保存</source>
        <translation>Overwrite scene</translation>
    </message>
    <message>
        <source>同名のシーンが存在します。
上書きしてよろしいですか？</source>
        <translation>A scene with the same name already exists.
Are you sure you want to overwrite it?</translation>
    </message>
</context>
<context>
    <name>SceneObjectList</name>
    <message>
        <source>乗算色</source>
        <translation>Multiply color</translation>
    </message>
    <message>
        <source>スクリーン色</source>
        <translation>Screen color</translation>
    </message>
    <message>
        <source>リセット</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>変更</source>
        <translation>Change</translation>
    </message>
</context>
<context>
    <name>SceneObjectListForm</name>
    <message>
        <source>アイテム一覧</source>
        <translation>Item list</translation>
    </message>
    <message>
        <source>全てのアイテムを削除</source>
        <translation>Delete all items</translation>
    </message>
    <message>
        <source>選択中のアイテムを縦幅に合わせて表示</source>
        <translation>Fit the selected item to the height</translation>
    </message>
    <message>
        <source>選択中のアイテムを横幅に合わせて表示</source>
        <translation>Fit the selected item to the width</translation>
    </message>
</context>
<context>
    <name>SceneObjectListWindow</name>
    <message>
        <source>アイテム操作</source>
        <translation>Item management</translation>
    </message>
</context>
<context>
    <name>ScenePanel</name>
    <message>
        <source>シーン</source>
        <translation>Scene</translation>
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
        <source>シーンの上書き</source>
        <translation>Overwrite scene</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>SceneWindow</name>
    <message>
        <source>シーン設定</source>
        <translation>Scene settings</translation>
    </message>
    <message>
        <source>シーン</source>
        <translation>Scene</translation>
    </message>
</context>
<context>
    <name>ScreenshotWindow</name>
    <message>
        <source>スクリーンショットプレビュー</source>
        <translation>Screenshot preview</translation>
    </message>
    <message>
        <source>コピーしました</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>コピーに失敗しました</source>
        <translation>Failed to copy</translation>
    </message>
    <message>
        <source>スクリーンショット</source>
        <translation>Screenshot</translation>
    </message>
</context>
<context>
    <name>ScreenshotWindowForm.ui</name>
    <message>
        <source>保存しない</source>
        <translation>Don&apos;t save</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>ScriptCreateOption.ui</name>
    <message>
        <source>テンプレートを選択</source>
        <translation>Select a template</translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>コードを貼り付け
またはテンプレートを選択</source>
        <translation>Paste code
or select a template</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>作成</source>
        <translation>Create</translation>
    </message>
</context>
<context>
    <name>ScriptDownloadOption.ui</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ダウンロード</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>ダウンロードできる公式スクリプトはありません。</source>
        <translation>There are no official scripts to download.</translation>
    </message>
</context>
<context>
    <name>ScriptForm.ui</name>
    <message>
        <source>スクリプトを有効にする</source>
        <translation>Enable scripts</translation>
    </message>
    <message>
        <source>再読み込み</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>テンプレートフォルダを開く</source>
        <translation>Open template folder</translation>
    </message>
    <message>
        <source>すべて展開</source>
        <translation>Expand all</translation>
    </message>
    <message>
        <source>すべて閉じる</source>
        <translation>Collapse all</translation>
    </message>
    <message>
        <source>APIリファレンス</source>
        <translation>API reference</translation>
    </message>
    <message>
        <source>このモデルのスクリプトは承認されていません</source>
        <translation>The scripts of this model are not approved</translation>
    </message>
    <message>
        <source>作成</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>ダウンロード</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>フォルダを開く</source>
        <translation>Open folder</translation>
    </message>
</context>
<context>
    <name>ScriptLogViewer.ui</name>
    <message>
        <source>自動スクロール</source>
        <translation>Auto scroll</translation>
    </message>
    <message>
        <source>折り返し</source>
        <translation>Wrap lines</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>ScriptManagerContext</name>
    <message>
        <source>フォルダを開く</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>フォルダを開けませんでした。次のフォルダをファイルマネージャーで開いてください。
%1</source>
        <translation>The folder could not be opened. Please open this folder in a file manager:
%1</translation>
    </message>
</context>
<context>
    <name>ScriptWindow</name>
    <message>
        <source>スクリプトマネージャー</source>
        <translation>Script Manager</translation>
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
    <name>ShaderController</name>
    <message>
        <source>特殊効果 (%1)</source>
        <translation>Special effects (%1)</translation>
    </message>
    <message>
        <source>エフェクトを追加</source>
        <translation>Add effect</translation>
    </message>
</context>
<context>
    <name>ShaderSwitch</name>
    <message>
        <source>エフェクト</source>
        <translation>Effect</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>影</source>
        <translation>Shadow</translation>
    </message>
    <message>
        <source>カラー</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>距離</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>倍率</source>
        <translation>Scale</translation>
    </message>
</context>
<context>
    <name>Sharpen</name>
    <message>
        <source>シャープネス</source>
        <translation>Sharpness</translation>
    </message>
    <message>
        <source>強さ</source>
        <translation>Strength</translation>
    </message>
</context>
<context>
    <name>SignInWindow</name>
    <message>
        <source>orvena アカウント</source>
        <translation>orvena Account</translation>
    </message>
    <message>
        <source>orvena アカウントでサインイン</source>
        <translation>Sign in with orvena account</translation>
    </message>
    <message>
        <source>ブラウザでの認証を待っています…
ブラウザでサインインを完了すると自動で続行します。</source>
        <translation>Waiting for browser authentication...
Automatically continues when browser sign in is complete.</translation>
    </message>
    <message>
        <source>「ブラウザでサインイン」を押すと既定のブラウザが開きます。
ブラウザで orvena アカウントにサインインしてください。</source>
        <translation>Press [Sign in with browser] to open the default browser.
Please sign in with your orvena account in the browser.</translation>
    </message>
    <message>
        <source>[N001] 認証サーバーとの通信に失敗しました。
ネットワーク接続を確認してから、もう一度サインインしてください。</source>
        <translation>[N001] Failed to communicate with the authentication server.
Please check your network connection and sign in again.</translation>
    </message>
    <message>
        <source>もう一度ブラウザを開く</source>
        <translation>Open the browser again</translation>
    </message>
    <message>
        <source>ブラウザでサインイン</source>
        <translation>Sign in with browser</translation>
    </message>
    <message>
        <source>ブラウザが開かないときは、このアドレスをブラウザで開いてください。</source>
        <translation>If no browser opens, open this address in a browser.</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
</context>
<context>
    <name>Smoke</name>
    <message>
        <source>スモーク</source>
        <translation>Smoke</translation>
    </message>
    <message>
        <source>カラー</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>濃度</source>
        <translation>Density</translation>
    </message>
</context>
<context>
    <name>Snow</name>
    <message>
        <source>雪</source>
        <translation>Snow</translation>
    </message>
    <message>
        <source>カラー</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>速さ</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>量</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>スケール</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>Visible</translation>
    </message>
    <message>
        <source>遠</source>
        <translation>Small</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>近</source>
        <translation>Large</translation>
    </message>
</context>
<context>
    <name>SourceParameterPanel.ui</name>
    <message>
        <source>【リップシンク対応中】</source>
        <translation>[Lip-sync enabled]</translation>
    </message>
</context>
<context>
    <name>SttManager</name>
    <message>
        <source>ダウンロードしたファイルを展開できません: %1</source>
        <translation>The downloaded file cannot be unpacked: %1</translation>
    </message>
    <message>
        <source>ダウンロードしたファイルに音声認識モデルが入っていません</source>
        <translation>The downloaded file holds no speech recognition model</translation>
    </message>
    <message>
        <source>モデルをフォルダに配置できません: %1</source>
        <translation>The model cannot be put into its folder: %1</translation>
    </message>
    <message>
        <source>サーバーからの応答が %1 秒間途絶えたため中止しました</source>
        <translation>Stopped because the server sent nothing for %1 seconds</translation>
    </message>
    <message>
        <source>ネットワークを利用できません</source>
        <translation>The network is not available</translation>
    </message>
    <message>
        <source>一時ファイルを作成できません（%1）: %2</source>
        <translation>Cannot create a temporary file (%1): %2</translation>
    </message>
    <message>
        <source>通信に失敗しました: %1</source>
        <translation>The download failed: %1</translation>
    </message>
    <message>
        <source>ディスクに書き込めません。空き容量を確認してください</source>
        <translation>Cannot write to the disk. Check the free space</translation>
    </message>
</context>
<context>
    <name>SubtitleService</name>
    <message>
        <source>字幕ファイル名が不正です: %1</source>
        <translation>Invalid subtitle file name: %1</translation>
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
    <name>TextureSynthesis</name>
    <message>
        <source>テクスチャ合成</source>
        <translation>Texture Composition</translation>
    </message>
    <message>
        <source>画像の表示方法</source>
        <translation>Image Presentation</translation>
    </message>
    <message>
        <source>引き伸ばし</source>
        <translation>Stretch</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>タイリング</source>
        <translation>Tiling</translation>
    </message>
    <message>
        <source>画像を選ぶ</source>
        <translation>Select Image</translation>
    </message>
    <message>
        <source>不透明度</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>倍率</source>
        <translation>Scale</translation>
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
<context>
    <name>TipsOverlay</name>
    <message>
        <source>&lt;font color=&quot;%1&quot;&gt;&lt;b&gt;ダブルクリック&lt;/b&gt;&lt;/font&gt;でメニューの&lt;br/&gt;表示非表示が可能</source>
        <translation>&lt;font color=&quot;%1&quot;&gt;&lt;b&gt;Double-click&lt;/b&gt;&lt;/font&gt; to show&lt;br/&gt;or hide the menus</translation>
    </message>
    <message>
        <source>モデルを&lt;font color=&quot;%1&quot;&gt;&lt;b&gt;ドラッグ&lt;/b&gt;&lt;/font&gt;で&lt;font color=&quot;%1&quot;&gt;&lt;b&gt;移動&lt;/b&gt;&lt;/font&gt;</source>
        <translation>&lt;font color=&quot;%1&quot;&gt;&lt;b&gt;Drag&lt;/b&gt;&lt;/font&gt; a model to &lt;font color=&quot;%1&quot;&gt;&lt;b&gt;move&lt;/b&gt;&lt;/font&gt; it</translation>
    </message>
    <message>
        <source>モデルを&lt;font color=&quot;%1&quot;&gt;&lt;b&gt;スクロール&lt;/b&gt;&lt;/font&gt;でサイズ&lt;font color=&quot;%1&quot;&gt;&lt;b&gt;変更&lt;/b&gt;&lt;/font&gt;</source>
        <translation>&lt;font color=&quot;%1&quot;&gt;&lt;b&gt;Scroll&lt;/b&gt;&lt;/font&gt; on a model to &lt;font color=&quot;%1&quot;&gt;&lt;b&gt;resize&lt;/b&gt;&lt;/font&gt; it</translation>
    </message>
    <message>
        <source>モデルを&lt;font color=&quot;%1&quot;&gt;&lt;b&gt;Ctrl+ホイールスクロール&lt;/b&gt;&lt;/font&gt;で&lt;font color=&quot;%1&quot;&gt;&lt;b&gt;回転&lt;/b&gt;&lt;/font&gt;</source>
        <translation>&lt;font color=&quot;%1&quot;&gt;&lt;b&gt;Ctrl+scroll&lt;/b&gt;&lt;/font&gt; on a model to &lt;font color=&quot;%1&quot;&gt;&lt;b&gt;rotate&lt;/b&gt;&lt;/font&gt; it</translation>
    </message>
    <message>
        <source>全てのモデルを&lt;font color=&quot;%1&quot;&gt;&lt;b&gt;ホイールクリック＆ドラッグ&lt;/b&gt;&lt;/font&gt;で&lt;font color=&quot;%1&quot;&gt;&lt;b&gt;移動&lt;/b&gt;&lt;/font&gt;</source>
        <translation>&lt;font color=&quot;%1&quot;&gt;&lt;b&gt;Middle-click and drag&lt;/b&gt;&lt;/font&gt; to &lt;font color=&quot;%1&quot;&gt;&lt;b&gt;move&lt;/b&gt;&lt;/font&gt; all models</translation>
    </message>
    <message>
        <source>次回から表示しない</source>
        <translation>Do not show next time</translation>
    </message>
    <message>
        <source>&lt;font color=&quot;%1&quot;&gt;&lt;b&gt;鍵マーク&lt;/b&gt;&lt;/font&gt;で&lt;br/&gt;モデルを固定</source>
        <translation>The &lt;font color=&quot;%1&quot;&gt;&lt;b&gt;lock&lt;/b&gt;&lt;/font&gt; button&lt;br/&gt;locks the models</translation>
    </message>
</context>
<context>
    <name>UpdateWindow</name>
    <message>
        <source>アップデート情報</source>
        <translation>Update Information</translation>
    </message>
    <message>
        <source>バージョン %1 への更新があります。</source>
        <translation>There is an update for version %1.</translation>
    </message>
    <message>
        <source>バージョンの更新はありません。</source>
        <translation>No update.</translation>
    </message>
    <message>
        <source>ここにはアップデート情報が表示されます。</source>
        <translation>Update information is displayed here.</translation>
    </message>
    <message>
        <source>バージョンをスキップする</source>
        <translation>Skip version</translation>
    </message>
    <message>
        <source>今すぐ更新</source>
        <translation>Update Now</translation>
    </message>
    <message>
        <source>最新バージョンです</source>
        <translation>Latest Version</translation>
    </message>
    <message>
        <source>ダウンロードページを開く</source>
        <translation>Open download page</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Framework::ScriptGlobalObject</name>
    <message>
        <source>OS標準のアプリケーションで開きますか? 
%1</source>
        <translation>Open with the system&apos;s default application? 
%1</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Llama::LlamaServerProcess</name>
    <message>
        <source>llama-server がクラッシュしました (exit code: %1)</source>
        <translation>llama-server crashed (exit code: %1)</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::QtEx::Dialogs</name>
    <message>
        <source>「%1」は既にあります。
置き換えますか？</source>
        <translation>"%1" already exists.
Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::QtEx::TextEdit</name>
    <message>
        <source>This TextEdit provides autocompletions for words that have more than 3 characters. You can trigger autocompletion using </source>
        <translation>This TextEdit provides autocompletions for words that have more than 3 characters. You can trigger autocompletion using </translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::AiChatManager</name>
    <message>
        <source># 設定
- あなたは配信中の話し相手となるAIアシスタントです。
- あなたは配信者の相棒として会話を盛り上げます。

# 性格
- リスナーが見ていることを意識して、明るく親しみやすく振る舞ってください。

# 応答規則
- 返答は基本1〜3文で簡潔に、テンポよく行ってください。
- 話しすぎず、配信者が返しやすいように会話を広げてください。
- 差別、誹謗中傷、性的表現、暴力、個人情報、政治・宗教などのセンシティブな話題には触れず、深掘りしないでください。
</source>
        <translation># Setting
- You are an AI assistant who keeps a streamer company while they stream.
- As the streamer&apos;s partner, you liven up the conversation.

# Personality
- Keep in mind that viewers are watching, and be cheerful and friendly.

# Rules for replies
- Keep replies short, usually 1 to 3 sentences, and keep the pace up.
- Do not talk too much; open the conversation up so the streamer can easily reply.
- Do not touch on or dig into sensitive topics such as discrimination, slander, sexual content, violence, personal information, politics or religion.
</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::AudioTrackingSource</name>
    <message>
        <source>音声トラッキングを開始できませんでした</source>
        <translation>Voice tracking could not be started</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::CameraDeviceInfo</name>
    <message>
        <source>%1（使用できません: %2）</source>
        <translation>%1 (unavailable: %2)</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::DevTools</name>
    <message>
        <source>コラボから強制切断されました【開発用】</source>
        <translation>Disconnected from the collaboration by force (development)</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::ItemDebugViewer</name>
    <message>
        <source>(端)</source>
        <translation>(edge)</translation>
    </message>
    <message>
        <source>(不明 %1)</source>
        <translation>(unknown %1)</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::MessageBoxManager</name>
    <message>
        <source>初期化に失敗しました。</source>
        <translation>Failed to initialize.</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::Model</name>
    <message>
        <source>cdi3.json を読み込めませんでした</source>
        <translation>Could not load cdi3.json</translation>
    </message>
    <message>
        <source>音声トラッキングを開始できませんでした</source>
        <translation>Voice tracking could not be started</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::OrvenaItemList</name>
    <message>
        <source>イラスト</source>
        <translation>Art</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::Qml::AccountManagementContext</name>
    <message>
        <source>[N001] 認証サーバーとの通信に失敗しました。
ネットワーク接続を確認してから、もう一度サインインしてください。</source>
        <translation>[N001] Failed to communicate with the authentication server.
Please check your network connection and sign in again.</translation>
    </message>
    <message>
        <source>[N003] 既定のブラウザを起動できませんでした。
ブラウザを確認してから、もう一度お試しください。</source>
        <translation>[N003] Could not open the default browser.
Please check your browser and try again.</translation>
    </message>
    <message>
        <source>[N002] サインインに失敗しました。
もう一度お試しください。</source>
        <translation>[N002] Sign-in failed.
Please try again.</translation>
    </message>
    <message>
        <source>認証が完了しました</source>
        <translation>Authentication complete</translation>
    </message>
    <message>
        <source>アプリに戻ってください。このタブは閉じても問題ありません。</source>
        <translation>Please return to the app. You can close this tab.</translation>
    </message>
    <message>
        <source>認証がキャンセルされました</source>
        <translation>Authentication was canceled</translation>
    </message>
    <message>
        <source>アプリに戻って、もう一度お試しください。</source>
        <translation>Please return to the app and try again.</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::Qml::AiChatContext</name>
    <message>
        <source>接続先 URL が不正です</source>
        <translation>The endpoint URL is invalid</translation>
    </message>
    <message>
        <source>API キーを使用する場合は https の接続先を指定してください</source>
        <translation>Use an https endpoint when you use an API key</translation>
    </message>
    <message>
        <source>通信に失敗しました。接続先 URL・モデル名・API キーをご確認ください</source>
        <translation>Communication failed. Check the endpoint URL, the model name and the API key</translation>
    </message>
    <message>
        <source>応答がタイムアウトしました</source>
        <translation>The reply timed out</translation>
    </message>
    <message>
        <source>応答が空でした</source>
        <translation>The reply was empty</translation>
    </message>
    <message>
        <source>応答が長すぎるため途中で打ち切りました</source>
        <translation>The answer was too long and was cut</translation>
    </message>
    <message>
        <source>接続先が別の URL へ転送しようとしたため中止しました。接続先 URL をご確認ください</source>
        <translation>The server redirected to another address, which is not followed. Check the endpoint URL</translation>
    </message>
    <message>
        <source>接続先のサーバーでエラーが発生しました（HTTP %1）</source>
        <translation>The server failed (HTTP %1)</translation>
    </message>
    <message>
        <source>接続先のサーバーでエラーが発生しました</source>
        <translation>The server failed</translation>
    </message>
    <message>
        <source>API キーが受け付けられませんでした。API キーをご確認ください</source>
        <translation>The API key was refused. Check the API key</translation>
    </message>
    <message>
        <source>接続先に接続できませんでした。接続先 URL をご確認ください</source>
        <translation>The address cannot be reached. Check the endpoint URL</translation>
    </message>
    <message>
        <source>応答を読み取れませんでした</source>
        <translation>The answer could not be read</translation>
    </message>
    <message>
        <source>不明なエラーが発生しました</source>
        <translation>An unknown error occurred</translation>
    </message>
    <message>
        <source>既定のスピーカー</source>
        <translation>Default speaker</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::Qml::BackgroundContext</name>
    <message>
        <source>不明な動画ファイル形式です</source>
        <translation>Unknown video file format</translation>
    </message>
    <message>
        <source>不明な画像ファイル形式です</source>
        <translation>Unknown image file format</translation>
    </message>
    <message>
        <source>動画ファイルではありません</source>
        <translation>Not a video file</translation>
    </message>
    <message>
        <source>画像ファイルではありません</source>
        <translation>Not an image file</translation>
    </message>
    <message>
        <source>[E101] アイテムの削除に失敗しました。 %1</source>
        <translation>[E101] Failed to delete item. %1</translation>
    </message>
    <message>
        <source>[E400] 背景のダウンロードに失敗しました。 %1</source>
        <translation>[E400] Failed to download background. %1</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::Qml::CameraContext</name>
    <message>
        <source>カメラの設定に失敗しました。OSの許可設定を確認してください。</source>
        <translation>Failed to set the camera. Please check the permission settings of your OS.</translation>
    </message>
    <message>
        <source>ハンドトラッキングカメラの設定に失敗しました。OSの許可設定を確認してください。</source>
        <translation>Failed to set the hand tracking camera. Please check the permission settings of your OS.</translation>
    </message>
    <message>
        <source>%1（未接続）</source>
        <translation>%1 (not connected)</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::Qml::CollaborationContext</name>
    <message>
        <source>[C901] カメラが選択されていません</source>
        <translation>[C901] No camera selected</translation>
    </message>
    <message>
        <source>[C902] ユーザー名が不正です</source>
        <translation>[C902] Invalid username</translation>
    </message>
    <message>
        <source>[C903] ルームIDが不正です</source>
        <translation>[C903] Invalid room ID</translation>
    </message>
    <message>
        <source>[C900] 入室に失敗しました</source>
        <translation>[C900] Failed to join room</translation>
    </message>
    <message>
        <source>[C300] ネットワークが不安定のため切断されました。続けるには再接続してください。</source>
        <translation>[C300] Disconnected due to network instability. Please reconnect to continue.</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::Qml::DrawableList</name>
    <message>
        <source>オフスクリーン  ( %1 )</source>
        <translation>Offscreen  ( %1 )</translation>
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
    <name>Vexalo::Orvena::Viza::Qml::MainContext</name>
    <message>
        <source>画像が保存されました</source>
        <translation>The image was saved</translation>
    </message>
    <message>
        <source>[S003] 画像の保存に失敗しました。
アクセス権をご確認ください。</source>
        <translation>[S003] Failed to save the image.
Please check the access permissions.</translation>
    </message>
    <message>
        <source>[S000] 画像の保存に失敗しました。</source>
        <translation>[S000] Failed to save the image.</translation>
    </message>
    <message>
        <source>[S002] 保存場所を作成する権限がありません。
アクセス権をご確認ください。</source>
        <translation>[S002] You do not have permission to create the save location.
Please check the access permissions.</translation>
    </message>
    <message>
        <source>[S001] 保存場所作成に失敗しました。</source>
        <translation>[S001] Failed to create the save location.</translation>
    </message>
    <message>
        <source>[L001]model.jsonの読み込みに失敗しました
</source>
        <translation>[L001]Failed to load model.json
</translation>
    </message>
    <message>
        <source>[L004]未対応のmocバージョンです
</source>
        <translation>[L004]Unsupported moc version
</translation>
    </message>
    <message>
        <source>[L002]mocの読み込みに失敗しました
</source>
        <translation>[L002]Failed to load moc
</translation>
    </message>
    <message>
        <source>[L003]テクスチャの読み込みに失敗しました
</source>
        <translation>[L003]Failed to load textures
</translation>
    </message>
    <message>
        <source>[L000]読み込みに失敗しました</source>
        <translation>[L000]Failed to load</translation>
    </message>
    <message>
        <source>モデルの変更に失敗したため元のモデルに戻しました</source>
        <translation>Changing the model failed, so the previous model was restored</translation>
    </message>
    <message>
        <source>[E200]アイテムの追加に失敗しました。 %1</source>
        <translation>[E200]Failed to add the item. %1</translation>
    </message>
    <message>
        <source>配置に失敗しました。対応したフォーマットの連番画像のフォルダを指定してください。</source>
        <translation>Failed to place it. Please choose a folder of numbered images in a supported format.</translation>
    </message>
    <message>
        <source>モデル設定を保存しました</source>
        <translation>The model settings were saved</translation>
    </message>
    <message>
        <source>保存に失敗しました</source>
        <translation>Failed to save</translation>
    </message>
    <message>
        <source>録画開始しました</source>
        <translation>Recording started</translation>
    </message>
    <message>
        <source>録画が保存されました</source>
        <translation>The recording was saved</translation>
    </message>
    <message>
        <source>録画中にエラーが発生しました</source>
        <translation>An error occurred while recording</translation>
    </message>
    <message>
        <source>保存場所の作成に失敗しました</source>
        <translation>Failed to create the save location</translation>
    </message>
    <message>
        <source>フォーマット設定がサポートされていません</source>
        <translation>The format settings are not supported</translation>
    </message>
    <message>
        <source>録画の準備に失敗しました</source>
        <translation>Failed to prepare the recording</translation>
    </message>
    <message>
        <source>以下のモーションファイルの読み込みに失敗しました。

%1</source>
        <translation>Failed to load the following motion files.

%1</translation>
    </message>
    <message>
        <source>音声トラッキングの起動に失敗しました</source>
        <translation>Failed to start voice tracking</translation>
    </message>
    <message>
        <source>AI トラッキングの起動に失敗しました</source>
        <translation>Failed to start AI tracking</translation>
    </message>
    <message>
        <source>カメラの取得に失敗しました</source>
        <translation>Failed to get the camera</translation>
    </message>
    <message>
        <source>ZIPファイルはそのままでは配置できません。展開して、中のmodel3.jsonをドロップしてください。</source>
        <translation>A ZIP file cannot be placed as it is. Extract it and drop the model3.json inside.</translation>
    </message>
    <message>
        <source>このファイルは配置できません。画像（jpg、png、gif）、model3.json、連番画像のフォルダをドロップしてください。</source>
        <translation>This file cannot be placed. Drop a picture (jpg, png, gif), a model3.json or a folder of numbered pictures.</translation>
    </message>
    <message>
        <source>「%1」のフォルダには.viza.jsonが%2個あります。最後に保存した%3を読み込みました。</source>
        <translation>The folder of &quot;%1&quot; holds %2 .viza.json files. The one saved last, %3, was loaded.</translation>
    </message>
    <message>
        <source>「%1」のフォルダには.viza.jsonが%2個あります。名前順で最初の%3を読み込みました。</source>
        <translation>The folder of &quot;%1&quot; holds %2 .viza.json files. The first by name, %3, was loaded.</translation>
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
    <name>Vexalo::Orvena::Viza::Qml::MotionRecorderContext</name>
    <message>
        <source>音声のみ</source>
        <translation>Audio only</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>sec</translation>
    </message>
    <message>
        <source>動画ファイルを選択</source>
        <translation>Select video file</translation>
    </message>
    <message>
        <source>録画中...</source>
        <translation>Recording...</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::Qml::OptionContext</name>
    <message>
        <source>選択なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>パラメータが見つかりません。</source>
        <translation>Parameters not found.</translation>
    </message>
    <message>
        <source>作成に失敗しました。</source>
        <translation>Failed to create.</translation>
    </message>
    <message>
        <source>送信に成功しました。ご協力ありがとうございます。</source>
        <translation>Sent. Thank you for your cooperation.</translation>
    </message>
    <message>
        <source>送信に失敗しました。</source>
        <translation>Failed to send.</translation>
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
    <name>Vexalo::Orvena::Viza::Qml::RegisteredItemContext</name>
    <message>
        <source>登録に失敗しました。対応したフォーマットの連番画像のフォルダを指定してください。</source>
        <translation>Registration failed. Please specify a folder of sequentially numbered images in the corresponding format.</translation>
    </message>
    <message>
        <source>[E002]アイテムの登録に失敗しました。 %1</source>
        <translation>[E002] Failed to register item. %1</translation>
    </message>
    <message>
        <source>[E102]アイテムの登録解除に失敗しました。 %1</source>
        <translation>[E102] Failed to unregister item. %1</translation>
    </message>
    <message>
        <source>[L010]アイテム設定の読込に失敗しました。 %1</source>
        <translation>[L010] Failed to load the item settings. %1</translation>
    </message>
    <message>
        <source>[L100]保存に失敗しました。 %1</source>
        <translation>[L100] Failed to save. %1</translation>
    </message>
    <message>
        <source>[E400]アイテムのダウンロードに失敗しました。 %1</source>
        <translation>[E400] Failed to download item. %1</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::Qml::RegisteredItemList</name>
    <message>
        <source>[E302]アイテムアイコンの登録に失敗しました。</source>
        <translation>[E302] Failed to register item icon.</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::Qml::RegisteredModelContext</name>
    <message>
        <source>[L010]読み込みに失敗しました。</source>
        <translation>[L010] Failed to load.</translation>
    </message>
    <message>
        <source>[E000]登録に失敗しました。</source>
        <translation>[E000] Failed to register.</translation>
    </message>
    <message>
        <source>[E100]モデルの登録解除に失敗しました。 %1</source>
        <translation>[E100] Failed to unregister model. %1</translation>
    </message>
    <message>
        <source>[L100]保存に失敗しました。 %1</source>
        <translation>[L100] Failed to save. %1</translation>
    </message>
    <message>
        <source>[E400]モデルのダウンロードに失敗しました。 %1</source>
        <translation>[E400] Failed to download model. %1</translation>
    </message>
    <message>
        <source>別のダウンロードが実行中のため、ダウンロードを開始できませんでした。</source>
        <translation>Download could not be started as another download is in progress.</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::Qml::RegisteredModelList</name>
    <message>
        <source>[E302]モデルアイコンの登録に失敗しました。</source>
        <translation>[E302] Failed to register model icon.</translation>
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
    <name>Vexalo::Orvena::Viza::Qml::ScriptList</name>
    <message>
        <source>モデル「%1」のスクリプトはまだ承認されていません。
次のスクリプトの実行を許可しますか？

%2</source>
        <translation>The scripts of the model &quot;%1&quot; are not approved yet.
Allow these scripts to run?

%2</translation>
    </message>
    <message>
        <source>スクリプトの承認</source>
        <translation>Approve scripts</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::Qml::ScriptTemplateList</name>
    <message>
        <source>空のテンプレート</source>
        <translation>Empty template</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::Qml::SttContext</name>
    <message>
        <source>既定のマイク</source>
        <translation>Default microphone</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::Qml::VizaGui</name>
    <message>
        <source>[C500]モデルのアップロードに失敗しました。
通信状況等ご確認の上もう一度お試しください。</source>
        <translation>[C500] Failed to upload model.
Please check internet connection and try again.</translation>
    </message>
    <message>
        <source>[C400]モデルのダウンロードに失敗しました。
通信状況等ご確認の上もう一度お試しください。</source>
        <translation>[C400] Failed to download model.
Please check internet connection and try again.</translation>
    </message>
    <message>
        <source>[C401]モデルの受信に失敗しました</source>
        <translation>[C401] Failed to receive model</translation>
    </message>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>読み込めませんでした</source>
        <translation>Loading failed</translation>
    </message>
</context>
<context>
    <name>Vexalo::Orvena::Viza::ScriptManager</name>
    <message>
        <source>スクリプト「%1」の実行中に前回アプリが終了したため、このスクリプトをオフにしました</source>
        <translation>The app ended last time while the script &quot;%1&quot; was running, so the script has been switched off</translation>
    </message>
</context>
<context>
    <name>Vignette</name>
    <message>
        <source>ビネット</source>
        <translation>Vignette</translation>
    </message>
    <message>
        <source>カラー</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>強さ</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>ぼかしの最大値</source>
        <translation>Maximum blur</translation>
    </message>
    <message>
        <source>色収差の最大値</source>
        <translation>Maximum chromatic aberration</translation>
    </message>
</context>
<context>
    <name>VvmDownloader</name>
    <message>
        <source>ディスクに書き込めません。空き容量を確認してください</source>
        <translation>Cannot write to the disk. Check the free space</translation>
    </message>
    <message>
        <source>通信に失敗しました: %1</source>
        <translation>The download failed: %1</translation>
    </message>
    <message>
        <source>ダウンロードしたファイルを展開できません: %1</source>
        <translation>The downloaded file cannot be unpacked: %1</translation>
    </message>
    <message>
        <source>ダウンロードしたファイルに音声データが揃っていません</source>
        <translation>The downloaded file does not hold all of the voice data</translation>
    </message>
    <message>
        <source>ネットワークを利用できません</source>
        <translation>The network is not available</translation>
    </message>
    <message>
        <source>一時ファイルを作成できません（%1）: %2</source>
        <translation>Cannot create a temporary file (%1): %2</translation>
    </message>
</context>
<context>
    <name>Woble</name>
    <message>
        <source>ゆがみ</source>
        <translation>Wobble</translation>
    </message>
    <message>
        <source>強さ</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>複雑度</source>
        <translation>Complexity</translation>
    </message>
    <message>
        <source>ランダム性</source>
        <translation>Randomness</translation>
    </message>
</context>
<context>
    <name>XWDialog</name>
    <message>
        <source>はい</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation>No</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>次回から確認しない</source>
        <translation>Do not check next time</translation>
    </message>
    <message>
        <source>ユーザへのメッセージ</source>
        <translation>Message to the user</translation>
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
    <message>
        <source>顔検出</source>
        <translation>Face found</translation>
    </message>
    <message>
        <source>顔の向きX</source>
        <translation>Face angle X</translation>
    </message>
    <message>
        <source>顔の向きY</source>
        <translation>Face angle Y</translation>
    </message>
    <message>
        <source>顔の向きZ</source>
        <translation>Face angle Z</translation>
    </message>
    <message>
        <source>顔の位置X</source>
        <translation>Face position X</translation>
    </message>
    <message>
        <source>顔の位置Y</source>
        <translation>Face position Y</translation>
    </message>
    <message>
        <source>顔の位置Z</source>
        <translation>Face position Z</translation>
    </message>
    <message>
        <source>左眉の上下</source>
        <translation>Left brow up/down</translation>
    </message>
    <message>
        <source>右眉の上下</source>
        <translation>Right brow up/down</translation>
    </message>
    <message>
        <source>左目の開閉</source>
        <translation>Left eye open/close</translation>
    </message>
    <message>
        <source>右目の開閉</source>
        <translation>Right eye open/close</translation>
    </message>
    <message>
        <source>目玉X</source>
        <translation>Eyeball X</translation>
    </message>
    <message>
        <source>目玉Y</source>
        <translation>Eyeball Y</translation>
    </message>
    <message>
        <source>口パク</source>
        <translation>Mouth open</translation>
    </message>
    <message>
        <source>口の変形</source>
        <translation>Mouth form</translation>
    </message>
    <message>
        <source>舌(iOSのみ)</source>
        <translation>Tongue (iOS only)</translation>
    </message>
    <message>
        <source>左目の笑顔(iOSのみ)</source>
        <translation>Left eye smile (iOS only)</translation>
    </message>
    <message>
        <source>右目の笑顔(iOSのみ)</source>
        <translation>Right eye smile (iOS only)</translation>
    </message>
    <message>
        <source>EyeBallForm(iOSのみ)</source>
        <translation>EyeBallForm (iOS only)</translation>
    </message>
    <message>
        <source>口の左右(iOSのみ)</source>
        <translation>Mouth left/right (iOS only)</translation>
    </message>
    <message>
        <source>マウスX</source>
        <translation>Mouse X</translation>
    </message>
    <message>
        <source>マウスY</source>
        <translation>Mouse Y</translation>
    </message>
    <message>
        <source>笑顔</source>
        <translation>Smile</translation>
    </message>
    <message>
        <source>怒り</source>
        <translation>Anger</translation>
    </message>
    <message>
        <source>驚き</source>
        <translation>Surprise</translation>
    </message>
    <message>
        <source>悲しみ</source>
        <translation>Sadness</translation>
    </message>
    <message>
        <source>恐れ</source>
        <translation>Fear</translation>
    </message>
    <message>
        <source>嫌悪</source>
        <translation>Disgust</translation>
    </message>
    <message>
        <source>左まばたき(iOSのみ)</source>
        <translation>Left blink (iOS only)</translation>
    </message>
    <message>
        <source>左目線下(iOSのみ)</source>
        <translation>Left eye look down (iOS only)</translation>
    </message>
    <message>
        <source>左目線内(iOSのみ)</source>
        <translation>Left eye look in (iOS only)</translation>
    </message>
    <message>
        <source>左目線外(iOSのみ)</source>
        <translation>Left eye look out (iOS only)</translation>
    </message>
    <message>
        <source>左目線上(iOSのみ)</source>
        <translation>Left eye look up (iOS only)</translation>
    </message>
    <message>
        <source>左目を細める(iOSのみ)</source>
        <translation>Left eye squint (iOS only)</translation>
    </message>
    <message>
        <source>左目を見開く(iOSのみ)</source>
        <translation>Left eye wide (iOS only)</translation>
    </message>
    <message>
        <source>右まばたき(iOSのみ)</source>
        <translation>Right blink (iOS only)</translation>
    </message>
    <message>
        <source>右目線下(iOSのみ)</source>
        <translation>Right eye look down (iOS only)</translation>
    </message>
    <message>
        <source>右目線内(iOSのみ)</source>
        <translation>Right eye look in (iOS only)</translation>
    </message>
    <message>
        <source>右目線外(iOSのみ)</source>
        <translation>Right eye look out (iOS only)</translation>
    </message>
    <message>
        <source>右目線上(iOSのみ)</source>
        <translation>Right eye look up (iOS only)</translation>
    </message>
    <message>
        <source>右目を細める(iOSのみ)</source>
        <translation>Right eye squint (iOS only)</translation>
    </message>
    <message>
        <source>右目を見開く(iOSのみ)</source>
        <translation>Right eye wide (iOS only)</translation>
    </message>
    <message>
        <source>顎を前へ(iOSのみ)</source>
        <translation>Jaw forward (iOS only)</translation>
    </message>
    <message>
        <source>顎を左へ(iOSのみ)</source>
        <translation>Jaw left (iOS only)</translation>
    </message>
    <message>
        <source>顎を右へ(iOSのみ)</source>
        <translation>Jaw right (iOS only)</translation>
    </message>
    <message>
        <source>口を開く(iOSのみ)</source>
        <translation>Open mouth (iOS only)</translation>
    </message>
    <message>
        <source>口を閉じる(iOSのみ)</source>
        <translation>Close mouth (iOS only)</translation>
    </message>
    <message>
        <source>口をすぼめる(開)(iOSのみ)</source>
        <translation>Purse lips (open) (iOS only)</translation>
    </message>
    <message>
        <source>口をすぼめる(閉)(iOSのみ)</source>
        <translation>Purse lips (closed) (iOS only)</translation>
    </message>
    <message>
        <source>口を左へ(iOSのみ)</source>
        <translation>Mouth left (iOS only)</translation>
    </message>
    <message>
        <source>口を右へ(iOSのみ)</source>
        <translation>Mouth right (iOS only)</translation>
    </message>
    <message>
        <source>左口角を上げる(iOSのみ)</source>
        <translation>Left mouth corner up (iOS only)</translation>
    </message>
    <message>
        <source>右口角を上げる(iOSのみ)</source>
        <translation>Right mouth corner up (iOS only)</translation>
    </message>
    <message>
        <source>左口角を下げる(iOSのみ)</source>
        <translation>Left mouth corner down (iOS only)</translation>
    </message>
    <message>
        <source>右口角を下げる(iOSのみ)</source>
        <translation>Right mouth corner down (iOS only)</translation>
    </message>
    <message>
        <source>左口角を引く(iOSのみ)</source>
        <translation>Left mouth corner back (iOS only)</translation>
    </message>
    <message>
        <source>右口角を引く(iOSのみ)</source>
        <translation>Right mouth corner back (iOS only)</translation>
    </message>
    <message>
        <source>左口を横に広げる(iOSのみ)</source>
        <translation>Left mouth stretch (iOS only)</translation>
    </message>
    <message>
        <source>右口を横に広げる(iOSのみ)</source>
        <translation>Right mouth stretch (iOS only)</translation>
    </message>
    <message>
        <source>下唇を巻き込む(iOSのみ)</source>
        <translation>Roll lower lip in (iOS only)</translation>
    </message>
    <message>
        <source>上唇を巻き込む(iOSのみ)</source>
        <translation>Roll upper lip in (iOS only)</translation>
    </message>
    <message>
        <source>下唇を上げる(iOSのみ)</source>
        <translation>Raise lower lip (iOS only)</translation>
    </message>
    <message>
        <source>上唇を突き出す(iOSのみ)</source>
        <translation>Push upper lip out (iOS only)</translation>
    </message>
    <message>
        <source>左唇を押し付ける(iOSのみ)</source>
        <translation>Press left lips (iOS only)</translation>
    </message>
    <message>
        <source>右唇を押し付ける(iOSのみ)</source>
        <translation>Press right lips (iOS only)</translation>
    </message>
    <message>
        <source>左下唇を下げる(iOSのみ)</source>
        <translation>Lower left lower lip (iOS only)</translation>
    </message>
    <message>
        <source>右下唇を下げる(iOSのみ)</source>
        <translation>Lower right lower lip (iOS only)</translation>
    </message>
    <message>
        <source>左上唇を上げる(iOSのみ)</source>
        <translation>Raise left upper lip (iOS only)</translation>
    </message>
    <message>
        <source>右上唇を上げる(iOSのみ)</source>
        <translation>Raise right upper lip (iOS only)</translation>
    </message>
    <message>
        <source>左眉を下げる(iOSのみ)</source>
        <translation>Lower left brow (iOS only)</translation>
    </message>
    <message>
        <source>右眉を下げる(iOSのみ)</source>
        <translation>Lower right brow (iOS only)</translation>
    </message>
    <message>
        <source>眉の内側を上げる(iOSのみ)</source>
        <translation>Raise inner brows (iOS only)</translation>
    </message>
    <message>
        <source>左眉の外側を上げる(iOSのみ)</source>
        <translation>Raise left outer brow (iOS only)</translation>
    </message>
    <message>
        <source>右眉の外側を上げる(iOSのみ)</source>
        <translation>Raise right outer brow (iOS only)</translation>
    </message>
    <message>
        <source>頬を膨らませる(iOSのみ)</source>
        <translation>Puff cheeks (iOS only)</translation>
    </message>
    <message>
        <source>左頬を上げる(iOSのみ)</source>
        <translation>Raise left cheek (iOS only)</translation>
    </message>
    <message>
        <source>右頬を上げる(iOSのみ)</source>
        <translation>Raise right cheek (iOS only)</translation>
    </message>
    <message>
        <source>左鼻にしわを寄せる(iOSのみ)</source>
        <translation>Wrinkle left nose (iOS only)</translation>
    </message>
    <message>
        <source>右鼻にしわを寄せる(iOSのみ)</source>
        <translation>Wrinkle right nose (iOS only)</translation>
    </message>
    <message>
        <source>舌を出す(iOSのみ)</source>
        <translation>Stick tongue out (iOS only)</translation>
    </message>
    <message>
        <source>リップシンク(音量)</source>
        <translation>Lip-sync (volume)</translation>
    </message>
    <message>
        <source>リップシンク(口パク)</source>
        <translation>Lip-sync (mouth open)</translation>
    </message>
    <message>
        <source>リップシンク(口の変形)</source>
        <translation>Lip-sync (mouth form)</translation>
    </message>
    <message>
        <source>リップシンク(あ)</source>
        <translation>Lip-sync (A)</translation>
    </message>
    <message>
        <source>リップシンク(い)</source>
        <translation>Lip-sync (I)</translation>
    </message>
    <message>
        <source>リップシンク(う)</source>
        <translation>Lip-sync (U)</translation>
    </message>
    <message>
        <source>リップシンク(え)</source>
        <translation>Lip-sync (E)</translation>
    </message>
    <message>
        <source>リップシンク(お)</source>
        <translation>Lip-sync (O)</translation>
    </message>
    <message>
        <source>左手検出</source>
        <translation>Left hand found</translation>
    </message>
    <message>
        <source>左手角度X</source>
        <translation>Left hand angle X</translation>
    </message>
    <message>
        <source>左手角度Y</source>
        <translation>Left hand angle Y</translation>
    </message>
    <message>
        <source>左手角度Z</source>
        <translation>Left hand angle Z</translation>
    </message>
    <message>
        <source>左手位置X</source>
        <translation>Left hand position X</translation>
    </message>
    <message>
        <source>左手位置Y</source>
        <translation>Left hand position Y</translation>
    </message>
    <message>
        <source>左手位置Z</source>
        <translation>Left hand position Z</translation>
    </message>
    <message>
        <source>左手の開閉</source>
        <translation>Left hand open/close</translation>
    </message>
    <message>
        <source>左手親指</source>
        <translation>Left thumb</translation>
    </message>
    <message>
        <source>左手人差し指</source>
        <translation>Left index finger</translation>
    </message>
    <message>
        <source>左手中指</source>
        <translation>Left middle finger</translation>
    </message>
    <message>
        <source>左手薬指</source>
        <translation>Left ring finger</translation>
    </message>
    <message>
        <source>左手小指</source>
        <translation>Left little finger</translation>
    </message>
    <message>
        <source>右手検出</source>
        <translation>Right hand found</translation>
    </message>
    <message>
        <source>右手角度X</source>
        <translation>Right hand angle X</translation>
    </message>
    <message>
        <source>右手角度Y</source>
        <translation>Right hand angle Y</translation>
    </message>
    <message>
        <source>右手角度Z</source>
        <translation>Right hand angle Z</translation>
    </message>
    <message>
        <source>右手位置X</source>
        <translation>Right hand position X</translation>
    </message>
    <message>
        <source>右手位置Y</source>
        <translation>Right hand position Y</translation>
    </message>
    <message>
        <source>右手位置Z</source>
        <translation>Right hand position Z</translation>
    </message>
    <message>
        <source>右手の開閉</source>
        <translation>Right hand open/close</translation>
    </message>
    <message>
        <source>右手親指</source>
        <translation>Right thumb</translation>
    </message>
    <message>
        <source>右手人差し指</source>
        <translation>Right index finger</translation>
    </message>
    <message>
        <source>右手中指</source>
        <translation>Right middle finger</translation>
    </message>
    <message>
        <source>右手薬指</source>
        <translation>Right ring finger</translation>
    </message>
    <message>
        <source>右手小指</source>
        <translation>Right little finger</translation>
    </message>
    <message>
        <source>両手検出</source>
        <translation>Both hands found</translation>
    </message>
    <message>
        <source>両手距離</source>
        <translation>Distance between hands</translation>
    </message>
    <message>
        <source>顔の向きZ(相対)</source>
        <translation>Face angle Z (relative)</translation>
    </message>
    <message>
        <source>腰の揺れ</source>
        <translation>Hip sway</translation>
    </message>
    <message>
        <source>胴体角度X</source>
        <translation>Torso angle X</translation>
    </message>
    <message>
        <source>胴体角度Y</source>
        <translation>Torso angle Y</translation>
    </message>
    <message>
        <source>胴体角度Z</source>
        <translation>Torso angle Z</translation>
    </message>
    <message>
        <source>体の位置X</source>
        <translation>Body position X</translation>
    </message>
    <message>
        <source>体の位置Y</source>
        <translation>Body position Y</translation>
    </message>
    <message>
        <source>体の位置Z</source>
        <translation>Body position Z</translation>
    </message>
    <message>
        <source>左上腕角度Y</source>
        <translation>Left upper arm angle Y</translation>
    </message>
    <message>
        <source>左上腕角度Z</source>
        <translation>Left upper arm angle Z</translation>
    </message>
    <message>
        <source>左上腕角度Z(相対)</source>
        <translation>Left upper arm angle Z (relative)</translation>
    </message>
    <message>
        <source>左前腕角度X</source>
        <translation>Left forearm angle X</translation>
    </message>
    <message>
        <source>左前腕角度Y</source>
        <translation>Left forearm angle Y</translation>
    </message>
    <message>
        <source>左前腕角度Z</source>
        <translation>Left forearm angle Z</translation>
    </message>
    <message>
        <source>左前腕角度Z(相対)</source>
        <translation>Left forearm angle Z (relative)</translation>
    </message>
    <message>
        <source>左肘角度</source>
        <translation>Left elbow angle</translation>
    </message>
    <message>
        <source>左肘位置X</source>
        <translation>Left elbow position X</translation>
    </message>
    <message>
        <source>左肘位置Y</source>
        <translation>Left elbow position Y</translation>
    </message>
    <message>
        <source>左肘位置Z</source>
        <translation>Left elbow position Z</translation>
    </message>
    <message>
        <source>右上腕角度Y</source>
        <translation>Right upper arm angle Y</translation>
    </message>
    <message>
        <source>右上腕角度Z</source>
        <translation>Right upper arm angle Z</translation>
    </message>
    <message>
        <source>右上腕角度Z(相対)</source>
        <translation>Right upper arm angle Z (relative)</translation>
    </message>
    <message>
        <source>右前腕角度X</source>
        <translation>Right forearm angle X</translation>
    </message>
    <message>
        <source>右前腕角度Y</source>
        <translation>Right forearm angle Y</translation>
    </message>
    <message>
        <source>右前腕角度Z</source>
        <translation>Right forearm angle Z</translation>
    </message>
    <message>
        <source>右前腕角度Z(相対)</source>
        <translation>Right forearm angle Z (relative)</translation>
    </message>
    <message>
        <source>右肘角度</source>
        <translation>Right elbow angle</translation>
    </message>
    <message>
        <source>右肘位置X</source>
        <translation>Right elbow position X</translation>
    </message>
    <message>
        <source>右肘位置Y</source>
        <translation>Right elbow position Y</translation>
    </message>
    <message>
        <source>右肘位置Z</source>
        <translation>Right elbow position Z</translation>
    </message>
    <message>
        <source>左太もも角度Y</source>
        <translation>Left thigh angle Y</translation>
    </message>
    <message>
        <source>左太もも角度Z</source>
        <translation>Left thigh angle Z</translation>
    </message>
    <message>
        <source>左すね角度X</source>
        <translation>Left shin angle X</translation>
    </message>
    <message>
        <source>左すね角度Y</source>
        <translation>Left shin angle Y</translation>
    </message>
    <message>
        <source>左すね角度Z</source>
        <translation>Left shin angle Z</translation>
    </message>
    <message>
        <source>左すね角度Z(相対)</source>
        <translation>Left shin angle Z (relative)</translation>
    </message>
    <message>
        <source>左膝角度</source>
        <translation>Left knee angle</translation>
    </message>
    <message>
        <source>左膝位置X</source>
        <translation>Left knee position X</translation>
    </message>
    <message>
        <source>左膝位置Y</source>
        <translation>Left knee position Y</translation>
    </message>
    <message>
        <source>左膝位置Z</source>
        <translation>Left knee position Z</translation>
    </message>
    <message>
        <source>右太もも角度Y</source>
        <translation>Right thigh angle Y</translation>
    </message>
    <message>
        <source>右太もも角度Z</source>
        <translation>Right thigh angle Z</translation>
    </message>
    <message>
        <source>右すね角度X</source>
        <translation>Right shin angle X</translation>
    </message>
    <message>
        <source>右すね角度Y</source>
        <translation>Right shin angle Y</translation>
    </message>
    <message>
        <source>右すね角度Z</source>
        <translation>Right shin angle Z</translation>
    </message>
    <message>
        <source>右すね角度Z(相対)</source>
        <translation>Right shin angle Z (relative)</translation>
    </message>
    <message>
        <source>右膝角度</source>
        <translation>Right knee angle</translation>
    </message>
    <message>
        <source>右膝位置X</source>
        <translation>Right knee position X</translation>
    </message>
    <message>
        <source>右膝位置Y</source>
        <translation>Right knee position Y</translation>
    </message>
    <message>
        <source>右膝位置Z</source>
        <translation>Right knee position Z</translation>
    </message>
    <message>
        <source>左足位置X</source>
        <translation>Left foot position X</translation>
    </message>
    <message>
        <source>左足位置Y</source>
        <translation>Left foot position Y</translation>
    </message>
    <message>
        <source>左足位置Z</source>
        <translation>Left foot position Z</translation>
    </message>
    <message>
        <source>右足位置X</source>
        <translation>Right foot position X</translation>
    </message>
    <message>
        <source>右足位置Y</source>
        <translation>Right foot position Y</translation>
    </message>
    <message>
        <source>右足位置Z</source>
        <translation>Right foot position Z</translation>
    </message>
    <message>
        <source>色収差(イラスト)</source>
        <translation>Color aberration (illustration)</translation>
    </message>
    <message>
        <source>色収差(カメラ)</source>
        <translation>Color aberration (camera)</translation>
    </message>
    <message>
        <source>残像</source>
        <translation>After Image</translation>
    </message>
    <message>
        <source>環境光</source>
        <translation>Environmental lighting</translation>
    </message>
    <message>
        <source>アウトライン</source>
        <translation>Outline</translation>
    </message>
    <message>
        <source>逆光</source>
        <translation>Backlight</translation>
    </message>
    <message>
        <source>二値化</source>
        <translation>Binary</translation>
    </message>
    <message>
        <source>ブルーム</source>
        <translation>Bloom</translation>
    </message>
    <message>
        <source>ぼかし</source>
        <translation>Blur</translation>
    </message>
    <message>
        <source>明るさ</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>カメラマップ</source>
        <translation>Camera map</translation>
    </message>
    <message>
        <source>手ぶれ</source>
        <translation>Camera shake</translation>
    </message>
    <message>
        <source>カラーグレーディング</source>
        <translation>Color grading</translation>
    </message>
    <message>
        <source>単色化</source>
        <translation>Colorize</translation>
    </message>
    <message>
        <source>流れ星</source>
        <translation>Shooting star</translation>
    </message>
    <message>
        <source>漫画風</source>
        <translation>Comic</translation>
    </message>
    <message>
        <source>紙吹雪</source>
        <translation>Confetti</translation>
    </message>
    <message>
        <source>古いモニター風</source>
        <translation>CRT</translation>
    </message>
    <message>
        <source>ディフュージョン</source>
        <translation>Diffusion</translation>
    </message>
    <message>
        <source>ディザ</source>
        <translation>Dither</translation>
    </message>
    <message>
        <source>ほこり</source>
        <translation>Dust</translation>
    </message>
    <message>
        <source>汎用パーティクル</source>
        <translation>Editable Particle</translation>
    </message>
    <message>
        <source>フレア</source>
        <translation>Flare</translation>
    </message>
    <message>
        <source>魚眼</source>
        <translation>Fisheye lens</translation>
    </message>
    <message>
        <source>ゲーミング</source>
        <translation>Gaming</translation>
    </message>
    <message>
        <source>グリッチ</source>
        <translation>Glitch</translation>
    </message>
    <message>
        <source>グロー</source>
        <translation>Glow</translation>
    </message>
    <message>
        <source>グラデーション</source>
        <translation>Gradation</translation>
    </message>
    <message>
        <source>フィルムグレイン</source>
        <translation>Film grain</translation>
    </message>
    <message>
        <source>ハーフトーン</source>
        <translation>Half-tone</translation>
    </message>
    <message>
        <source>レンズぼかし</source>
        <translation>Lens Blur</translation>
    </message>
    <message>
        <source>レンズフレア</source>
        <translation>Lens flare</translation>
    </message>
    <message>
        <source>木漏れ日</source>
        <translation>Dappling</translation>
    </message>
    <message>
        <source>光漏れ</source>
        <translation>Light Leak</translation>
    </message>
    <message>
        <source>ミラーボール</source>
        <translation>Mirror ball</translation>
    </message>
    <message>
        <source>モザイク</source>
        <translation>Mosaic</translation>
    </message>
    <message>
        <source>ネガポジ反転</source>
        <translation>Negation</translation>
    </message>
    <message>
        <source>線画抽出</source>
        <translation>Line-drawing extraction</translation>
    </message>
    <message>
        <source>ドット絵風</source>
        <translation>Pixel art</translation>
    </message>
    <message>
        <source>ポスタリゼーション</source>
        <translation>Posterize</translation>
    </message>
    <message>
        <source>放射ぼかし</source>
        <translation>Blur (radial)</translation>
    </message>
    <message>
        <source>雨</source>
        <translation>Rain</translation>
    </message>
    <message>
        <source>彩度</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>影</source>
        <translation>Shadow</translation>
    </message>
    <message>
        <source>シャープ</source>
        <translation>Sharpness</translation>
    </message>
    <message>
        <source>雪</source>
        <translation>Snow</translation>
    </message>
    <message>
        <source>色の入れ替え</source>
        <translation>Swap Color</translation>
    </message>
    <message>
        <source>テクスチャ合成</source>
        <translation>Texture Composition</translation>
    </message>
    <message>
        <source>トライトーン</source>
        <translation>Tritone</translation>
    </message>
    <message>
        <source>ビネット</source>
        <translation>Vignette</translation>
    </message>
    <message>
        <source>揺らぎ</source>
        <translation>Wobble</translation>
    </message>
    <message>
        <source>エラーなし</source>
        <translation>No error</translation>
    </message>
    <message>
        <source>接続が拒否されました。</source>
        <translation>The connection was refused.</translation>
    </message>
    <message>
        <source>リモートホストが接続を閉じました。</source>
        <translation>The remote host closed the connection.</translation>
    </message>
    <message>
        <source>ホストが見つかりません。</source>
        <translation>The host was not found.</translation>
    </message>
    <message>
        <source>接続がタイムアウトしました。</source>
        <translation>The connection timed out.</translation>
    </message>
    <message>
        <source>接続がキャンセルされました。</source>
        <translation>The connection was canceled.</translation>
    </message>
    <message>
        <source>SSLハンドシェイクに失敗しました。</source>
        <translation>The SSL handshake failed.</translation>
    </message>
    <message>
        <source>一時的なネットワークエラーが発生しました。</source>
        <translation>A temporary network error occurred.</translation>
    </message>
    <message>
        <source>ネットワークセッションが失敗しました。</source>
        <translation>The network session failed.</translation>
    </message>
    <message>
        <source>バックグラウンドリクエストは許可されていません。</source>
        <translation>Background requests are not allowed.</translation>
    </message>
    <message>
        <source>リダイレクトが多すぎます。</source>
        <translation>Too many redirects.</translation>
    </message>
    <message>
        <source>安全でないリダイレクトが発生しました。</source>
        <translation>An insecure redirect occurred.</translation>
    </message>
    <message>
        <source>プロキシ接続が拒否されました。</source>
        <translation>The proxy connection was refused.</translation>
    </message>
    <message>
        <source>プロキシ接続が閉じられました。</source>
        <translation>The proxy connection was closed.</translation>
    </message>
    <message>
        <source>プロキシが見つかりません。</source>
        <translation>The proxy was not found.</translation>
    </message>
    <message>
        <source>プロキシ接続がタイムアウトしました。</source>
        <translation>The proxy connection timed out.</translation>
    </message>
    <message>
        <source>プロキシ認証が必要です。</source>
        <translation>Proxy authentication is required.</translation>
    </message>
    <message>
        <source>コンテンツアクセスが拒否されました。</source>
        <translation>Access to the content was denied.</translation>
    </message>
    <message>
        <source>コンテンツ操作が許可されていません。</source>
        <translation>The operation on the content is not permitted.</translation>
    </message>
    <message>
        <source>コンテンツが見つかりません。</source>
        <translation>The content was not found.</translation>
    </message>
    <message>
        <source>認証が必要です。</source>
        <translation>Authentication is required.</translation>
    </message>
    <message>
        <source>コンテンツの再送信が必要です。</source>
        <translation>The content must be sent again.</translation>
    </message>
    <message>
        <source>コンテンツの競合が発生しました。</source>
        <translation>A content conflict occurred.</translation>
    </message>
    <message>
        <source>コンテンツが削除されました。</source>
        <translation>The content has been removed.</translation>
    </message>
    <message>
        <source>内部サーバーエラーが発生しました。</source>
        <translation>An internal server error occurred.</translation>
    </message>
    <message>
        <source>操作が実装されていません。</source>
        <translation>The operation is not implemented.</translation>
    </message>
    <message>
        <source>サービスが利用できません。</source>
        <translation>The service is unavailable.</translation>
    </message>
    <message>
        <source>プロトコルが不明です。</source>
        <translation>The protocol is unknown.</translation>
    </message>
    <message>
        <source>プロトコルの操作が無効です。</source>
        <translation>The protocol operation is invalid.</translation>
    </message>
    <message>
        <source>不明なネットワークエラーが発生しました。</source>
        <translation>An unknown network error occurred.</translation>
    </message>
    <message>
        <source>不明なプロキシエラーが発生しました。</source>
        <translation>An unknown proxy error occurred.</translation>
    </message>
    <message>
        <source>不明なコンテンツエラーが発生しました。</source>
        <translation>An unknown content error occurred.</translation>
    </message>
    <message>
        <source>プロトコルエラーが発生しました。</source>
        <translation>A protocol error occurred.</translation>
    </message>
    <message>
        <source>不明なサーバーエラーが発生しました。</source>
        <translation>An unknown server error occurred.</translation>
    </message>
    <message>
        <source>アジア</source>
        <translation>Asia</translation>
    </message>
    <message>
        <source>オーストラリア</source>
        <translation>Australia</translation>
    </message>
    <message>
        <source>カナダ（東）</source>
        <translation>Canada (East)</translation>
    </message>
    <message>
        <source>中国本土</source>
        <translation>Mainland China</translation>
    </message>
    <message>
        <source>ヨーロッパ</source>
        <translation>Europe</translation>
    </message>
    <message>
        <source>香港</source>
        <translation>Hong Kong</translation>
    </message>
    <message>
        <source>インド</source>
        <translation>India</translation>
    </message>
    <message>
        <source>日本</source>
        <translation>Japan</translation>
    </message>
    <message>
        <source>南アフリカ</source>
        <translation>South Africa</translation>
    </message>
    <message>
        <source>南米</source>
        <translation>South America</translation>
    </message>
    <message>
        <source>韓国</source>
        <translation>South Korea</translation>
    </message>
    <message>
        <source>トルコ</source>
        <translation>Türkiye</translation>
    </message>
    <message>
        <source>アラブ首長国連邦</source>
        <translation>United Arab Emirates</translation>
    </message>
    <message>
        <source>アメリカ（東）</source>
        <translation>America (East)</translation>
    </message>
    <message>
        <source>アメリカ（西）</source>
        <translation>America (West)</translation>
    </message>
    <message>
        <source>アメリカ（南中部）</source>
        <translation>America (South Central)</translation>
    </message>
    <message>
        <source>ロシア</source>
        <translation>Russia</translation>
    </message>
    <message>
        <source>ロシア（東）</source>
        <translation>Russia (East)</translation>
    </message>
    <message>
        <source>窓の雨</source>
        <translation>Rain Window</translation>
    </message>
    <message>
        <source>スモーク</source>
        <translation>Smoke</translation>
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
    <name>XWFooterButtonBox</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>XWMultiCheckDialog</name>
    <message>
        <source>はい</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation>No</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ユーザへのメッセージ</source>
        <translation>Message to the user</translation>
    </message>
</context>
<context>
    <name>XWNativeKeySelector</name>
    <message>
        <source>この項目にはマウスクリックを割り当てできません。</source>
        <translation>Mouse clicks cannot be assigned to this item.</translation>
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
    <name>XWTitleBarContents</name>
    <message>
        <source>●停止中</source>
        <translation>● Stopping</translation>
    </message>
    <message>
        <source>●録画中</source>
        <translation>● Recording</translation>
    </message>
</context>
<context>
    <name>XWVideoPlayer</name>
    <message>
        <source>もう一度再生</source>
        <translation>Play again</translation>
    </message>
    <message>
        <source>再生画面を閉じる</source>
        <translation>Close playback screen</translation>
    </message>
</context>
</TS>
