#include "report/engine/pagestore.h"

#include <climits>
#include <cerrno>
#include <cstring>
#include <random>

namespace {

struct TQRLock {
  explicit TQRLock(TCriticalSection& cs) : cs_(cs) { cs_.Enter(); }
  ~TQRLock() { cs_.Leave(); }
  TQRLock(const TQRLock&) = delete;
  TQRLock& operator=(const TQRLock&) = delete;
  TCriticalSection& cs_;
};

void putInt32(char* p, int32_t v) {
  uint32_t u = uint32_t(v);
  for (int i = 0; i < 4; ++i) p[i] = char((u >> (8 * i)) & 0xFF);
}
void putUInt16(char* p, uint16_t v) {
  p[0] = char(v & 0xFF);
  p[1] = char(v >> 8);
}
int32_t getInt32(const char* p) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= uint32_t(uint8_t(p[i])) << (8 * i);
  return int32_t(u);
}
uint16_t getUInt16(const char* p) { return uint16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8)); }

void appendInt32(String& s, int32_t v) {
  char b[4];
  putInt32(b, v);
  s.append(b, 4);
}

int32_t readInt32(TStream& s) {
  char b[4];
  s.ReadBuffer(b, 4);
  return getInt32(b);
}

// The current 128-byte header; reserved bytes and gaps are zero.
String fileHeader(int count, bool coded) {
  String h(QRPHeaderSize, '\0');
  putUInt16(h.data() + 0, QRPVersionWord);
  putUInt16(h.data() + 2, QRPVersionMinor);
  putInt32(h.data() + 8, count);
  double now = Now();
  std::memcpy(h.data() + 16, &now, 8);  // IEEE double, little-endian like every supported target
  h[25] = coded ? 1 : 0;
  return h;
}

String damaged(std::string_view name, const String& what) {
  if (name.empty()) return "The saved report is damaged: " + what;
  return Format("The saved report %s is damaged: %s", {String(name), what});
}

}  // namespace

// ---------------------------------------------------------------- TQRStream

TQRStream::TQRStream(int64_t memoryLimit) : memory_(std::make_unique<TMemoryStream>()), limit_(memoryLimit) {}

std::unique_ptr<TQRStream> TQRStream::CreateFromFile(std::string_view fileName) {
  std::unique_ptr<TQRStream> s(new TQRStream());
  s->file_ = std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyNone);
  s->inMemory_ = false;
  s->limit_ = 0;
  return s;
}

TQRStream::~TQRStream() {
  TQRLock g(lock_);
  memory_.reset();
  file_.reset();
}

int64_t TQRStream::Read(void* buffer, int64_t count) {
  TQRLock g(lock_);
  return inMemory_ ? memory_->Read(buffer, count) : file_->Read(buffer, count);
}

namespace {
TQRPageFileFactory& pageFileFactory() {
  static TQRPageFileFactory f;
  return f;
}
}  // namespace

void SetQRPageFileFactory(TQRPageFileFactory factory) { pageFileFactory() = std::move(factory); }

int64_t TQRStream::Write(const void* buffer, int64_t count) {
  TQRLock g(lock_);
  if (!inMemory_) {
    errno = 0;
    int64_t written = file_->Write(buffer, count);
    // Say what failed and why (a full disk, mostly), not just that a write fell short.
    if (written != count)
      throw EWriteError(Format("The temporary page file %s could not be written: %s",
                               {tempName_, String(errno ? std::strerror(errno) : "the disk may be full")}));
    return written;
  }
  int64_t written = memory_->Write(buffer, count);
  if (memory_->Bytes().size() > uint64_t(limit_)) moveToFile();
  return written;
}

