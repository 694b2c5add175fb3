#pragma once
// Pages drawn straight with the toolkit's painter onto its PDF writer, for benchmarks that
// compare the report engine with the stack's own limit. Built into benchmarks only.
#include <memory>
#include <string>

class TDirectPdf {
public:
  // Lengths in tenths of a millimetre on A4 portrait at the file printer's 1,200 dpi; the
  // allocator is set as the file printer sets it for a job, and reset when this goes.
  explicit TDirectPdf(const std::string& file);
  ~TDirectPdf();
  void Text(double x, double y, int points, bool right, const std::string& s);
  void NewPage();
  void End();

private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};
