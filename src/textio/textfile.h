// ClTextFile: owns one file stream, opens and closes it by Windows path and
// mode, and hands it to the record accessors that write and read through it.
//
// Every operation records its outcome with the host's message manager (source
// name "TextFile" on failure) and returns the code it recorded: 0 success,
// -1000 a file that cannot be opened or closed, -1003 a missing accessor.
// Close reports a failure to get the written bytes onto the disk, so a
// caller that sees 0 knows the file is complete.
#ifndef QUILL_TEXTIO_TEXTFILE_H_
#define QUILL_TEXTIO_TEXTFILE_H_

#include "platform/file.h"

class ClTextAccessor;

// Open mode bits.
enum TFOpenMode {
  TFOpen_Read = 1,       // an existing file, for reading
  TFOpen_Write = 2,      // for writing (wins over Read); fails on an existing
                         // file unless Append or Overwrite is given
  TFOpen_Append = 4,     // with Write: every write goes to the end
  TFOpen_Overwrite = 8,  // with Write: an existing file is emptied
};

class ClTextFile {
 public:
  ClTextFile();
  // Closes the file if it is open.
  virtual ~ClTextFile();
  ClTextFile(const ClTextFile&) = delete;
  ClTextFile& operator=(const ClTextFile&) = delete;

  // `mode` combines TFOpenMode bits. 0 opened, -1000 failed (also when a
  // file is already open, or neither Read nor Write is given).
  // A file that Write alone creates gets the permission bits `permissions`
  // when that is >= 0 (else those of the umask).
  long Open(const char* path, int mode, int permissions = -1);
  // 0 closed or nothing to close; -1000 the buffered data could not be
  // written out and made durable.
  long Close();
  // Writes out what is buffered, without closing or making it durable: 0, or
  // -1000 when the bytes could not be written.
  long Flush();
  // Closes without writing out buffered bytes or making anything durable:
  // for a temporary about to be removed. Records nothing.
  void Discard() { fileStream.Discard(); }
  // The accessor's Attach result, or -1003 for a null accessor.
  long Attach(ClTextAccessor* accessor);
  // The system's reason (an errno value) for the last failed Open or Close.
  int error() const { return fileStream.error(); }

 private:
  PlFile fileStream;
};

#endif  // QUILL_TEXTIO_TEXTFILE_H_
