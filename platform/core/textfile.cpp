#include "platform/core/textfile.h"

#include <cstdio>

namespace {
constexpr int kCtrlZ = 26;
enum TMode { fmClosed, fmInput, fmOutput };
}  // namespace

struct TTextFile::Impl {
  std::FILE* file = nullptr;
  TMode mode = fmClosed;
  bool writeFailed = false;
};

TTextFile::TTextFile() : d_(new Impl) {}

TTextFile::~TTextFile() {
  if (d_->file) std::fclose(d_->file);
}

void TTextFile::Assign(std::string_view fileName) {
  if (IsOpen()) throw EInOutError("File already open");
  fileName_ = String(fileName);
}

bool TTextFile::IsOpen() const { return d_->mode != fmClosed; }

void TTextFile::Reset() {
  if (IsOpen()) Close();
  String path = NativePath(fileName_);
  if (fileName_.empty() || DirectoryExists(path)) throw EInOutError("File access denied");
  d_->file = std::fopen(path.c_str(), "rb");
  if (!d_->file) throw EInOutError(FileExists(path) ? "File access denied" : "File not found");
  d_->mode = fmInput;
  // Skip a UTF-8 byte-order mark.
  int a = std::fgetc(d_->file), b = a == 0xEF ? std::fgetc(d_->file) : EOF, c = b == 0xBB ? std::fgetc(d_->file) : EOF;
  if (!(a == 0xEF && b == 0xBB && c == 0xBF)) std::rewind(d_->file);
}

void TTextFile::Rewrite() {
  if (IsOpen()) Close();
  String path = NativePath(fileName_);
  d_->file = fileName_.empty() ? nullptr : std::fopen(path.c_str(), "wb");
  if (!d_->file) throw EInOutError(DirectoryExists(ExtractFileDir(path)) || ExtractFileDir(path).empty() ? "File access denied" : "Path not found");
  d_->mode = fmOutput;
  d_->writeFailed = false;
}

void TTextFile::Append() {
  if (IsOpen()) Close();
  String path = NativePath(fileName_);
  d_->file = fileName_.empty() ? nullptr : std::fopen(path.c_str(), "ab");
  if (!d_->file) throw EInOutError("File access denied");
  d_->mode = fmOutput;
  d_->writeFailed = false;
}

void TTextFile::Close() {
  if (!IsOpen()) throw EInOutError("File not open");
  bool failed = d_->writeFailed;
  if (std::fclose(d_->file) != 0 && d_->mode == fmOutput) failed = true;
  d_->file = nullptr;
  d_->mode = fmClosed;
  if (failed) throw EInOutError("Disk full");
}

bool TTextFile::Eof() {
  if (d_->mode != fmInput) throw EInOutError(IsOpen() ? "File not open for input" : "File not open");
  int c = std::fgetc(d_->file);
  if (c == EOF || c == kCtrlZ) return true;
  std::ungetc(c, d_->file);
  return false;
}

String TTextFile::Readln() {
  if (d_->mode != fmInput) throw EInOutError(IsOpen() ? "File not open for input" : "File not open");
  String line;
  for (;;) {
    int c = std::fgetc(d_->file);
    if (c == EOF) break;
    if (c == kCtrlZ) {
      std::ungetc(c, d_->file);
      break;
    }
    if (c == '\n') break;
    if (c == '\r') {
      int n = std::fgetc(d_->file);
      if (n != '\n' && n != EOF) std::ungetc(n, d_->file);
      break;
    }
    line += char(c);
  }
  if (std::ferror(d_->file)) throw EInOutError("Read error");
  return line;
}

void TTextFile::Write(std::string_view s) {
  if (d_->mode != fmOutput) throw EInOutError(IsOpen() ? "File not open for output" : "File not open");
  if (!s.empty() && std::fwrite(s.data(), 1, s.size(), d_->file) != s.size()) {
    d_->writeFailed = true;
    throw EInOutError("Disk full");
  }
}

void TTextFile::Writeln(std::string_view s) {
  Write(s);
  Write("\r\n");
}

int64_t TTextFile::FileSize() const {
  if (!IsOpen()) throw EInOutError("File not open");
  if (d_->mode == fmOutput) std::fflush(d_->file);
  long here = std::ftell(d_->file);
  std::fseek(d_->file, 0, SEEK_END);
  long size = std::ftell(d_->file);
  std::fseek(d_->file, here, SEEK_SET);
  return size < 0 ? 0 : int64_t(size) / 128;
}

void AssignFile(TTextFile& f, std::string_view fileName) { f.Assign(fileName); }
void Reset(TTextFile& f) { f.Reset(); }
void Rewrite(TTextFile& f) { f.Rewrite(); }
void Append(TTextFile& f) { f.Append(); }
void CloseFile(TTextFile& f) { f.Close(); }
bool Eof(TTextFile& f) { return f.Eof(); }
void Readln(TTextFile& f, String& s) { s = f.Readln(); }
void Readln(TTextFile& f) { f.Readln(); }
void Write(TTextFile& f, std::string_view s) { f.Write(s); }
void Writeln(TTextFile& f, std::string_view s) { f.Writeln(s); }
int64_t FileSize(const TTextFile& f) { return f.FileSize(); }
