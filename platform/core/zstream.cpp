#include "platform/core/zstream.h"

#include <zlib.h>

#include <climits>

namespace {
constexpr size_t kBufferSize = 16384;

int zlibLevel(TCompressionLevel level) {
  switch (level) {
    case TCompressionLevel::clNone: return Z_NO_COMPRESSION;
    case TCompressionLevel::clFastest: return Z_BEST_SPEED;
    case TCompressionLevel::clMax: return Z_BEST_COMPRESSION;
    default: return Z_DEFAULT_COMPRESSION;
  }
}
}  // namespace

struct TCompressionStream::Impl {
  TStream* dest;
  z_stream z{};
  unsigned char out[kBufferSize];
  int64_t totalIn = 0;
  bool finished = false;

  // Runs deflate until the input is consumed (or, finishing, until the end is written).
  void pump(int flush) {
    for (;;) {
      z.next_out = out;
      z.avail_out = kBufferSize;
      int rc = deflate(&z, flush);
      if (rc == Z_STREAM_ERROR) throw ECompressionError("Compression error");
      size_t have = kBufferSize - z.avail_out;
      if (have) dest->WriteBuffer(out, int64_t(have));
      if (flush == Z_FINISH ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) return;
    }
  }
};

TCompressionStream::TCompressionStream(TCompressionLevel level, TStream& dest) : d_(new Impl) {
  d_->dest = &dest;
  if (deflateInit(&d_->z, zlibLevel(level)) != Z_OK) throw ECompressionError("Compression error");
}

TCompressionStream::~TCompressionStream() {
  try {
    Finish();
  } catch (...) {
    // A destructor cannot report; callers that care call Finish first.
  }
  deflateEnd(&d_->z);
}

void TCompressionStream::Finish() {
  if (d_->finished) return;
  d_->finished = true;
  d_->z.next_in = nullptr;
  d_->z.avail_in = 0;
  d_->pump(Z_FINISH);
}

int64_t TCompressionStream::Read(void*, int64_t) { throw ECompressionError("Invalid stream operation"); }

int64_t TCompressionStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  if (d_->finished) throw ECompressionError("Invalid stream operation");
  const unsigned char* p = static_cast<const unsigned char*>(buffer);
  int64_t left = count;
  while (left > 0) {
    uInt chunk = uInt(std::min<int64_t>(left, INT_MAX / 2));
    d_->z.next_in = const_cast<unsigned char*>(p);
    d_->z.avail_in = chunk;
    d_->pump(Z_NO_FLUSH);
    p += chunk;
    left -= chunk;
  }
  d_->totalIn += count;
  return count;
}

int64_t TCompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (offset == 0 && origin == soCurrent) return d_->totalIn;
  throw ECompressionError("Invalid stream operation");
}

struct TDecompressionStream::Impl {
  TStream* source;
  z_stream z{};
  unsigned char in[kBufferSize];
  int64_t totalOut = 0;
  bool ended = false;
};

TDecompressionStream::TDecompressionStream(TStream& source) : d_(new Impl) {
  d_->source = &source;
  if (inflateInit(&d_->z) != Z_OK) throw EDecompressionError("Decompression error");
}

TDecompressionStream::~TDecompressionStream() { inflateEnd(&d_->z); }

int64_t TDecompressionStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || d_->ended) return 0;
  z_stream& z = d_->z;
  z.next_out = static_cast<unsigned char*>(buffer);
  z.avail_out = uInt(std::min<int64_t>(count, INT_MAX / 2));
  uInt wanted = z.avail_out;
  while (z.avail_out > 0) {
    if (z.avail_in == 0) {
      int64_t n = d_->source->Read(d_->in, kBufferSize);
      if (n <= 0) throw EDecompressionError("Decompression error: the data ends too early");
      z.next_in = d_->in;
      z.avail_in = uInt(n);
    }
    int rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      d_->ended = true;
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) throw EDecompressionError("Decompression error: the data is corrupt");
  }
  int64_t got = int64_t(wanted - z.avail_out);
  d_->totalOut += got;
  return got;
}

int64_t TDecompressionStream::Write(const void*, int64_t) { throw EDecompressionError("Invalid stream operation"); }

int64_t TDecompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (offset == 0 && origin == soCurrent) return d_->totalOut;
  throw EDecompressionError("Invalid stream operation");
}
