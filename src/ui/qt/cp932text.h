// Moving texts between the system's CP932 bytes and Qt's QString.
//
// Every text the system hands to the screen is CP932; Qt speaks Unicode.
// These helpers convert at that edge and never fail: a byte sequence that is
// not valid CP932 shows as U+FFFD, and a character that CP932 cannot hold
// comes back as "?", as a Japanese ANSI window would give it.
#ifndef QUILL_UI_QT_CP932TEXT_H_
#define QUILL_UI_QT_CP932TEXT_H_

#include <QString>
#include <string>
#include <string_view>

QString QtFromCp932(std::string_view cp932);
std::string QtToCp932(const QString& text);

// Whether every character of `text` has a CP932 form; its byte count then
// goes to *bytes (may be null).
bool QtFitsCp932(const QString& text, std::size_t* bytes);

// The CP932 byte count of `text` as QtToCp932 gives it, and in *missing
// (may be null) the number of characters without a CP932 form.
std::size_t QtCp932Measure(const QString& text, std::size_t* missing);

#endif  // QUILL_UI_QT_CP932TEXT_H_