void TQRStream::moveToFile() {
  String name = CreateTempFile("QRP");
  try {
    errno = 0;
    std::unique_ptr<TStream> file;
    if (pageFileFactory()) file = pageFileFactory()(name);
    else file = std::make_unique<TFileStream>(name, fmCreate);
    // Nameless from here on: the pages live while the stream holds the file open, and a
    // process killed half way leaves nothing behind in the temporary folder.
    DeleteFile(name);
    file->WriteBuffer(memory_->Memory(), int64_t(memory_->Bytes().size()));
    // Normally the crossing write ended at the end; keep the caller's position regardless.
    file->Seek(memory_->Position(), soBeginning);
    file_ = std::move(file);
  } catch (const EWriteError& e) {
    int err = errno;
    DeleteFile(name);
    throw EWriteError(Format("The temporary page file %s could not be written: %s",
                             {name, err ? String(std::strerror(err)) : e.Message()}));
  } catch (...) {
    DeleteFile(name);
    throw;
  }
  tempName_ = name;
  memory_.reset();
  inMemory_ = false;
}

int64_t TQRStream::Seek(int64_t offset, TSeekOrigin origin) {
  TQRLock g(lock_);
  return inMemory_ ? memory_->Seek(offset, origin) : file_->Seek(offset, origin);
}

void TQRStream::SetSize(int64_t size) {
  TQRLock g(lock_);
  if (inMemory_) memory_->SetSize(size);
  else file_->SetSize(size);
}

void TQRStream::SaveToStream(TStream& target) {
  TQRLock g(lock_);
  Seek(0, soBeginning);
  std::vector<char> buffer(QRPCopyBlockSize);
  for (;;) {
    int64_t n = Read(buffer.data(), QRPCopyBlockSize);
    if (n <= 0) break;
    target.WriteBuffer(buffer.data(), n);
  }
}

// ---------------------------------------------------------------- TQRCompress

TQRCompress::TQRCompress(TStream* stream, bool compress) : compressing_(compress), stream_(stream) {
  initTree();
  bitPosition_ = compress ? 0 : 7;
}

TQRCompress::TQRCompress(std::string_view coded) : compressing_(false), input_(coded) {
  initTree();
  bitPosition_ = 7;
}

TQRCompress::~TQRCompress() {
  try {
    Finish();
  } catch (...) {
    // A destructor must not throw; callers that care call Finish themselves.
  }
}

void TQRCompress::initTree() {
  for (int i = 1; i <= 512; ++i) parent_[i] = uint8_t((i - 1) / 2);
  parent_[0] = 0;
  for (int j = 0; j < 256; ++j) {
    left_[j] = uint16_t(2 * j + 1);
    right_[j] = uint16_t(2 * j + 2);
  }
}

void TQRCompress::splay(int b) {
  int a = b + 256;
  do {
    int c = parent_[a];
    if (c == 0) break;
    int d = parent_[c];
    int x = left_[d];
    if (x == c) {
      x = right_[d];
      right_[d] = uint16_t(a);
    } else {
      left_[d] = uint16_t(a);
    }
    if (left_[c] == a) left_[c] = uint16_t(x);
    else right_[c] = uint16_t(x);
    parent_[a] = uint8_t(d);
    parent_[x] = uint8_t(c);
    a = d;
  } while (a != 0);
}

void TQRCompress::emitBit(bool bit) {
  if (bit) outputByte_ |= uint16_t(1u << bitPosition_);
  if (bitPosition_ == 7) {
    pending_.push_back(char(outputByte_ & 0xFF));
    if (pending_.size() >= 4096) flushOutput();
    bitPosition_ = 0;
    outputByte_ = 0;
  } else {
    ++bitPosition_;
  }
}

void TQRCompress::flushOutput() {
  if (pending_.empty()) return;
  String out;
  out.swap(pending_);
  stream_->WriteBuffer(out.data(), int64_t(out.size()));
}

void TQRCompress::CompressByte(uint8_t b) {
  // The path is found leaf first and sent root first: at most one bit per tree level.
  bool bits[256];
  int n = 0;
  int a = b + 256;
  do {
    int p = parent_[a];
    bits[n++] = right_[p] == a;
    a = p;
  } while (a != 0);
  while (n > 0) emitBit(bits[--n]);
  splay(b);
}

