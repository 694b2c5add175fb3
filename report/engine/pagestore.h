#pragma once
// The store of a report run's pages and the saved-report file (".QRP").
//
// Every page is an enhanced metafile kept as bytes in one growing stream: a 128-byte file
// header, then one linked record per page (page number, position of the next record, body,
// position of the record itself). The same stream, copied byte for byte, is the ".QRP" file.
// All integers are little-endian; positions are 32-bit absolute offsets.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/classes.h"
#include "platform/core/threads.h"

class TMetafile;

// A saved-report file that is damaged or is not a saved-report file at all.
QM_EXCEPTION(EQRPFileError, EReadError)

constexpr int64_t QRPageStreamMemoryLimit = 100000;  // what a run keeps in memory
constexpr int QRPCopyBlockSize = 10240;
constexpr int QRPHeaderSize = 128;
constexpr int QRPOldHeaderSize = 124;
constexpr uint16_t QRPVersionWord = 3;
constexpr uint16_t QRPVersionMinor = 309;

// A byte stream held in memory until it grows past its limit, then moved into a temporary
// file (prefix "QRP") that is unlinked as soon as it is open, so it goes with the stream or
// with the process, however that ends. Every operation holds the stream's lock.
class TQRStream : public TStream {
public:
  explicit TQRStream(int64_t memoryLimit);
  // Over an existing file, opened read-only and shared with everybody.
  static std::unique_ptr<TQRStream> CreateFromFile(std::string_view fileName);
  ~TQRStream() override;
  TQRStream(const TQRStream&) = delete;
  TQRStream& operator=(const TQRStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;

  // Copies the whole stream from its start into target in blocks; leaves this stream at its end.
  void SaveToStream(TStream& target);
  void LockStream() { lock_.Enter(); }
  void UnlockStream() { lock_.Leave(); }

  bool InMemory() const { return inMemory_; }
  // The name the temporary file had (for messages; it is unlinked at once), else "".
  const String& TempFileName() const { return tempName_; }
  int64_t MemoryLimit() const { return limit_; }

private:
  TQRStream() = default;
  void moveToFile();

  TCriticalSection lock_;
  std::unique_ptr<TMemoryStream> memory_;
  std::unique_ptr<TStream> file_;
  String tempName_;
  bool inMemory_ = true;
  int64_t limit_ = 0;
};

// Opens the temporary file a page store moves to (a new file of that name); tests install one
// whose writes fail, as on a full disk. nullptr restores the plain file stream.
using TQRPageFileFactory = std::function<std::unique_ptr<TStream>(const String& name)>;
void SetQRPageFileFactory(TQRPageFileFactory factory);

// The adaptive splay-tree prefix coder of page bodies. Bits fill each output byte from its
// least significant bit up. Encoder and decoder stay in step only when both start fresh, so
// every page body gets a new coder.
class TQRCompress {
public:
  // compress: encode onto an output stream; otherwise decode from an input stream.
  TQRCompress(TStream* stream, bool compress);
  // A decoder over coded bytes in memory (which must outlive it).
  explicit TQRCompress(std::string_view coded);
  // An encoder writes its last, partly filled byte (call Finish to see write errors).
  ~TQRCompress();
  TQRCompress(const TQRCompress&) = delete;
  TQRCompress& operator=(const TQRCompress&) = delete;

  void CompressByte(uint8_t b);
  // Raises EQRPFileError when the coded bytes end before the byte does.
  uint8_t DecompressByte();
  // Writes what the encoder still holds; later calls do nothing.
  void Finish();
  // Coded bytes a memory decoder has used so far.
  size_t CodedBytesRead() const { return inputPos_; }

private:
  void initTree();
  void splay(int b);
  void emitBit(bool bit);
  void readCodeByte();
  void flushOutput();

  uint8_t bitPosition_ = 0;
  bool compressing_ = false;
  bool finished_ = false;
  uint16_t inputByte_ = 0;
  uint16_t left_[256];
  uint16_t right_[256];
  uint16_t outputByte_ = 0;
  TStream* stream_ = nullptr;
  uint8_t parent_[513];
  String pending_;  // coded bytes not yet handed to the stream
  std::string_view input_;  // the coded bytes of a memory decoder
  size_t inputPos_ = 0;
};

// Codes or decodes a whole buffer with a fresh coder (the body of one page).
String QRCompressBytes(std::string_view plain);
String QRDecompressBytes(std::string_view coded, int64_t plainLength);

// The header size of the saved-report stream: 124 when an uncompressed first page's metafile
// signature sits where the older header puts it, else 128. Keeps the stream's position.
int QRPFileHeaderSize(TStream& stream);

// The list of a run's pages, or of a loaded ".QRP" file.
class TQRPageList {
public:
  TQRPageList();
  ~TQRPageList();
  TQRPageList(const TQRPageList&) = delete;
  TQRPageList& operator=(const TQRPageList&) = delete;

  // Whether page bodies are coded; the printer sets it before a run, loading takes the file's.
  bool Compression = false;

  int PageCount() const { return pageCount_; }
  TQRStream* Stream() const { return stream_; }
  // The stream of a new run (empty); owned by the caller unless ownStream is set.
  void SetStream(TQRStream* stream, bool ownStream = false);

  // Appends a page given as the metafile's bytes.
  void AddPageBytes(std::string_view metafile);
  // Page n (from 1) as the metafile's bytes; false when n is not a stored page.
  bool GetPageBytes(int n, String& metafile);

  // Appends a page; the caller keeps the metafile.
  void AddPage(TMetafile* metafile);
  // A new metafile holding page n, owned by the caller; nullptr when n is not a stored page.
  TMetafile* GetPage(int n);

  // Rewrites the file header with the final page count; the end of a run that stores pages.
  void Finish();
  // Forgets the pages; the next page starts the stream afresh.
  void Clear();

  // Writes the stream into fileName through a temporary file beside it, so that saving over
  // the loaded file or a failed save never destroys what was there.
  void SaveToFile(std::string_view fileName);
  // Makes the file the list's stream. A damaged or foreign file raises EQRPFileError and leaves
  // the list as it was.
  void LoadFromFile(std::string_view fileName);
  // The same for a stream already holding a saved report (taken over when it is valid).
  void LoadFromStream(std::unique_ptr<TQRStream> stream, std::string_view displayName = {});

  void LockList() { lock_.Enter(); }
  void UnlockList() { lock_.Leave(); }

private:
  void writeFileHeader(int count);
  void releaseStream();

  TCriticalSection lock_;
  std::atomic<int> pageCount_{0};  // read without the lock by the preview
  bool bodiesCoded_ = false;  // how the stored bodies were written
  TQRStream* stream_ = nullptr;
  bool ownsStream_ = false;
  std::vector<int32_t> positions_;  // record start of every page
  String recordBuffer_;             // the page record being written (see AddPageBytes)
};
