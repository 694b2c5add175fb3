#pragma once
// Line-oriented text files in the runtime's style: AssignFile, Reset/Rewrite/Append,
// Readln/Writeln, Eof, CloseFile.

#include <memory>

#include "platform/core/sysutils.h"

// Writeln ends lines with CR LF; Readln takes CR LF, LF or a lone CR as a line's end, and reads
// an empty line once at the end of the file. A Ctrl-Z ends the text, a leading UTF-8 byte-order mark is
// skipped. Misuse and I/O failures raise EInOutError.
class TTextFile {
public:
  TTextFile();
  ~TTextFile();  // closes the file
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  void Assign(std::string_view fileName);
  const String& FileName() const { return fileName_; }
  void Reset();    // open for reading; "File not found" when absent
  void Rewrite();  // create or truncate for writing
  void Append();   // open for writing at the end, creating the file when absent
  void Close();    // reports a failed final write
  bool IsOpen() const;

  bool Eof();
  String Readln();
  void Write(std::string_view s);
  void Writeln(std::string_view s = {});
  // The file's size in 128-byte records, as the runtime counts a text file: under 128 bytes is 0.
  int64_t FileSize() const;

private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  String fileName_;
};

void AssignFile(TTextFile& f, std::string_view fileName);
void Reset(TTextFile& f);
void Rewrite(TTextFile& f);
void Append(TTextFile& f);
void CloseFile(TTextFile& f);
bool Eof(TTextFile& f);
void Readln(TTextFile& f, String& s);
void Readln(TTextFile& f);  // skips a line
void Write(TTextFile& f, std::string_view s);
void Writeln(TTextFile& f, std::string_view s = {});
int64_t FileSize(const TTextFile& f);
