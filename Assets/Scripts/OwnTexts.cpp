/*
 * Serves translations from a constant table keyed by the English text, and lists scene labels that
 * use the same texts as keys. OwnText compares whole strings from the top row down, so a label's
 * English must match a row's first column exactly to be translated.
 */
#include "Assets/Scripts/OwnTexts.h"

namespace texts {
namespace {

struct Words {
  std::string_view en, kr, jp, es;
};

// Both tables use this one constant, so the label's key and the row's English cannot drift apart.
constexpr std::string_view kPermissionNotice =
    "Without access to your photos and media the game cannot save pictures of your results.\n"
    "Saving one asks again.";

constexpr Words kWords[] = {
    {"copy link", "링크 복사", "リンクをコピー", "Copiar enlace"},
    {"open link", "링크 열기", "リンクを開く", "Abrir enlace"},
    {"e-mail", "이메일", "メール", "Correo"},
    {"Link copied", "링크가 복사되었습니다", "リンクをコピーしました", "Enlace copiado"},
    {"The link could not be opened", "링크를 열 수 없습니다", "リンクを開けませんでした", "No se pudo abrir el enlace"},
    {"OK", "확인", "OK", "Aceptar"},
    {kPermissionNotice, "사진 및 미디어에 접근할 수 없으면 결과 사진을 저장할 수 없습니다.\n저장할 때 다시 묻습니다.",
     "写真とメディアにアクセスできないと、結果の画像を保存できません。\n保存するときにもう一度確認します。",
     "Sin acceso a tus fotos, el juego no puede guardar imágenes de tus resultados.\nAl guardar se volverá a "
     "preguntar."},
    {"Ad-free settings", "광고 제거 설정", "広告なしの設定", "Ajustes sin anuncios"},
    {"a visual memory game", "시각 기억력 게임", "視覚記憶ゲーム", "un juego de memoria visual"},
};

constexpr OwnLabel kLabels[] = {
    {"SplashLine", "a visual memory game"},
    {"BtnAdSettings/Label", "Ad-free settings"},
    {"GuideClose/Label", "OK"},
    {"SaveOK/Label", "OK"},
    {"PermissionClose/Label", "OK"},
    {"PermissionNotice", kPermissionNotice},
};

}  // namespace

// "OK" with code "kr" gives "확인", and with "fr" the row's own "OK". An unmatched text returns the
// caller's view, which stays valid only as long as the caller's characters do.
std::string_view OwnText(std::string_view english, std::string_view code) {
  for (const Words& w : kWords) {
    if (w.en != english) continue;
    return code == "kr" ? w.kr : code == "jp" ? w.jp : code == "es" ? w.es : w.en;
  }
  return english;
}

std::span<const OwnLabel> OwnLabels() { return kLabels; }

}  // namespace texts