void TQRCompress::readCodeByte() {
  if (!stream_) {
    if (inputPos_ >= input_.size()) throw EQRPFileError("The coded page data ends early");
    inputByte_ = uint8_t(input_[inputPos_++]);
    return;
  }
  uint8_t b;
  if (stream_->Read(&b, 1) != 1) throw EQRPFileError("The coded page data ends early");
  inputByte_ = b;
}

uint8_t TQRCompress::DecompressByte() {
  int a = 0;
  while (a < 256) {
    if (bitPosition_ == 7) {
      readCodeByte();
      bitPosition_ = 0;
    } else {
      ++bitPosition_;
    }
    a = (inputByte_ & (1u << bitPosition_)) ? right_[a] : left_[a];
  }
  int b = a - 256;
  splay(b);
  return uint8_t(b);
}

void TQRCompress::Finish() {
  if (finished_ || !compressing_) {
    finished_ = true;
    return;
  }
  finished_ = true;
  if (bitPosition_ != 0) pending_.push_back(char(outputByte_ & 0xFF));
  flushOutput();
}

String QRCompressBytes(std::string_view plain) {
  TMemoryStream out;
  TQRCompress coder(&out, true);
  for (char c : plain) coder.CompressByte(uint8_t(c));
  coder.Finish();
  return out.Bytes();
}

String QRDecompressBytes(std::string_view coded, int64_t plainLength) {
  // Every byte costs at least one bit, which bounds what a damaged length may ask for.
  if (plainLength < 0 || plainLength > int64_t(coded.size()) * 8)
    throw EQRPFileError("The coded page length does not fit its data");
  TQRCompress coder(coded);
  String plain;
  plain.resize(size_t(plainLength));
  for (int64_t i = 0; i < plainLength; ++i) plain[size_t(i)] = char(coder.DecompressByte());
  if (coder.CodedBytesRead() != coded.size()) throw EQRPFileError("The coded page has data beyond its end");
  return plain;
}

// ---------------------------------------------------------------- header

int QRPFileHeaderSize(TStream& stream) {
  int64_t pos = stream.Position();
  char sig[5] = {0, 0, 0, 0, 0};
  int64_t size = stream.Size();
  int result = QRPHeaderSize;
  if (size > 173) {
    stream.Seek(173, soBeginning);
    stream.Read(sig, 4);
    if (std::strcmp(sig, "EMF") == 0) result = QRPOldHeaderSize;
  }
  stream.Seek(pos, soBeginning);
  return result;
}

// ---------------------------------------------------------------- TQRPageList

TQRPageList::TQRPageList() = default;

TQRPageList::~TQRPageList() { releaseStream(); }

void TQRPageList::releaseStream() {
  if (ownsStream_) delete stream_;
  stream_ = nullptr;
  ownsStream_ = false;
}

void TQRPageList::SetStream(TQRStream* stream, bool ownStream) {
  TQRLock g(lock_);
  if (stream != stream_) releaseStream();
  stream_ = stream;
  ownsStream_ = ownStream;
  pageCount_ = 0;
  positions_.clear();
}

void TQRPageList::Clear() {
  TQRLock g(lock_);
  pageCount_ = 0;
  positions_.clear();
}

void TQRPageList::writeFileHeader(int count) {
  String h = fileHeader(count, bodiesCoded_);
  stream_->Seek(0, soBeginning);
  stream_->WriteBuffer(h.data(), QRPHeaderSize);
}

