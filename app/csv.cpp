#include "app/csv.h"

#include <algorithm>

String CsvQuote(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return String(value);
  String r = "\"";
  for (char c : value) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

String CsvJoin(const std::vector<String>& values) {
  String r;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) r += ',';
    r += CsvQuote(values[i]);
  }
  return r;
}

std::vector<String> CsvSplit(std::string_view s) {
  std::vector<String> out;
  size_t i = 0;
  for (;;) {
    // The value as it stands, up to the next comma.
    size_t comma = std::min(s.find(',', i), s.size());
    String v(s.substr(i, comma - i));
    size_t next = comma;
    if (i < s.size() && s[i] == '"') {
      String q;
      size_t j = i + 1;
      bool closed = false;
      while (j < s.size()) {
        if (s[j] == '"') {
          if (j + 1 < s.size() && s[j + 1] == '"') {
            q += '"';
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        q += s[j++];
      }
      // A properly quoted value ends at a comma or the end; anything else is taken literally.
      if (closed && (j == s.size() || s[j] == ',')) {
        v = std::move(q);
        next = j;
      }
    }
    out.push_back(std::move(v));
    if (next >= s.size()) break;
    i = next + 1;  // past the comma
  }
  return out;
}

std::vector<String> CsvRecords(std::string_view text) {
  std::vector<String> records;
  String cur;
  bool inQuotes = false;
  bool atValueStart = true;
  auto finish = [&] {
    if (!cur.empty()) records.push_back(cur);
    cur.clear();
    atValueStart = true;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inQuotes) {
      cur += c;
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') cur += text[++i];
        else inQuotes = false;
      }
      continue;
    }
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      finish();
      continue;
    }
    if (c == '"' && atValueStart) inQuotes = true;
    atValueStart = c == ',';
    cur += c;
  }
  finish();
  return records;
}
