#include "app/csvimport.h"

#include "app/csv.h"
#include "platform/core/classes.h"
#include "platform/data/dbtables.h"

namespace {

bool validUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t start = i;
    char32_t c = Utf8Next(s, i);
    if (c == 0xFFFD && s.substr(start, i - start) != "\xEF\xBF\xBD") return false;
  }
  return true;
}

// Files from older programs are often in a single-byte code page; read those as Latin-1.
String readText(const String& fileName) {
  TMemoryStream m;
  m.LoadFromFile(fileName);
  String text = m.Bytes();
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  if (validUtf8(text)) return text;
  String r;
  for (unsigned char c : text) r += Chr(c);
  return r;
}

// The position of the first column of that name; a name the file lacks (typed by hand, or any
// name for an empty file) is the format error, never a read out of range.
int columnIndex(const std::vector<String>& header, const String& column) {
  for (size_t i = 0; i < header.size(); ++i)
    if (header[i] == column) return int(i);
  throw EImportFormat(Format("The file has no column %s", {column}));
}

// Runs the rows inside one transaction of the table's database; any failure undoes them all.
template <class F>
int inTransaction(TTable* table, F body) {
  TDatabase* db = table->OpenDatabase();
  db->StartTransaction();
  try {
    int n = body();
    db->Commit();
    return n;
  } catch (const Exception& e) {
    if (table->Active() && table->State() != dsBrowse) table->Cancel();
    db->Rollback();
    if (table->Active()) table->Refresh();
    throw EImportFormat(e.Message());
  }
}

}  // namespace

std::vector<String> ReadImportHeader(const String& fileName) {
  std::vector<String> records = CsvRecords(readText(fileName));
  if (records.empty()) return {};
  return CsvSplit(records[0]);
}

int ImportCustomers(TTable* customers, const String& fileName, const std::vector<TImportColumn>& columns) {
  std::vector<String> records = CsvRecords(readText(fileName));
  std::vector<String> header = records.empty() ? std::vector<String>() : CsvSplit(records[0]);
  std::vector<std::pair<String, int>> sources;
  for (const TImportColumn& c : columns) sources.emplace_back(c.FieldName, columnIndex(header, c.Column));
  return inTransaction(customers, [&] {
    int added = 0;
    for (size_t r = 1; r < records.size(); ++r) {
      std::vector<String> values = CsvSplit(records[r]);
      customers->Insert();
      for (auto& [field, pos] : sources) {
        if (pos >= int(values.size())) throw EImportFormat(Format("Line %d has too few values", {int(r + 1)}));
        customers->FieldByName(field)->SetAsString(values[size_t(pos)]);
      }
      customers->Post();
      ++added;
    }
    return added;
  });
}

int ImportProducts(TTable* products, const String& fileName, const String& codeColumn,
                   const String& descriptionColumn, const String& priceColumn) {
  std::vector<String> records = CsvRecords(readText(fileName));
  std::vector<String> header = records.empty() ? std::vector<String>() : CsvSplit(records[0]);
  int code = columnIndex(header, codeColumn);
  int desc = columnIndex(header, descriptionColumn);
  int price = columnIndex(header, priceColumn);
  return inTransaction(products, [&] {
    int done = 0;
    for (size_t r = 1; r < records.size(); ++r) {
      std::vector<String> values = CsvSplit(records[r]);
      if (std::max({code, desc, price}) >= int(values.size()))
        throw EImportFormat(Format("Line %d has too few values", {int(r + 1)}));
      const String& c = values[size_t(code)];
      if (products->Locate("Prod_Code", c, {})) {
        products->Edit();
      } else {
        products->Insert();
        products->FieldByName("Prod_Code")->SetAsString(c);
      }
      products->FieldByName("Prod_Description")->SetAsString(values[size_t(desc)]);
      products->FieldByName("Prod_Price")->SetAsString(values[size_t(price)]);
      products->Post();
      ++done;
    }
    return done;
  });
}
