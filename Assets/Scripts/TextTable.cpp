/*
 * Holds the localized UI texts in one table and turns a language code into the set to show.
 * Resolve compares the code with kCodes, swaps in an alias where one exists, and fetches the set
 * through SetOf; a code it does not know ends at English. The table lives in Sets(), is built on
 * the first call and stays constant afterwards, so the pointers and views that Resolve, SetOf and
 * Find hand out remain valid for as long as the table does. A caller can walk a set's texts in
 * order or ask Find for a single slot.
 */
#include "Assets/Scripts/TextTable.h"

#include <algorithm>
#include <array>

namespace texts {
namespace {

// A code that shows another code's texts.
struct Alias {
  // `texts` must be the code of a set in Sets(). Resolve passes it to SetOf and also returns it as
  // the resulting code, so a code without a set would give a null set.
  std::string_view code, texts;
};
// With this row "zh" resolves to the Chinese set and the code handed on is "cn", not "zh". Aliases
// are not chained: with rows a to b and b to c, the code a would show the texts of b, because
// Resolve compares each row with the code it started from.
constexpr Alias kAliases[] = {{"zh", "cn"}};

// Each code here needs a set in Sets() or an alias that leads to one, since Resolve does not check
// what SetOf returns. "en" is not listed and still gives English, as the fallback. Keep the 12
// equal to the number of entries: one entry more does not compile, while a larger number pads the
// array with empty codes, and an empty input would then match one of them instead of falling back
// to English.
constexpr std::array<std::string_view, 12> kCodes = {"kr", "es", "fr", "de", "ru", "it",
                                                     "zh", "cn", "tw", "jp", "vi", "th"};

// Scans the table from the top and returns a pointer into it, so nothing is copied. If two sets
// had the same code, the first one would be used.
const TextSet* SetOf(std::string_view code) {
  for (const TextSet& s : Sets())
    if (s.code == code) return &s;
  // Callers in this file dereference or pass on the result unchecked, so null must not occur for
  // "en" or for a code that Resolve accepts.
  return nullptr;
}

}  // namespace

// Compares slot names exactly, including case, and returns the address of the text inside this
// set. The pointer is valid only as long as the set itself; for a set from Sets() that is the
// lifetime of the table.
const std::string_view* TextSet::Find(std::string_view slot) const {
  // A linear search that stops at the first match, so a slot listed twice would give its earlier
  // text. The pairs stay in a vector because their order matters: the title picture of a full set
  // is changed at a fixed position in the list.
  auto it = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.first == slot; });
  // Null tells a missing slot apart from a slot whose text is empty. For example, the French set
  // has "txtRestore" but no "txtStartGame", so the second lookup gives null.
  return it == texts.end() ? nullptr : &it->second;
}

// A view of the constant array, so the caller owns nothing and need not copy it. It contains the
// alias code "zh" but not "en", so it is not a list of the sets.
std::span<const std::string_view> Codes() { return kCodes; }

// Returns a code taken from the constants of this file and never the caller's own view, so the
// result may outlive the string passed in. The set and the code always belong together: the code
// is the one the set was looked up by.
Resolved Resolve(std::string_view code) {
  for (std::string_view c : kCodes) {
    // The match is exact, so "KR" or "kr-KR" passes every entry and ends at English.
    if (c != code) continue;
    // Without an alias the code stands for itself: "tw" stays "tw" and gets the set for
    // traditional characters.
    std::string_view shown = c;
    // The comparison uses c and not `shown`, which keeps an alias from being applied on top of
    // another. If several rows had the same code, the last one would win.
    for (const Alias& a : kAliases)
      if (a.code == c) shown = a.texts;
    return {SetOf(shown), shown};
  }
  // Reached by "en", by an empty code and by any unknown one. For "xx" the result is the English
  // set with the code "en", so the caller never sees the unknown code again.
  return {&English(), English().code};
}

// Dereferences the lookup directly, so the table must always keep a set with the code "en". It is
// the fallback of Resolve.
const TextSet& English() { return *SetOf("en"); }

