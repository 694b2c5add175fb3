#pragma once
// Deflate streams in the zlib format (what PDF's FlateDecode expects).

#include <memory>

#include "platform/core/classes.h"

class ECompressionError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
class EDecompressionError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

// Scoped: the colour constants clNone and clDefault share the names.
enum class TCompressionLevel { clNone, clFastest, clDefault, clMax };

// Write-only: everything written is deflated into the target stream, which must outlive this
// object. Finish (or the destructor) writes the rest; Position reports the bytes taken in.
class TCompressionStream : public TStream {
public:
  TCompressionStream(TCompressionLevel level, TStream& dest);
  explicit TCompressionStream(TStream& dest) : TCompressionStream(TCompressionLevel::clDefault, dest) {}
  ~TCompressionStream() override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  // Ends the compressed data; later writes raise ECompressionError. Reports write failures,
  // which the destructor can only swallow.
  void Finish();

private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// Read-only: inflates a zlib stream read from the source stream. Corrupt data raises
// EDecompressionError.
class TDecompressionStream : public TStream {
public:
  explicit TDecompressionStream(TStream& source);
  ~TDecompressionStream() override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;

private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};
