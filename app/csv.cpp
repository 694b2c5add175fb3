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
  const size_t n = text.size();
  auto isBreak = [&](size_t k) { return text[k] == '\r' || text[k] == '\n'; };
  size_t start = 0, i = 0;
  bool atValueStart = true;
  // A quote that opens a value but does not close properly past a line break is an ordinary
  // character, so a stray quote cannot swallow the lines after it. Line starts inside [badFrom,
  // badTo] are known to lead to such a quote, so no line is scanned that way twice.
  size_t literalQuote = String::npos, badFrom = String::npos, badTo = 0;
  while (i < n) {
    if (text[i] == '"' && atValueStart && i != literalQuote) {
      size_t j = i + 1, firstLine = String::npos;
      bool closed = false, knownBad = false;
      while (j < n) {
        if (text[j] == '"') {
          if (j + 1 < n && text[j + 1] == '"') {
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        if (isBreak(j)) {
          size_t next = j + (text[j] == '\r' && j + 1 < n && text[j + 1] == '\n' ? 2 : 1);
          if (firstLine == String::npos) firstLine = next;
          if (next >= badFrom && next <= badTo) {
            knownBad = true;
            break;
          }
          j = next;
          continue;
        }
        ++j;
      }
      bool proper = closed && !knownBad && (j == n || text[j] == ',' || isBreak(j));
      if (!proper && firstLine != String::npos) {
        if (!knownBad) badTo = j;
        badFrom = firstLine;
        literalQuote = i;
        continue;
      }
      i = j;
      atValueStart = false;
      continue;
    }
    if (isBreak(i)) {
      if (i > start) records.emplace_back(text.substr(start, i - start));
      i += text[i] == '\r' && i + 1 < n && text[i + 1] == '\n' ? 2 : 1;
      start = i;
      atValueStart = true;
      continue;
    }
    atValueStart = text[i] == ',';
    ++i;
  }
  if (n > start) records.emplace_back(text.substr(start));
  return records;
}