// The table is a local static, built once on the first call, which C++ makes safe even when
// threads race for it. In a full set the five popup slots must come first, since
// Translation::setLanguage changes the title picture just before the sixth. A full set's index
// must be its own and fit the language marks: English 0, Spanish 1, Japanese 2, Korean 3. Slot
// names must match those in Translation.cpp letter for letter, "Cancle" included, or the text is
// dropped silently.
const std::vector<TextSet>& Sets() {
  // clang-format off
  static const std::vector<TextSet> sets = {
    // Korean
    {"kr", "Korean", 3, {
        {"txtCloseTitle", "종료 하시겠습니까?"},
        {"txtCloseOK", "예"},
        {"txtCloseCancle", "아니오"},
        {"txtNetworkTitle", "인터넷 연결을 확인 하세요."},
        {"txtNetworkOK", "확인"},
        {"txtInputName", "이름을 입력하세요."},
        {"txtStartGame", "시작하기"},
        {"txtGameGuide", "게임방법"},
        {"txtGuideTitle", "게임방법"},
        {"txtGuideContent", "이전 사물을 기억하고 \n새로운 사물을 찾아주세요"},
        {"txtGameStartGuide", "사물을 기억해 주세요\n터치하면 게임을 시작합니다"},
        {"txtRestart", "다시하기"},
        {"txtShare", "공유하기"},
        {"txtSave", "저장하기"},
        {"txtResultTitle", "당신의 기억력 등급은?"},
        {"txtP_Title", "창조주영역"},
        {"txtP_writeReply", "도전남기러가기"},
        {"txtP_Explanation", "개발자의 영역을 넘어섰군요.레벨 추가를 바라신다면 버튼을 눌러 댓글을 남겨주세요!"},
        {"txtS_Explanation", "인간의 기억력이 맞나요!? 기억력 대회가 있다면 우승할 수 있을 것 같네요!"},
        {"txtA_Explanation", "대단한 기억력 이시네요! 하지만 뛰는놈 위에 나는 놈이 있는 법! 최고 레벨에 도전 해보세요!"},
        {"txtB_Explanation", "와우! 좋은 기억력과 시력을 가졌네요! 더 좋아질 수 있을지도!?"},
        {"txtC_Explanation", "기억력이 평균이상 이네요. 더 힘내서 정상등급으로 가봐요!"},
        {"txtD_Explanation", "나쁘지 않네요! 하지만 평균 수준 이라는거! 만족하지말고 더 해볼까요?"},
        {"txtE_Explanation", "기억력이 평균이하 이시네요.. 낙담하지말고 집중해서 등급을 올려보세요!"},
        {"txtF_Explanation", "아쉬워요.. 이렇게 집중을 못해서야 이 험한 세상 어찌 살려구.. 다시한번 해볼까요?"},
        {"txtH_Title", "ERROR"},
        {"txtH_Explanation", "데굴데굴 돌멩이 굴러간다~~설마..기억력이 돌멩이수준이신건.. 다시한번 해볼까요?"},
    }},
    // Spanish
    {"es", "Spanish", 1, {
        {"txtCloseTitle", "¿Quiere terminar?"},
        {"txtCloseOK", "Sí"},
        {"txtCloseCancle", "No"},
        {"txtNetworkTitle", "Compruebe la conexión a Internet."},
        {"txtNetworkOK", "Confirmado"},
        {"txtInputName", "Por favor, escriba su nombre."},
        {"txtStartGame", "Empieza"},
        {"txtGameGuide", "Cómo jugar"},
        {"txtGuideTitle", "Cómo jugar"},
        {"txtGuideContent", "Recuerda cosas viejas\nencontrar algo nuevo"},
        {"txtGameStartGuide", "Recordar cosas\nToca para iniciar el juego."},
        {"txtRestart", "rehacer"},
        {"txtShare", "Cuota"},
        {"txtSave", "Captura"},
        {"txtResultTitle", "¿Cuál es tu nivel de memoria?"},
        {"txtP_Title", "Perfecto"},
        {"txtP_writeReply", "ir a desafiar"},
        {"txtP_Explanation", "Está más allá del nivel del desarrollador.Si quiere aumentar su nivel, presione un botón y deje un comentario."},
        {"txtS_Explanation", "¿Es la memoria humana?¡Es el mejor nivel de memoria!"},
        {"txtA_Explanation", "Es una memoria de genio. ¡Desafío al último nivel!"},
        {"txtB_Explanation", "Tiene una memoria extraordinaria. Un poco más de esfuerzo para llegar a la normalidad."},
        {"txtC_Explanation", "Tengo buena memoria.Un poco más de esfuerzo, señor."},
        {"txtD_Explanation", "No está mal.es de nivel medio.Intentemos de nuevo sin estar satisfechos."},
        {"txtE_Explanation", "Tiene menos memoria de promedio.Por favor, concéntrese en subir."},
        {"txtF_Explanation", "Si no nos centramos tanto... Probemos de nuevo."},
        {"txtH_Title", "ERROR"},
        {"txtH_Explanation", "No es una broma, sólo quiero que te concentres otra vez y muestre sus habilidades."},
    }},
    // Japanese
    {"jp", "Japanese", 2, {
        {"txtCloseTitle", "終了しますか?"},
        {"txtCloseOK", "OK"},
        {"txtCloseCancle", "キャンセル"},
        {"txtNetworkTitle", "インターネットの接続を確認してください。"},
        {"txtNetworkOK", "OK"},
        {"txtInputName", "名前を入力してください。"},
        {"txtStartGame", "開始"},
        {"txtGameGuide", "ゲーム方法"},
        {"txtGuideTitle", "ゲーム方法"},
        {"txtGuideContent", "以前のものを覚えて\n新しい物事を探してください"},
        {"txtGameStartGuide", "物事を覚えてください\nタッチすると、ゲームを開始します"},
        {"txtRestart", "やり直し"},
        {"txtShare", "共有する"},
        {"txtSave", "保存"},
        {"txtResultTitle", "あなたの記憶力の評価は？"},
        {"txtP_Title", "パーフェクト"},
        {"txtP_writeReply", "挑戦残しドルへ"},
        {"txtP_Explanation", "開発者の域を超えてますね。レベル追加をお望みならボタンを押してコメントを残してください!"},
        {"txtS_Explanation", "人間の記憶力でしょうか。一番上の記憶力のレベルですね!"},
        {"txtA_Explanation", "すごい天才的な記憶力ですね。しかし,「上には上がある」。最後のレベルまでチャレンジしてみましょう！"},
        {"txtB_Explanation", "記憶力が平均以上ですね。 もう少し頑張って頂上に行ってみましょう。"},
        {"txtC_Explanation", "記憶力がいいです。もうちょっと頑張ってレベルアップしてください。"},
        {"txtD_Explanation", "悪くはないですね。中間レベルぐらいです。満足せずにもう一度やってみましょう。"},
        {"txtE_Explanation", "記憶力が平均以下ですね。もうちょっと集中してレベルアップしてください。"},
        {"txtF_Explanation", "こんなに集中できないと… もう一度やってみましょう。"},
        {"txtH_Title", "ERROR"},
        {"txtH_Explanation", "冗談じゃないよ。もう一度集中して実力を見せてください。"},
    }},
    // English
    {"en", "English", 0, {
        {"txtCloseTitle", "Are you sure you want to quit?"},
        {"txtCloseOK", "Yes"},
        {"txtCloseCancle", "No"},
        {"txtNetworkTitle", "Check your Internet connection."},
        {"txtNetworkOK", "OK"},
        {"txtInputName", "Please enter your name."},
        {"txtStartGame", "Start"},
        {"txtGameGuide", "How to play"},
        {"txtGuideTitle", "How to play"},
        {"txtGuideContent", "Remember old things \nfind a new thing"},
        {"txtGameStartGuide", "Remember things\nTouch to start the game"},
        {"txtRestart", "Restart"},
        {"txtShare", "Share"},
        {"txtSave", "Save"},
        {"txtResultTitle", "Your memory level is"},
        {"txtP_Title", "PERFECT"},
        {"txtP_writeReply", "go to challenge"},
        {"txtP_Explanation", "It's beyond the scope of developers. If you want to add a level, press the button and leave a comment!"},
        {"txtS_Explanation", "Is it human memory? You are the highest level of memory!"},
        {"txtA_Explanation", "What a genius memory! \"There is mo limit to those above us.\" Let's try to the last level!"},
        {"txtB_Explanation", "Your memory is above average. Let's try a little harder to get to the top."},
        {"txtC_Explanation", "You have a good memory. Please work a harder to improve your level."},
        {"txtD_Explanation", "It's not bad. It's about the middle level. Let's not be satisfied and try again."},
        {"txtE_Explanation", "Your memory is below average. Please concentrate a little more and improve your level."},
        {"txtF_Explanation", "If you can't concentrate like this...\nLet's try again."},
        {"txtH_Title", "ERROR"},
        {"txtH_Explanation", "You can't be serious. Please concentrate again and show your ability."},
    }},
    // French
    {"fr", "French", -1, {
        {"txtCloseTitle", "Voulez-vous finir?"},
        {"txtCloseOK", "Oui"},
        {"txtCloseCancle", "Non"},
        {"txtNetworkTitle", "Vérifiez la connexion internet."},
        {"txtNetworkOK", "Vérifier"},
        {"txtPurchaseTitle", "Voulez-vous supprimer la publicité?\nPeut être utilisé sans connexion réseau sans fil."},
        {"txtPurchaseOK", "Oui"},
        {"txtRestore", "Restaurer"},
    }},
    // German
    {"de", "German", -1, {
        {"txtCloseTitle", "Möchten Sie es beenden?"},
        {"txtCloseOK", "Ja"},
        {"txtCloseCancle", "Nein"},
        {"txtNetworkTitle", "Überprüfen Sie Ihre Internetverbindung."},
        {"txtNetworkOK", "Überprüfen Sie"},
        {"txtPurchaseTitle", "Möchten Sie die Werbung loswerden?\nEs kann ohne drahtlose Netzwerkverbindung verwendet werden."},
        {"txtPurchaseOK", "Ja"},
        {"txtRestore", "Wiederherstellen"},
    }},
    // Russian
    {"ru", "Russian", -1, {
        {"txtCloseTitle", "Выйти?"},
        {"txtCloseOK", "Да"},
        {"txtCloseCancle", "Нет"},
        {"txtNetworkTitle", "Проверьте подключение к интернету."},
        {"txtNetworkOK", "Подтверждение"},
        {"txtPurchaseTitle", "Вы хотите удалить рекламу?\nВы можете использовать без беспроводной сети."},
        {"txtPurchaseOK", "Да"},
        {"txtRestore", "Восстановить"},
    }},
    // Italian
    {"it", "Italian", -1, {
        {"txtCloseTitle", "Vuole uscire?"},
        {"txtCloseOK", "Sì"},
        {"txtCloseCancle", "No"},
        {"txtNetworkTitle", "Controlla la tua connessione Internet."},
        {"txtNetworkOK", "conferma"},
        {"txtPurchaseTitle", "Vuoi rimuovere la pubblicità?\nPuò essere utilizzato senza connessione di rete wireless."},
        {"txtPurchaseOK", "Sì"},
        {"txtRestore", "restauro"},
    }},
    // Chinese, simplified characters
    {"cn", "Chinese", -1, {
        {"txtCloseTitle", "你确定要退出吗?"},
        {"txtCloseOK", "確定"},
        {"txtCloseCancle", "取消"},
        {"txtNetworkTitle", "请确认网络连接."},
        {"txtNetworkOK", "是"},
        {"txtPurchaseTitle", "想摆脱广告吗?\n无需无线网络连接即可使用."},
        {"txtPurchaseOK", "是"},
        {"txtRestore", "还原"},
    }},
    // Chinese, traditional characters
    {"tw", "ChineseTraditional", -1, {
        {"txtCloseTitle", "確定要結束嗎?"},
        {"txtCloseOK", "確定"},
        {"txtCloseCancle", "取消"},
        {"txtNetworkTitle", "請確認網絡連接."},
        {"txtNetworkOK", "是"},
        {"txtPurchaseTitle", "想擺脫廣告嗎?\n無需無線網絡連接即可使用."},
        {"txtPurchaseOK", "是"},
        {"txtRestore", "還原"},
    }},
    // Vietnamese
    {"vi", "Vietnamese", -1, {
        {"txtCloseTitle", "Bạn có muốn kết thúc không?"},
        {"txtCloseOK", "Vâng"},
        {"txtCloseCancle", "Dạ không"},
        {"txtNetworkTitle", "Kiểm tra kết nối internet."},
        {"txtNetworkOK", "sự xác nhận"},
        {"txtPurchaseTitle", "Bạn có muốn loại bỏ quảng cáo không?\nCó thể sử dụng mà không cần kết nối mạng không dây."},
        {"txtPurchaseOK", "Vâng"},
        {"txtRestore", "Khôi phục"},
    }},
    // Thai
    {"th", "Thai", -1, {
        {"txtCloseTitle", "คุณแน่ใจหรือว่าต้องการเลิก?"},
        {"txtCloseOK", "ใช่"},
        {"txtCloseCancle", "ไม่"},
        {"txtNetworkTitle", "ตรวจสอบการเชื่อมต่ออินเทอร์เน็ตค่ะ"},
        {"txtNetworkOK", "ใช่"},
        {"txtPurchaseTitle", "ต้องการกำจัดโฆษณาหรือไม่\nสามารถใช้โดยไม่ต้องมีเครือข่ายไร้สายค่ะ"},
        {"txtPurchaseOK", "ใช่"},
        {"txtRestore", "ฟื้นฟู"},
    }},
  };
  // Returned by reference: SetOf gives out addresses of elements in this vector, which a copy
  // would not share.
  return sets;
  // clang-format on
}

}  // namespace texts
