/*
 * Keeps the catalogue texts in one array indexed by _MessageId and fills in the format messages.
 * MessageText guards the index, and each formatter builds a std::string from its catalogue format,
 * so callers never handle raw buffers.
 */
#include "dialog/messages.h"

#include <cstdio>
#include <string_view>

namespace {

// The array is indexed by _MessageId, so its entries must stay in the enum's order.
constexpr const char* kTexts[Message_Count] = {
    /* Message_None */ "",
    /* Message_PastData */
    "過去実績データは、連携の対象として使用できません。\n\nアプリケーションを終了します。",
    /* Message_Cancelled */ "｢減価償却｣の集計を中止します。",
    /* Message_NoPath */ "データ出力先が指定されていません。\n\n出力先を指定してください。",
    /* Message_PathTooLong */
    "出力先のパスが長すぎます。（%zu バイト超過）\n\n出力先を再入力してください。",
    /* Message_ReservedName */
    "「%s」はWindowsが装置に使う名前のため、使用できません。\n\n出力先を再入力してください。",
    /* Message_InvalidChar */
    "データの出力先に不正な文字が含まれています。\n\n出力先を再入力してください。",
    /* Message_BadDrive */ "ドライブ名が有効でありません。\n\n有効なドライブを指定してください。",
    /* Message_NoFileName */ "ファイル名が指定されていません。",
    /* Message_AskCreateFolder */ "指定されたフォルダは存在しません。\n\n作成してもよろしいですか？",
    /* Message_CreateFailed */ "フォルダの作成に失敗しました。\n\n出力先を再入力してください。",
    /* Message_AskOverwrite */ "同名のファイルが存在します。\n\n上書きしてもよろしいですか？",
    /* Message_ExportRemarks */
    "減価償却情報の出力が一応終了しました。\n\nアプリケーションを終了します。",
    /* Message_ExportDone */
    "減価償却情報の出力が正常に終了しました。\n\n償却資産データ ⇒ %s    \n資産種類データ ⇒ %s    \n\n"
    "アプリケーションを終了します。",
    /* Message_Leftovers */
    "出力は完了しましたが、次のファイルを削除できませんでした。\n"
    "次回この出力先に出力するときに削除されます。\n",
    /* Message_LevelBroken */
    "動作環境が不正です。\nES_APRPACKAGENAMEが正しくインストールされているか確認してください。",
    /* Message_LevelHostOld */
    "ご利用の連動コンポーネントは、インストールされているES_APRPACKAGENAMEでは使用できません。\n"
    "ES_APRPACKAGENAMEの最新版を入手してインストールしてからご利用ください。",
    /* Message_LevelProgramOld */
    "ご利用の連動コンポーネントは、インストールされているES_APRPACKAGENAMEでは使用できません。\n"
    "連動コンポーネントの最新版を入手してインストールしてからご利用ください。",
};

}  // namespace

const char kMessageCaption[] = "減価償却";

const char* MessageText(_MessageId id) {
  // Message_None returns an empty text here rather than its array entry, and an id outside the
  // enum's range never indexes the array.
  if (id <= Message_None || id >= Message_Count) return "";
  return kTexts[id];
}

std::string PathTooLongText(std::size_t excess) {
  // Formats into a 256-byte buffer, then trims the string to the length snprintf reports; a
  // non-positive result gives an empty text.
  std::string text(256, '\0');
  const int n = std::snprintf(text.data(), text.size(), MessageText(Message_PathTooLong), excess);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

std::string ReservedNameText(const std::string& name) {
  const std::string_view format = MessageText(Message_ReservedName);
  // The name is spliced in by hand rather than through printf, so a percent sign in the device
  // name is inserted literally.
  const std::size_t at = format.find("%s");
  std::string text;
  text.reserve(format.size() + name.size());
  text.append(format.substr(0, at));
  text.append(name);
  text.append(format.substr(at + 2));
  return text;
}

std::string ExportDoneText(const char* dataPath, const char* kindPath) {
  const char* format = MessageText(Message_ExportDone);
  // This first call only measures the text. A 120-character result then gets 121 bytes to hold
  // snprintf's NUL, and the string is cut back to 120.
  const int n = std::snprintf(nullptr, 0, format, dataPath, kindPath);
  if (n <= 0) return std::string();
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, dataPath, kindPath);
  text.resize(static_cast<std::size_t>(n));
  return text;
}
