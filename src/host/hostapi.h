// The host libraries' classes, as the system uses them.
//
// Singletons come from their static Inst(). A `long` result is 0 on success.
// The implementation behind these declarations is the stand-in host over an
// embedded database ($QUILL_HOME/host.db); see src/hoststub.
#ifndef QUILL_HOST_HOSTAPI_H_
#define QUILL_HOST_HOSTAPI_H_

#include <cstdint>

#include "host/records.h"
#include "platform/wintypes.h"

// Edition codes announced with ClAccConnect::SetAppType.
enum _AppType : long {
  AppType_Tal = 0,
  AppType_Mir = 3,
  AppType_Sev = 4,
};

// Host application folders.
enum _FolderType : long {
  FolderType_Data = 0,      // default data folder
  FolderType_Settings = 1,  // settings folder (remembered destination)
};

class ClSetMgr;  // the host's data-set manager (opaque to the system)
class ClOptLink;  // the host's option link (opaque to the system)

// The link to the running host (QuillLink).
class ClAccConnect {
 public:
  static ClAccConnect* Inst();

  const char* title = nullptr;  // set to the program's title first

  long SetAppType(_AppType appType);
  long SetUseDataType(long dataType);
  // Logs in to the host: non-zero (with the host's explanation on standard
  // error) when the host database is missing or unreadable or nobody is
  // logged in.
  long Initiate();
  // The explanation of the last failed Initiate (UTF-8, as it went to
  // standard error, without the program prefix), or "" when it succeeded.
  const char* InitiateFailure() const;
  long ExpSysLink();
  // A message box (owner, text, caption, style) through the installed
  // presenter; "ES_APRPACKAGENAME" in the text becomes the host's name.
  int DispMsg(HWND owner, const char* text, const char* caption, UINT style);
  long LogOut();
  long Terminate();
  long Release();

  // For tests: the calls made so far, in order, as their names joined by
  // ",", e.g. "SetAppType,SetUseDataType,Initiate,...,LogOut,Terminate,Release".
  const char* CallTrace() const;
  void ResetCallTrace();
  int appType() const { return appType_; }
  long useDataType() const { return useDataType_; }

 private:
  int appType_ = -1;
  long useDataType_ = -1;
  bool initiateFailed_ = false;
};

// The logged-in user (QuillBCore).
class ClSysUser {
 public:
  long GetCurUserID(char* userId);  // at most 64 bytes and a NUL
  long GetSelectedNo(const char* userId, std::int32_t* selectedNo1,
                     std::int32_t* selectedDataNo);
};

// The data sets (QuillBCore).
class ClSetData {
 public:
  long GetDatCursor(long* cursor);
  long ReadyDat(long cursor, long flag);
  long WalkDat(StDATAINFO* out, long cursor);  // non-zero at the end
  long ReleaseDatCursor(long cursor);
  // The selected data set's record (a cleared record when none matches).
  StDATAINFO* GetSelectedInfo();
};

// Data manager (QuillCmn).
class ClDataMgr {
 public:
  static ClDataMgr* Inst();
  ClSysUser* GetSysUserObject();
  ClSetMgr* GetSetMgr();
  // With 5 and 1: the ClSetData of the data sets; null otherwise.
  ClSetData* GetSetObject(long kind, int flag);
};

// Link manager (QuillCmn).
class ClLinkMgr {
 public:
  static ClLinkMgr* Inst();
  ClOptLink* GetOptLink();
};

class ClRuleBase {
 public:
  virtual ~ClRuleBase() = default;
  long SetCurDataID(const char* dataId);
  long AttachOptLink(ClOptLink* link);

 protected:
  char dataId_[kHostTextSize] = {};
  ClOptLink* optLink_ = nullptr;
};

// The depreciation rule object: walks the ledger and lists the asset kinds
// (QuillBCore). Every operation returns non-zero when the host fails.
class ClRuleGenkashokyaku : public ClRuleBase {
 public:
  ClRuleGenkashokyaku();
  ~ClRuleGenkashokyaku() override;
  virtual long AttachSetMgr(ClSetMgr* setMgr);

  long MoveReady(StFINDINFO* find, long sortType, long sumType);
  long GetCount(long* count);
  // Fills the three records of asset `index` (0-based, ledger order).
  long Move(long index, StKOTEISHISANINFO* asset, StKOTEINENINFO* year,
            StKOTEITSUKIINFO* months);
  long MoveFinish();

  long MoveReadyIkkatsu(unsigned char* assetKey);  // 16 bytes
  long GetIkkatsuCount(long* count);
  long MoveIkkatsu(long index, StIKKATSUINFO* item);
  long MoveFinishIkkatsu();

  // The asset kinds in the host's order, as task memory that the caller frees
  // with CoTaskMemFree.
  long LoadShisanKubunInfo(StSHISANKUBUNINFO** list, long* count);

 private:
  struct Impl;
  Impl* impl_;
};

// Host folders (QuillFileMgr).
class ClFileMgr {
 public:
  static ClFileMgr* Inst();
  // The folder text of the type ("C:\Quill\Data\"); empty when unknown.
  const char* GetAppFolderPath(_FolderType type);
  long Release();
};

// Error recording (QuillMsgMgr).
class ClMsgMgr {
 public:
  static ClMsgMgr* Inst();
  // Records code, source file and line; returns code. (0, null, 0) records
  // success.
  long SetLastError(long code, const char* sourceFile, unsigned long line);

  long lastCode() const { return code_; }
  const char* lastSource() const { return source_ ? source_ : ""; }
  unsigned long lastLine() const { return line_; }

 private:
  long code_ = 0;
  const char* source_ = nullptr;
  unsigned long line_ = 0;
};

// The host's text-IO settings store (QuillBCore): column orders by table name
// and data set.
class ClSaveTextIO {
 public:
  ClSaveTextIO();
  ~ClSaveTextIO();
  long AttachSetMgr(ClSetMgr* setMgr);
  long SetCurDataID(const char* dataId);
  long GetData(StTEXTIOSAVEINFO* info);  // key: info->formatName
  long SetData(const StTEXTIOSAVEINFO* info);

 private:
  char dataId_[kHostTextSize] = {};
};

#endif  // QUILL_HOST_HOSTAPI_H_
