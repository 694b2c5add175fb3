#pragma once
// Creates the program's database, or brings an existing one up to the current schema.

#include <vector>

#include "platform/core/sysutils.h"

struct TDatabaseSetupResult {
  bool Created = false;           // the file did not exist before
  std::vector<String> Added;      // tables, columns, keys and indexes added
  std::vector<String> Warnings;   // keys that existing rows prevent
};

// Creates the eight tables with their keys and indexes, one company row (both counters at 1)
// and one VAT row (0). On an existing database it adds what is missing and never changes or
// deletes a row. The folder is created when absent. Raises EDatabaseError on failure.
TDatabaseSetupResult SetupQuillmereDatabase(const String& file);
