// Every #include in the program's sources stays within its folder's allowed set, read from the
// layer table of docs/architecture.md, so the layering cannot drift as the code grows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = QM_SOURCE_DIR;

struct Layer {
  std::string folder;
  std::vector<std::string> folders;  // project folders it may include (a prefix covers sub-folders)
  std::set<std::string> libraries;   // outside libraries it may include
};

// Libraries outside the project, told by their headers. Anything else in angle brackets is the
// standard library or the operating system, which every folder may use.
std::string LibraryOf(const std::string& header) {
  static const std::regex qt(R"(^Q[A-Za-z0-9]+$|^Qt[A-Za-z]*/.*)");
  if (std::regex_match(header, qt)) return "Qt";
  if (header == "sqlite3.h") return "SQLite";
  if (header == "jpeglib.h" || header == "jerror.h" || header == "jconfig.h" || header == "jmorecfg.h")
    return "libjpeg";
  if (header == "zlib.h") return "zlib";
  if (header == "gif_lib.h") return "giflib";
  if (header.rfind("cups/", 0) == 0) return "CUPS";
  if (header.rfind("gtest/", 0) == 0 || header.rfind("gmock/", 0) == 0) return "GoogleTest";
  if (header.rfind("benchmark/", 0) == 0) return "Google Benchmark";
  return {};
}

const std::set<std::string> kLibraries = {"Qt", "SQLite", "libjpeg", "zlib", "giflib", "CUPS"};

std::string Trim(std::string s) {
  auto sp = [](unsigned char c) { return std::isspace(c); };
  s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), sp));
  s.erase(std::find_if_not(s.rbegin(), s.rend(), sp).base(), s.end());
  return s;
}

std::string Unquote(std::string s) {
  s = Trim(s);
  if (s.size() >= 2 && s.front() == '`' && s.back() == '`') return s.substr(1, s.size() - 2);
  return s;
}

// Rows of the table under "## Layers": | folder | library | includes | holds |.
std::vector<Layer> ReadLayerTable(std::vector<std::string>& problems) {
  std::ifstream in(kRoot / "docs/architecture.md");
  std::vector<Layer> layers;
  std::string line;
  bool inLayers = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inLayers = line == "## Layers";
    if (!inLayers || line.empty() || line[0] != '|' || line.rfind("|---", 0) == 0) continue;
    std::vector<std::string> cells;
    std::stringstream ss(line.substr(1));
    std::string cell;
    while (std::getline(ss, cell, '|')) cells.push_back(Trim(cell));
    if (cells.size() < 3 || cells[0] == "folder") continue;
    Layer l;
    l.folder = Unquote(cells[0]);
    while (!l.folder.empty() && l.folder.back() == '/') l.folder.pop_back();
    std::stringstream items(cells[2]);
    std::string item;
    while (std::getline(items, item, ',')) {
      item = Trim(item);
      if (item.empty() || item == "-") continue;
      if (item.front() == '`') {
        std::string f = Unquote(item);
        while (!f.empty() && f.back() == '/') f.pop_back();
        l.folders.push_back(f);
      } else if (kLibraries.count(item)) {
        l.libraries.insert(item);
      } else {
        problems.push_back("docs/architecture.md: unknown entry \"" + item + "\" for " + l.folder);
      }
    }
    layers.push_back(l);
  }
  return layers;
}

bool Covers(const std::string& prefix, const std::string& path) {
  return path == prefix || path.rfind(prefix + "/", 0) == 0;
}

// The row whose folder is the longest prefix of the path, nullptr when none.
const Layer* LayerOf(const std::vector<Layer>& layers, const std::string& path) {
  const Layer* best = nullptr;
  for (const Layer& l : layers)
    if (Covers(l.folder, path) && (!best || l.folder.size() > best->folder.size())) best = &l;
  return best;
}

std::string Relative(const fs::path& p) { return fs::relative(p, kRoot).generic_string(); }

