#include <array>

#include "online/voice/VoiceStyle.h"

namespace Vexalo::Orvena::Voicevox {

namespace {

struct StyleRow
{
    quint32 styleId;
    const char* name; // UTF-8
    const char* vvmFile;
};

// The engine's styles; the rows of one voice model file are consecutive.
constexpr std::array<StyleRow, 82> styleRows{{
    {2, "四国めたん - ノーマル", "0.vvm"},
    {0, "四国めたん - あまあま", "0.vvm"},
    {6, "四国めたん - ツンツン", "0.vvm"},
    {4, "四国めたん - セクシー", "0.vvm"},
    {3, "ずんだもん - ノーマル", "0.vvm"},
    {1, "ずんだもん - あまあま", "0.vvm"},
    {7, "ずんだもん - ツンツン", "0.vvm"},
    {5, "ずんだもん - セクシー", "0.vvm"},
    {8, "春日部つむぎ - ノーマル", "0.vvm"},
    {14, "冥鳴ひまり - ノーマル", "1.vvm"},
    {16, "九州そら - ノーマル", "2.vvm"},
    {15, "九州そら - あまあま", "2.vvm"},
    {18, "九州そら - ツンツン", "2.vvm"},
    {17, "九州そら - セクシー", "2.vvm"},
    {9, "波音リツ - ノーマル", "3.vvm"},
    {65, "波音リツ - クイーン", "3.vvm"},
    {61, "中国うさぎ - ノーマル", "3.vvm"},
    {62, "中国うさぎ - おどろき", "3.vvm"},
    {63, "中国うさぎ - こわがり", "3.vvm"},
    {64, "中国うさぎ - へろへろ", "3.vvm"},
    {11, "玄野武宏 - ノーマル", "4.vvm"},
    {21, "剣崎雌雄 - ノーマル", "4.vvm"},
    {36, "四国めたん - ささやき", "5.vvm"},
    {37, "四国めたん - ヒソヒソ", "5.vvm"},
    {22, "ずんだもん - ささやき", "5.vvm"},
    {38, "ずんだもん - ヒソヒソ", "5.vvm"},
    {19, "九州そら - ささやき", "5.vvm"},
    {23, "WhiteCUL - ノーマル", "8.vvm"},
    {24, "WhiteCUL - たのしい", "8.vvm"},
    {25, "WhiteCUL - かなしい", "8.vvm"},
    {26, "WhiteCUL - びえーん", "8.vvm"},
    {12, "白上虎太郎 - ふつう", "9.vvm"},
    {32, "白上虎太郎 - わーい", "9.vvm"},
    {33, "白上虎太郎 - びくびく", "9.vvm"},
    {34, "白上虎太郎 - おこ", "9.vvm"},
    {35, "白上虎太郎 - びえーん", "9.vvm"},
    {39, "玄野武宏 - 喜び", "10.vvm"},
    {40, "玄野武宏 - ツンギレ", "10.vvm"},
    {41, "玄野武宏 - 悲しみ", "10.vvm"},
    {42, "ちび式じい - ノーマル", "10.vvm"},
    {43, "櫻歌ミコ - ノーマル", "11.vvm"},
    {44, "櫻歌ミコ - 第二形態", "11.vvm"},
    {45, "櫻歌ミコ - ロリ", "11.vvm"},
    {47, "ナースロボ＿タイプＴ - ノーマル", "11.vvm"},
    {48, "ナースロボ＿タイプＴ - 楽々", "11.vvm"},
    {49, "ナースロボ＿タイプＴ - 恐怖", "11.vvm"},
    {50, "ナースロボ＿タイプＴ - 内緒話", "11.vvm"},
    {51, "†聖騎士 紅桜† - ノーマル", "12.vvm"},
    {52, "雀松朱司 - ノーマル", "12.vvm"},
    {53, "麒ヶ島宗麟 - ノーマル", "12.vvm"},
    {54, "春歌ナナ - ノーマル", "13.vvm"},
    {55, "猫使アル - ノーマル", "13.vvm"},
    {56, "猫使アル - おちつき", "13.vvm"},
    {57, "猫使アル - うきうき", "13.vvm"},
    {58, "猫使ビィ - ノーマル", "13.vvm"},
    {59, "猫使ビィ - おちつき", "13.vvm"},
    {60, "猫使ビィ - 人見知り", "13.vvm"},
    {67, "栗田まろん - ノーマル", "14.vvm"},
    {68, "あいえるたん - ノーマル", "14.vvm"},
    {69, "満別花丸 - ノーマル", "14.vvm"},
    {70, "満別花丸 - 元気", "14.vvm"},
    {71, "満別花丸 - ささやき", "14.vvm"},
    {72, "満別花丸 - ぶりっ子", "14.vvm"},
    {73, "満別花丸 - ボーイ", "14.vvm"},
    {74, "琴詠ニア - ノーマル", "14.vvm"},
    {75, "ずんだもん - ヘロヘロ", "15.vvm"},
    {76, "ずんだもん - なみだめ", "15.vvm"},
    {46, "小夜/SAYO - ノーマル", "15.vvm"},
    {94, "中部つるぎ - ノーマル", "18.vvm"},
    {95, "中部つるぎ - 怒り", "18.vvm"},
    {96, "中部つるぎ - ヒソヒソ", "18.vvm"},
    {97, "中部つるぎ - おどおど", "18.vvm"},
    {98, "中部つるぎ - 絶望と敗北", "18.vvm"},
    {99, "離途 - ノーマル", "19.vvm"},
    {101, "離途 - シリアス", "19.vvm"},
    {100, "黒沢冴白 - ノーマル", "19.vvm"},
    {110, "猫使アル - つよつよ", "21.vvm"},
    {111, "猫使アル - へろへろ", "21.vvm"},
    {112, "猫使ビィ - つよつよ", "21.vvm"},
    {107, "東北ずん子 - ノーマル", "21.vvm"},
    {108, "東北きりたん - ノーマル", "21.vvm"},
    {109, "東北イタコ - ノーマル", "21.vvm"},
}};

} // namespace

const QList<VoiceStyle>& builtInVoiceStyles()
{
    static const QList<VoiceStyle> styles = [] {
        QList<VoiceStyle> list;
        list.reserve(qsizetype(styleRows.size()));
        for (const StyleRow& row : styleRows)
            list.append(VoiceStyle(int(row.styleId), QString::fromUtf8(row.name)));
        return list;
    }();
    return styles;
}

QString vvmFileForStyle(quint32 styleId)
{
    for (const StyleRow& row : styleRows) {
        if (row.styleId == styleId)
            return QString::fromUtf8(row.vvmFile);
    }
    return {};
}

QStringList requiredVvmFileNames()
{
    QStringList files;
    for (const StyleRow& row : styleRows) {
        const QString file = QString::fromUtf8(row.vvmFile);
        if (!files.contains(file))
            files.append(file);
    }
    return files;
}

} // namespace Vexalo::Orvena::Voicevox
