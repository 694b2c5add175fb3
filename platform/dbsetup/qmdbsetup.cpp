// Creates the program's database when it does not exist and adds what a newer schema has.
// Usage: qmdbsetup [alias | folder | file.sqlite]   (default: the alias "Quillmere")
#include <cstdio>

#include "platform/data/dbsetup.h"
#include "platform/data/session.h"

int main(int argc, char** argv) {
  String name = argc > 1 ? argv[1] : "Quillmere";
  try {
    String file = EndsText(".sqlite", name) ? NativePath(name) : Session()->ResolveDatabaseFile(name);
    TDatabaseSetupResult r = SetupQuillmereDatabase(file);
    if (r.Created) std::printf("Created the database %s\n", file.c_str());
    else if (!r.Added.empty()) std::printf("Updated the database %s\n", file.c_str());
    if (!r.Created)
      for (auto& a : r.Added) std::printf("  added %s\n", a.c_str());
    for (auto& w : r.Warnings) std::fprintf(stderr, "Warning: %s\n", w.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qmdbsetup: %s\n", e.what());
    return 1;
  }
}
