/*
 * Chooses a font family for a face name. For a face listed in kFontMap, it takes the first listed
 * substitute that the font database reports as installed, matched case-insensitively. Otherwise it
 * uses the face name unchanged. QtDialogFont and QtFixedJapaneseFont build QFonts from that family
 * and add a style hint for Qt's own fallback matching.
 */
#include "ui/qt/dlgfont.h"

#include <QFontDatabase>
#include <QStringList>
#include <cstring>

namespace {

struct StFontMap {
  const char* face;
  // Every face has exactly five substitutes, tried in this order.
  const char* substitutes[5];
};

constexpr StFontMap kFontMap[] = {
    {"ＭＳ Ｐゴシック", {"IPAPGothic", "IPA Pゴシック", "VL PGothic", "TakaoPGothic", "Noto Sans CJK JP"}},
    {"MS PGothic", {"IPAPGothic", "IPA Pゴシック", "VL PGothic", "TakaoPGothic", "Noto Sans CJK JP"}},
    {"ＭＳ ゴシック", {"IPAGothic", "IPAゴシック", "VL Gothic", "TakaoGothic", "Noto Sans Mono CJK JP"}},
    {"MS Gothic", {"IPAGothic", "IPAゴシック", "VL Gothic", "TakaoGothic", "Noto Sans Mono CJK JP"}},
};

}  // namespace

QString QtFontFamilyFor(const char* face) {
  const QStringList installed = QFontDatabase::families();
  for (const StFontMap& m : kFontMap) {
    // The match is an exact byte comparison, so the face must be spelled as in the table, in
    // UTF-8.
    if (std::strcmp(m.face, face) != 0) continue;
    for (const char* s : m.substitutes) {
      const QString name = QString::fromUtf8(s);
      // The name is returned as the table spells it.
      if (installed.contains(name, Qt::CaseInsensitive)) return name;
    }
  }
  return QString::fromUtf8(face);
}

QFont QtDialogFont(const char* face, int pointSize) {
  QFont font(QtFontFamilyFor(face), pointSize);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QFont QtFixedJapaneseFont(int pointSize) {
  QFont font(QtFontFamilyFor("ＭＳ ゴシック"), pointSize);
  font.setStyleHint(QFont::Monospace);
  return font;
}
