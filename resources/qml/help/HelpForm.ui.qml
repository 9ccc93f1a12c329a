import QtQuick
import QtQuick.Controls.Basic
import Qt5Compat.GraphicalEffects
import "../component"

// The help of one topic: a coloured header and the topic's questions, each folded at first.
Rectangle {
    id: root

    property string headerText: "header text"
    property string type: ""
    readonly property real contentMaxWidth: 600

    width: 392
    height: 714
    color: XWStyle.backgroundColor

    Rectangle {
        id: header
        objectName: "header"
        width: parent.width
        height: 104
        color: XWStyle.themeColor
        clip: true

        Rectangle {
            id: disc1
            width: 162; height: 162; radius: 81
            x: header.width / 2 + 115 - 81
            y: -81
            color: XWStyle.orvenaColor
            visible: false
        }
        FastBlur { anchors.fill: disc1; source: disc1; radius: 70; transparentBorder: true }
        Rectangle {
            id: disc2
            width: 162; height: 162; radius: 81
            x: header.width / 2 - 145 - 81
            y: header.height - 81
            color: XWStyle.orvenaColor
            visible: false
        }
        FastBlur { anchors.fill: disc2; source: disc2; radius: 80; transparentBorder: true }

        XWText {
            objectName: "headerText"
            anchors.verticalCenter: parent.verticalCenter
            x: header.width > root.contentMaxWidth ? (header.width - root.contentMaxWidth) / 2 + 16 : 16
            text: root.headerText
            font.pixelSize: 30
            font.bold: true
        }
    }

    XWFlickable {
        id: body
        objectName: "body"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: topics.height
        ScrollBar.vertical: XWScrollBar { active: body.scrollingY }

        Column {
            id: topics
            width: body.width
        Column {
            objectName: "mobileSettings"
            width: body.width
            visible: root.type === "mobileSettings"
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("ポート・IPアドレスとは（Wi-Fi接続）")
                text: qsTr("ポートはネットワーク通信に使う番号です。65535までの値を設定できます。初期値は54321です。") + "<br>" + qsTr("IPアドレスは機器に自動で割り当てられます。")
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("接続方法について（Wi-Fi接続）")
                text: qsTr("スマートフォンアプリ「orvena VIZA TRACKER」でPC接続を選び、Wi-Fiタブを開きます。") + "<br>" + qsTr("本ソフトに表示されているポートとPCのIPv4アドレスを入力します。") + "<br>" + qsTr("スマートフォンで「Wi-Fiで接続」をタップし、PCで「Wi-Fiで接続」をクリックします。")
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("接続方法について（USB接続）")
                text: qsTr("ウィンドウ上部のUSBタブを選びます。") + "<br>" + qsTr("スマートフォンをケーブルでPCにつなぎ、アプリで「USBで接続」をタップします。") + "<br>" + qsTr("PCで「USBで接続」をクリックします。")
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("テザリングについて（USB接続）")
                text: qsTr("スマートフォンのテザリングは意図しない通信の原因になることがあります。使わないときはオフにしてください。")
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("接続できない時について（Wi-Fi接続）")
                text: qsTr("次のような原因が考えられます。") + "<ul>" + "<li>" + qsTr("PCとスマートフォンが別のWi-Fiネットワークにつながっている") + "</li>" + "<li>" + qsTr("ネットワークがパブリックに設定されている") + "</li>" + "<li>" + qsTr("セキュリティソフトが通信を止めている") + "</li>" + "<li>" + qsTr("ファイアウォールが通信を止めている") + "</li>" + "<li>" + qsTr("IPアドレスを取得できていない") + "</li>" + "<li>" + qsTr("回線が不安定または遅い") + "</li>" + "</ul>"
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("接続できない時について（USB接続）")
                text: qsTr("次のような原因が考えられます。") + "<ul>" + "<li>" + qsTr("スマートフォンがPCからのアクセスを許可していない") + "</li>" + "<li>" + qsTr("Appleのデバイス用ソフトウェアがインストールされていない") + "</li>" + "<li>" + qsTr("PCがスマートフォンを認識していない") + "</li>" + "</ul>" + "<p>" + qsTr("USB接続はAppleのソフトウェアと同じ仕組みを使っているため、その変更により使えなくなることがあります。その場合はWi-Fi接続をご利用ください。") + "</p>"
            }
        }
        Column {
            objectName: "screenshot"
            width: body.width
            visible: root.type === "screenshot"
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("保存先について")
                text: qsTr("初期の保存先は ピクチャ > orvena VIZA です。") + "<br>" + qsTr("設定/その他 > オプション > スクリーンショット > スクリーンショットの保存先 で変更できます。")
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("保存形式について")
                text: qsTr("保存形式はPNGのみです。")
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("背景透過について")
                text: qsTr("撮影する前に、背景設定で透過背景を選んでください。")
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("簡易撮影機能について")
                text: qsTr("ショートカットはスクリーンショットのオプションで設定します。") + "<br>" + qsTr("ショートカットで撮影したスクリーンショットは確認なしですぐに保存されます。")
            }
        }
        Column {
            objectName: "collaboration"
            width: body.width
            visible: root.type === "collaboration"
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("バージョン間における互換性について")
                text: qsTr("バージョンの異なる参加者とはコラボできないことがあります。") + "<br>" + "<a href=\"https://orvena.example/viza/environment\">" + qsTr("動作環境") + "</a>" + "<br>" + "<a href=\"https://orvena.example/viza/download\">" + qsTr("ダウンロード") + "</a>" + "<br>" + qsTr("例えば次のようなエラーになります。") + "<ul>" + "<li>" + qsTr("ルームが見つからない") + "</li>" + "<li>" + qsTr("通信ができない") + "</li>" + "<li>" + qsTr("強制終了する") + "</li>" + "</ul>"
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("同時接続可能人数について")
                text: qsTr("1つのルームに参加できるのは最大8人です。")
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("コラボ時のモデル送信可能容量について")
                text: qsTr("送信できるモデルは1体あたり100MBまでです。") + "<br>" + qsTr("それより小さくても、大きなモデルでは動作が重くなることがあります。")
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("コラボ時のアイテム送信可能最大数について")
                text: qsTr("送信できるアイテムは最大10個です。") + "<br>" + qsTr("それ以上モデルに付けたアイテムは、ほかのユーザーには届きません。")
            }
        }
        Column {
            objectName: "eyeOpen"
            width: body.width
            visible: root.type === "eyeOpen"
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("左右の目パチと眉を揃える機能とは")
                text: qsTr("左右の目のまばたきを揃える機能です。") + "<br>" + qsTr("左右の差が大きいときはウィンクもできます。") + "<br>" + qsTr("斜めを向いた顔にも向いています。")
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("同期率とは")
                text: qsTr("0%は機能がオフと同じです。100%に近づくほど強く揃います。")
            }
        }
        Column {
            objectName: "lipSync"
            width: body.width
            visible: root.type === "lipSync"
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("リップシンク機能とは")
                text: qsTr("マイクの音に合わせてモデルの口が動きます。カメラだけのときより正確に動きます。")
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("機能説明")
                text: "<b>" + qsTr("リップシンクを有効にする") + "</b>" + "<br>" + qsTr("リップシンクを使うかどうかを切り替えます。") + "<br>" + "<b>" + qsTr("モーションシンク設定") + "</b>" + "<br>" + qsTr("モデルエディタで作ったモーションシンク設定を使います。設定のあるモデルでのみ使えます。") + "<br>" + "<a href=\"https://orvena.example/morvex/manual/motion-sync\">" + qsTr("マニュアル") + "</a>" + "<br>" + "<b>" + qsTr("トラッキング項目13・14のリップシンク対応") + "</b>" + "<br>" + qsTr("口の開閉(13)と口の幅(14)を、リップシンクの縦(16)と横(17)で動かします。") + "<br>" + "<b>" + qsTr("入力ブースト") + "</b>" + "<br>" + qsTr("マイクの入力を強めます。") + "<br>" + "<b>" + qsTr("入力しきい値") + "</b>" + "<br>" + qsTr("これより小さい音には反応しません。") + "<br>" + "<b>" + qsTr("カメラトラッキングの合成") + "</b>" + "<br>" + qsTr("リップシンクのパラメータにカメラのトラッキングを混ぜます。") + "<br>" + "<b>" + qsTr("口を閉じるまでの時間") + "</b>" + "<br>" + qsTr("音が止んでから口が閉じるまでの時間です。") + "<br>" + "<b>" + qsTr("感度の自動設定") + "</b>" + "<br>" + qsTr("ボタンを押すと感度を自動で設定します。") + "<br>" + "<b>" + qsTr("母音ごとの入力スケール") + "</b>" + "<br>" + qsTr("あ・い・う・え・おそれぞれの入力の大きさを調整します。")
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("使い方（簡単）")
                text: "<ul>" + "<li>" + qsTr("項目13・14のリップシンク対応をオンにします（初回は初期設定でオンです）") + "</li>" + "<li>" + qsTr("マイクを選びます") + "</li>" + "<li>" + qsTr("メーターを見ながら入力ブーストを上げます") + "</li>" + "<li>" + qsTr("感度の自動設定を実行します") + "</li>" + "</ul>" + "<p>" + qsTr("しきい値で周りの雑音を抑えられます。") + "<br>" + qsTr("入力がしきい値より小さい間は、カメラで口を動かせます。") + "</p>"
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("使い方（応用）")
                text: qsTr("母音のパラメータを項目13・14から外し、18(あ)以降のリップシンク母音の項目に付けると、母音ごとに口の形を動かせます。") + "<br>" + qsTr("例: 口の形「あ」のパラメータをリップシンク(あ)につなぎます。")
            }
        }
        Column {
            objectName: "effect"
            width: body.width
            visible: root.type === "effect"
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("エフェクト機能とは")
                text: qsTr("モデルや背景に色調補正や特殊効果をかけます。")
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("プリセットの使い方")
                text: qsTr("プリセットのサムネイルをクリックするとメイン画面に適用されます。") + "<br>" + qsTr("背景・モデル・全体の値を調整できます。") + "<br>" + qsTr("右上のメニューからプリセットを保存できます。")
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("特殊効果の最大数")
                text: qsTr("特殊効果は背景・モデル・全体それぞれ最大10個までです。") + "<br>" + qsTr("数が多いほど処理が重くなります。")
            }
        }
        Column {
            objectName: "morvex"
            width: body.width
            visible: root.type === "morvex"
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("Morvex連携とは")
                text: qsTr("モデルエディタと直接データをやり取りし、エディタでトラッキングや物理演算を確認できます。") + "<br>" + "<a href=\"https://orvena.example/morvex/editor\">" + qsTr("モデルエディタ") + "</a>"
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("Morvex連携機能の使い方")
                text: "<ul>" + "<li>" + qsTr("モデルエディタを起動します") + "</li>" + "<li>" + qsTr("エディタで外部アプリケーション連携を有効にします") + "</li>" + "<li>" + qsTr("連携に使うポートを設定します") + "</li>" + "<li>" + qsTr("エディタでモデルを選びます") + "</li>" + "<li>" + qsTr("本ソフトでモデルを表示します") + "</li>" + "<li>" + qsTr("本ソフトの連携設定を開きます") + "</li>" + "<li>" + qsTr("エディタと同じポートを入力します") + "</li>" + "<li>" + qsTr("連携のトグルをオンにします") + "</li>" + "<li>" + qsTr("エディタに表示されるダイアログで本ソフトを許可します") + "</li>" + "</ul>"
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("各オプションについて")
                text: "<b>" + qsTr("パラメータ送信") + "</b>" + "<br>" + qsTr("パラメータの値をエディタに送ります。") + "<br>" + "<b>" + qsTr("物理演算パラメータの送信") + "</b>" + "<br>" + qsTr("物理演算のパラメータも送ります。") + "<br>" + "<b>" + qsTr("物理演算設定表示中のみ送信") + "</b>" + "<br>" + qsTr("エディタが物理演算設定を表示している間だけ送ります。") + "<br>" + "<b>" + qsTr("送信の遅延") + "</b>" + "<br>" + qsTr("エディタに送るまでの遅れです。") + "<br>" + "<b>" + qsTr("書き出し時に自動読み込み") + "</b>" + "<br>" + qsTr("エディタがモデルを書き出すと自動で読み込みます。表示中の同じ名前のモデルは上書きされます。")
            }
        }
        Column {
            objectName: "scene"
            width: body.width
            visible: root.type === "scene"
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("シーン機能とは")
                text: qsTr("シーンはメイン画面の状態を保存します。") + "<ul>" + "<li>" + qsTr("モデル: 位置・大きさ・順番・スクリプト・付けたアイテム・表情とモーション（ループ、待機）・デバイスの使用（カメラ、トラッカー、マイク）") + "</li>" + "<li>" + qsTr("アイテム: 同じ内容（付けたアイテムの代わりに差し込み）") + "</li>" + "<li>" + qsTr("背景") + "</li>" + "<li>" + qsTr("エフェクト") + "</li>" + "<li>" + qsTr("画面サイズと描画解像度") + "</li>" + "<li>" + qsTr("コラボ中は相手のモデルの位置・大きさ・順番（コラボのユーザー名で照合します。同じ名前や変えた名前には対応しません）") + "</li>" + "</ul>"
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("シーン機能の使い方")
                text: qsTr("シーンを作成し、一覧やショートカットから呼び出し、上書きできます。")
            }
        }
        Column {
            objectName: "plugin"
            width: body.width
            visible: root.type === "plugin"
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("プラグイン機能とは")
                text: qsTr("外部のプログラムで本ソフトの機能を広げます。ここで管理します。")
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("プラグインダウンロード")
                text: qsTr("配布されているプラグインの一覧です。") + "<br>" + qsTr("ダウンロードするとダウンロード先のフォルダが開きます。") + "<br>" + qsTr("ダウンロードしたものを実行またはインストールしてください。") + "<br>" + qsTr("ダウンロードしたものは削除できます。")
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("プラグインの使い方")
                text: qsTr("初めて使うとき:") + "<ul>" + "<li>" + qsTr("上部のトグルでプラグインを有効にします") + "</li>" + "<li>" + qsTr("プラグインを起動します") + "</li>" + "<li>" + qsTr("表示されているポートをプラグインに入力して接続します") + "</li>" + "<li>" + qsTr("登録されたプラグインをオンにして確認します") + "</li>" + "</ul>" + "<p>" + qsTr("次からは自動で接続され、自動で起動することもできます。") + "</p>"
            }
        }
        Column {
            objectName: "modelTransfer"
            width: body.width
            visible: root.type === "modelTransfer"
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("送信方法について")
                text: qsTr("先にスマートフォンを接続し、送信先で機器を選んで「送信」を押してください。")
            }
            Rectangle { width: body.width - 20; height: 1; anchors.horizontalCenter: parent.horizontalCenter; color: XWStyle.frameColor }
            HelpPanel {
                width: body.width
                contentMaxWidth: root.contentMaxWidth
                name: qsTr("送信失敗するときについて")
                text: qsTr("セキュリティソフトやファイアウォールが送信を止めることがあります。") + "<br>" + qsTr("Wi-Fiで失敗するときは、USBに切り替えると安定して送れます。")
            }
        }
        }
    }
}
