// StHostStatus: the result of a stand-in host operation.
//
// Every operation of the stand-in that can fail for a reason worth telling
// (reading a ledger file, writing a data set, opening the database, the
// administration commands) returns one of these: ok, with an optional note
// for the user, or failed, with a message (UTF-8) that says what went wrong
// and where. A failure may carry a result code (SQLite's, or one of the host's
// kHostErr* codes) for callers that act on the kind of failure, such as a
// database locked by another program; 0 when it carries none. A status is
// not to be dropped unread: where a failure does not matter, say so with a
// cast to void.
#ifndef QUILL_HOSTSTUB_STATUS_H_
#define QUILL_HOSTSTUB_STATUS_H_

#include <string>
#include <utility>

class [[nodiscard]] StHostStatus {
 public:
  StHostStatus() = default;
  // A success, with an optional note for the user ("imported ...").
  static StHostStatus Ok(std::string note = {}) {
    StHostStatus s;
    s.message_ = std::move(note);
    return s;
  }
  static StHostStatus Error(std::string message, long code = 0) {
    StHostStatus s;
    s.failed_ = true;
    s.message_ = std::move(message);
    s.code_ = code;
    return s;
  }
  bool ok() const { return !failed_; }
  const std::string& message() const { return message_; }
  // The result code of a failure; 0 on success or when the failure has none.
  long code() const { return code_; }

 private:
  bool failed_ = false;
  std::string message_;
  long code_ = 0;
};

#endif  // QUILL_HOSTSTUB_STATUS_H_