void TQRPageList::AddPageBytes(std::string_view metafile) {
  TQRLock g(lock_);
  if (!stream_) throw EInvalidOperation("The page list has no stream");
  if (pageCount_ == 0) {
    // A new run: its pages start right after a fresh header.
    bodiesCoded_ = Compression;
    stream_->SetSize(0);
    positions_.clear();
    writeFileHeader(1);
  }

  // The record is put together in a buffer kept from page to page: pages of a run are alike in
  // size, and a buffer of a page's size made and dropped for every page would have the allocator
  // give memory back to the system and take it again page after page.
  String coded;
  if (bodiesCoded_) coded = QRCompressBytes(metafile);
  const size_t bodySize = bodiesCoded_ ? 4 + coded.size() : metafile.size();
  int64_t p = stream_->Seek(0, soEnd);
  int64_t e = p + 8 + int64_t(bodySize) + 4;
  if (e > INT32_MAX || metafile.size() > size_t(INT32_MAX))
    throw EWriteError("The report is too large to store: a saved report holds at most 2 GB");

  String& record = recordBuffer_;
  record.clear();
  record.reserve(bodySize + 12);
  appendInt32(record, pageCount_ + 1);
  appendInt32(record, int32_t(e));
  if (bodiesCoded_) {
    appendInt32(record, int32_t(metafile.size()));
    record += coded;
  } else {
    record += metafile;
  }
  appendInt32(record, int32_t(p));
  try {
    stream_->WriteBuffer(record.data(), int64_t(record.size()));
  } catch (...) {
    // Drop the partial record so the stored pages stay linked.
    try {
      stream_->SetSize(p);
      stream_->Seek(p, soBeginning);
    } catch (...) {
    }
    throw;
  }
  positions_.push_back(int32_t(p));
  ++pageCount_;
  // A page of megabytes (a long memo) is not held on to.
  if (record.capacity() > (4u << 20)) String().swap(record);
}

bool TQRPageList::GetPageBytes(int n, String& metafile) {
  if (n < 1 || n > pageCount_) return false;
  TQRLock g(lock_);
  if (!stream_ || n > pageCount_ || size_t(n) > positions_.size()) return false;
  int64_t p = positions_[size_t(n - 1)];
  int64_t size = stream_->Size();
  stream_->Seek(p, soBeginning);
  int32_t number = readInt32(*stream_);
  int64_t e = readInt32(*stream_);
  int64_t minBody = bodiesCoded_ ? 4 : 0;
  if (number != n || e < p + 12 + minBody || e > size)
    throw EQRPFileError(damaged({}, Format("page %d is not where it should be", {n})));
  if (bodiesCoded_) {
    int64_t length = readInt32(*stream_);
    String coded;
    coded.resize(size_t(e - 4 - (p + 12)));
    stream_->ReadBuffer(coded.data(), int64_t(coded.size()));
    try {
      metafile = QRDecompressBytes(coded, length);
    } catch (const EQRPFileError& ex) {
      throw EQRPFileError(damaged({}, Format("page %d: %s", {n, ex.Message()})));
    }
  } else {
    metafile.resize(size_t(e - 4 - (p + 8)));
    stream_->ReadBuffer(metafile.data(), int64_t(metafile.size()));
  }
  readInt32(*stream_);  // the back position: the stream then stands at the next record
  return true;
}

void TQRPageList::Finish() {
  TQRLock g(lock_);
  if (!stream_ || pageCount_ == 0) return;
  writeFileHeader(pageCount_);
  stream_->Seek(0, soEnd);
}

void TQRPageList::SaveToFile(std::string_view fileName) {
  TQRLock g(lock_);
  String target = SaveTargetPath(fileName);
  // Saves killed half way left their temporary files; this save clears them from the folder.
  RemoveDeadSaveLeftovers(ExtractFileDir(target));
  String temp = SaveTempName(target);
  if (stream_ && pageCount_ > 0) {
    // A run saved before it finished (or after it was aborted) still says one page in its
    // header; bring the count up to date so the file reads back whole.
    char count[4];
    stream_->Seek(8, soBeginning);
    stream_->ReadBuffer(count, 4);
    if (getInt32(count) != pageCount_) writeFileHeader(pageCount_);
    stream_->Seek(0, soEnd);
  }
  std::unique_ptr<TFileStream> out;
  try {
    out = std::make_unique<TFileStream>(temp, fmCreate);
  } catch (const EFCreateError&) {
    throw EFCreateError(Format("Cannot create file %s", {String(fileName)}));
  }
  try {
    if (stream_ && pageCount_ > 0) {
      stream_->SaveToStream(*out);
    } else {
      // No pages: a bare header, so the file still loads as an empty report.
      out->WriteString(fileHeader(0, false));
    }
    out.reset();  // closes the file before it takes the target's place
    KeepFileMode(target, temp);
    if (!RenameFile(temp, target)) throw EWriteError(Format("Cannot write file %s", {String(fileName)}));
  } catch (...) {
    out.reset();
    DeleteFile(temp);
    throw;
  }
}

