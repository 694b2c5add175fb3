// Colour reduction of true-colour pictures to an indexed palette of at most 256 colours.
#pragma once

#include <cstdint>

#include "controls/gifcodec.h"

enum TColorReduction : uint8_t {
  crHistogram,
  crMedianCut,
  crTrunc784,
  crTrunc666,
  crTriple,
  crGrayscale,
};

// The method used when none is asked for.
extern TColorReduction DefaultColorReduction;

// Reduces a 24-bit picture (rows bottom-up, blue, green, red) to 8 bits per pixel with a
// 256-entry palette. colorLimit bounds the colours the histogram method chooses (1..256).
TDIBImage ReduceColors(const TDIBImage& src, TColorReduction method, int colorLimit = 256);

// Index of the nearest of the level tables' levels to a channel value (ties take the lower).
int NearestLevel4(uint8_t v);
int NearestLevel6(uint8_t v);
int NearestLevel7(uint8_t v);
int NearestLevel8(uint8_t v);

// What the histogram method settled on, for checking its choices.
struct THistogramInfo {
  uint8_t RedMask = 0xFF, GreenMask = 0xFF, BlueMask = 0xFF;
  int Colors = 0;  // distinct colours under those masks
};
TDIBImage ReduceByHistogram(const TDIBImage& src, int colorLimit, THistogramInfo* info = nullptr);