TEST(Layers, IncludesStayWithinTheLayerTable) {
  std::vector<std::string> problems;
  std::vector<Layer> layers = ReadLayerTable(problems);
  ASSERT_GE(layers.size(), 10u) << "layer table not found in docs/architecture.md";
  for (const char* f : {"platform/core", "platform/graphics", "platform/data", "platform/forms", "controls",
                        "report/engine", "report/runtime", "report/designer", "report/dialogs", "app"}) {
    const Layer* l = LayerOf(layers, f);
    EXPECT_TRUE(l && l->folder == f) << f << " has no row in the layer table";
  }

  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  int scanned = 0;
  for (const char* top : {"platform", "controls", "report", "app"}) {
    for (const auto& e : fs::recursive_directory_iterator(kRoot / top)) {
      if (!e.is_regular_file()) continue;
      std::string ext = e.path().extension().string();
      if (ext != ".h" && ext != ".cpp" && ext != ".c") continue;
      std::string file = Relative(e.path());
      std::string dir = Relative(e.path().parent_path());
      const Layer* layer = LayerOf(layers, file);
      if (!layer) {
        problems.push_back(file + ": its folder has no row in the layer table");
        continue;
      }
      ++scanned;
      bool inPlatform = Covers("platform", layer->folder);
      bool privateHeader = file.size() > 4 && file.compare(file.size() - 4, 4, "_p.h") == 0;
      std::ifstream in(e.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        std::string where = file + ":" + std::to_string(n) + ": #include " + m[1].str() + m[2].str() +
                            (m[1] == "<" ? ">" : "\"");
        std::string header = m[2];
        if (m[1] == "<") {
          std::string lib = LibraryOf(header);
          if (lib.empty()) continue;
          if (!layer->libraries.count(lib))
            problems.push_back(where + " (" + lib + " is not allowed in " + layer->folder + ")");
          else if (lib == "Qt" && !inPlatform)
            problems.push_back(where + " (Qt only inside platform/)");
          else if (lib == "Qt" && ext == ".h" && !privateHeader)
            problems.push_back(where + " (public headers hide Qt; use a private _p.h header)");
          continue;
        }
        // Quoted: beside the file first, then from the project root.
        fs::path target = kRoot / dir / header;
        if (!fs::exists(target)) target = kRoot / header;
        if (!fs::exists(target)) {
          problems.push_back(where + " (no such project file)");
          continue;
        }
        std::string to = Relative(fs::weakly_canonical(target));
        const Layer* other = LayerOf(layers, to);
        std::string otherFolder = other ? other->folder : to;
        if (otherFolder == layer->folder) continue;
        // Private headers carry Qt: only folders that see Qt may include them.
        if (to.size() > 4 && to.compare(to.size() - 4, 4, "_p.h") == 0 && !layer->libraries.count("Qt")) {
          problems.push_back(where + " (a private header of " + otherFolder + ")");
          continue;
        }
        bool allowed = std::any_of(layer->folders.begin(), layer->folders.end(),
                                   [&](const std::string& f) { return Covers(f, otherFolder); });
        if (!allowed) problems.push_back(where + " (" + layer->folder + " may not include " + otherFolder + ")");
      }
    }
  }
  EXPECT_GT(scanned, 100);
  std::ostringstream all;
  for (const auto& p : problems) all << "\n  " << p;
  EXPECT_TRUE(problems.empty()) << problems.size() << " layering faults:" << all.str();
}

// The project headers a file reaches, following the tests' own headers.
void ReachedHeaders(const fs::path& file, std::set<std::string>& seen) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, include) || !seen.insert(m[1]).second) continue;
    if (Covers("tests", m[1].str())) ReachedHeaders(kRoot / m[1].str(), seen);
  }
}

bool ReachesEditor(const std::set<std::string>& headers) {
  return std::any_of(headers.begin(), headers.end(), [](const std::string& h) {
    return Covers("report/designer", h) || Covers("report/dialogs", h) || h == "tests/support/designwindow.h";
  });
}

// The runtime's test program links without the editor, so a test that needs only the runtime
// belongs there and nothing there may reach the editor.
TEST(Layers, RuntimeTestsLiveInTheRuntimeProgram) {
  std::vector<std::string> problems;
  for (const char* dir : {"tests/report/runtime", "tests/report/designer"}) {
    bool runtime = Covers("tests/report/runtime", dir);
    for (const auto& e : fs::directory_iterator(kRoot / dir)) {
      if (e.path().extension() != ".cpp") continue;
      std::set<std::string> headers;
      ReachedHeaders(e.path(), headers);
      if (runtime && ReachesEditor(headers)) problems.push_back(Relative(e.path()) + " reaches the editor");
      bool fixture = e.path().filename().string().find("_test.cpp") == std::string::npos;
      if (!runtime && !fixture && !ReachesEditor(headers))
        problems.push_back(Relative(e.path()) + " needs only the runtime");
    }
  }
  std::ostringstream all;
  for (const auto& p : problems) all << "\n  " << p;
  EXPECT_TRUE(problems.empty()) << all.str();
}

}  // namespace