void TQRPageList::LoadFromFile(std::string_view fileName) {
  LoadFromStream(TQRStream::CreateFromFile(fileName), fileName);
}

void TQRPageList::LoadFromStream(std::unique_ptr<TQRStream> stream, std::string_view displayName) {
  if (!stream) throw EInvalidOperation("No stream to load");
  TQRStream& s = *stream;
  int64_t size = s.Size();
  if (size < QRPOldHeaderSize) {
    if (displayName.empty()) throw EQRPFileError("The data is not a saved report");
    throw EQRPFileError(Format("The file %s is not a saved report", {String(displayName)}));
  }
  if (size > INT32_MAX) throw EQRPFileError(damaged(displayName, "it is larger than a saved report can be"));

  int headerSize = QRPFileHeaderSize(s);
  char h[QRPHeaderSize];
  std::memset(h, 0, sizeof h);
  s.Seek(0, soBeginning);
  s.ReadBuffer(h, headerSize);
  if (headerSize == QRPOldHeaderSize) {
    // The older layout lacks the gap before the creation time.
    std::memmove(h + 26, h + 22, 101);
    h[25] = h[21];
    h[24] = h[20];
    std::memmove(h + 16, h + 12, 8);
  } else if (getUInt16(h) != QRPVersionWord || getUInt16(h + 2) != QRPVersionMinor) {
    if (displayName.empty()) throw EQRPFileError("The data is not a saved report");
    throw EQRPFileError(Format("The file %s is not a saved report", {String(displayName)}));
  }
  int32_t count = getInt32(h + 8);
  bool coded = h[25] != 0;
  if (count < 0) throw EQRPFileError(damaged(displayName, "its page count is negative"));

  // Walk every record once: each must lie inside the data, carry the next page number and
  // point back at itself, and the last must end the data. Positions only grow, so the walk ends.
  std::vector<int32_t> positions;
  positions.reserve(size_t(std::min<int64_t>(count, size / 12)));
  int64_t p = headerSize;
  int64_t minRecord = coded ? 16 : 12;
  for (int32_t k = 1; k <= count; ++k) {
    if (p + minRecord > size) throw EQRPFileError(damaged(displayName, Format("page %d is missing", {k})));
    s.Seek(p, soBeginning);
    int32_t number = readInt32(s);
    int64_t e = readInt32(s);
    if (number != k) throw EQRPFileError(damaged(displayName, Format("page %d has the number %d", {k, number})));
    if (e < p + minRecord || e > size)
      throw EQRPFileError(damaged(displayName, Format("the link of page %d points outside the file", {k})));
    if (coded) {
      int64_t length = readInt32(s);
      if (length < 0 || length > (e - 4 - (p + 12)) * 8)
        throw EQRPFileError(damaged(displayName, Format("the length of page %d does not fit", {k})));
    }
    s.Seek(e - 4, soBeginning);
    if (readInt32(s) != p)
      throw EQRPFileError(damaged(displayName, Format("the back link of page %d is wrong", {k})));
    positions.push_back(int32_t(p));
    p = e;
  }
  if (p != size) throw EQRPFileError(damaged(displayName, "its page count does not match its pages"));
  s.Seek(0, soEnd);

  TQRLock g(lock_);
  releaseStream();
  stream_ = stream.release();
  ownsStream_ = true;
  pageCount_ = count;
  bodiesCoded_ = coded;
  Compression = coded;
  positions_ = std::move(positions);
}
