/*
 * Converts between CP932 bytes and QString in both directions in three steps. Pure ASCII is copied
 * across unchanged. Otherwise the whole text is converted at once, and only when that fails is it
 * converted one character at a time, so that a bad character is replaced instead of losing the
 * whole text. QtFitsCp932 reports whether the whole-text conversion succeeds and gives its byte
 * count, and QtCp932Measure builds on it and on QtToCp932.
 */
#include "ui/qt/cp932text.h"

#include "platform/mbcs.h"

QString QtFromCp932(std::string_view cp932) {
  // ASCII bytes read the same in Latin-1, so no conversion is needed.
  if (PlIsAscii(cp932)) return QString::fromLatin1(cp932.data(), static_cast<qsizetype>(cp932.size()));
  std::string utf8;
  if (PlCp932ToUtf8(cp932, &utf8)) return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  // Character by character, so that one bad byte does not blank the text.
  QString out;
  std::string one;
  for (std::size_t i = 0; i < cp932.size();) {
    // PlCharLen gives the byte length of the character starting at i, so each step converts one
    // whole character.
    const std::size_t n = PlCharLen(cp932.data(), i, cp932.size());
    if (PlCp932ToUtf8(cp932.substr(i, n), &one))
      out += QString::fromUtf8(one.data(), static_cast<qsizetype>(one.size()));
    else
      out += QChar(QChar::ReplacementCharacter);
    i += n;
  }
  return out;
}

std::string QtToCp932(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  const std::string_view all(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  std::string out;
  if (PlIsAscii(all)) return std::string(all);
  if (PlUtf8ToCp932(all, &out)) return out;
  out.clear();
  std::string one;
  for (qsizetype i = 0; i < text.size();) {
    // A surrogate pair is converted as one character; a high surrogate in the last position goes
    // alone.
    const qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
    const QByteArray piece = text.mid(i, n).toUtf8();
    if (PlUtf8ToCp932(std::string_view(piece.constData(), static_cast<std::size_t>(piece.size())), &one))
      out += one;
    else
      out += '?';
    i += n;
  }
  return out;
}

bool QtFitsCp932(const QString& text, std::size_t* bytes) {
  const QByteArray utf8 = text.toUtf8();
  const std::string_view all(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  // For ASCII the UTF-8 byte count equals the CP932 one.
  std::size_t n = all.size();
  if (!PlIsAscii(all)) {
    std::string out;
    if (!PlUtf8ToCp932(all, &out)) return false;
    n = out.size();
  }
  if (bytes != nullptr) *bytes = n;
  return true;
}

std::size_t QtCp932Measure(const QString& text, std::size_t* missing) {
  std::size_t bytes = 0;
  std::size_t bad = 0;
  if (!QtFitsCp932(text, &bytes)) {
    const std::string converted = QtToCp932(text);
    bytes = converted.size();
    // Count the characters that became "?" without being one.
    std::size_t questionMarks = static_cast<std::size_t>(text.count(QLatin1Char('?')));
    for (char c : converted) bad += c == '?';
    bad -= questionMarks;
  }
  if (missing != nullptr) *missing = bad;
  return bytes;
}
