#include "app/csvimport.h"

#include <unordered_set>

#include "app/apputils.h"
#include "app/csv.h"
#include "platform/core/classes.h"
#include "platform/data/dbtables.h"

namespace {

// Length of the valid UTF-8 sequence of two or more bytes at i, 0 when there is none.
size_t multiByteSequence(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
  unsigned lead = byte(i);
  size_t n;
  unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3, lo = lead == 0xE0 ? 0xA0 : 0x80, hi = lead == 0xED ? 0x9F : 0xBF;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4, lo = lead == 0xF0 ? 0x90 : 0x80, hi = lead == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return n;
}

int lineOf(std::string_view s, size_t offset) {
  int line = 1;
  for (size_t i = 0; i < offset; ++i) line += s[i] == '\n';
  return line;
}

String readText(const String& fileName) {
  TMemoryStream m;
  m.LoadFromFile(fileName);
  return DecodeImportText(m.Bytes());
}

// The position of the first column of that name; a name the file lacks (typed by hand, or any
// name for an empty file) is the format error, never a read out of range.
int columnIndex(const std::vector<String>& header, const String& column) {
  for (size_t i = 0; i < header.size(); ++i)
    if (header[i] == column) return int(i);
  throw EImportFormat(Format("The file has no column %s", {column}));
}

bool isInt(TFieldType t) { return t == ftSmallint || t == ftInteger || t == ftWord || t == ftLargeint; }
bool isReal(TFieldType t) { return t == ftFloat || t == ftCurrency || t == ftBCD; }

// A file value as the field stores it: empty is no value, numbers in the system's format, text
// cut to the field's size; a required field without a value is refused as a post would be.
TDataCell storedValue(TField* f, const String& v) {
  TDataCell c;
  TFieldType t = f->DataType();
  if (v.empty()) {
  } else if (isInt(t)) {
    int64_t n;
    if (!TryStrToInt64(Trim(v), n)) throw EConvertError(Format("'%s' is not a valid integer value", {v}));
    c = TDataCell::FromInt(n);
  } else if (isReal(t)) {
    c = TDataCell::FromReal(StrToFloat(Trim(v)));
  } else {
    c = TDataCell::FromText(f->Size() > 0 ? Utf8Truncate(v, f->Size()) : v);
  }
  if (c.IsNull() && f->Required()) throw EDatabaseError(Format("Field '%s' must have a value", {f->DisplayName()}));
  return c;
}

// A statement on the table's database, run once per row with one parameter per field.
struct RowStatement {
  RowStatement(TTable* table, const String& sql) : q(QueryOnDatabaseOf(table, sql)) {}
  int run(const std::vector<TDataCell>& values) {
    for (size_t i = 0; i < values.size(); ++i) q->Params()->Items(int(i))->SetCell(values[i]);
    q->ExecSQL();
    return q->RowsAffected();
  }
  std::unique_ptr<TQuery> q;
};

String quoted(const String& name) { return "\"" + name + "\""; }

// Writes the rows inside one transaction of the table's database; any failure undoes them all.
// The table's cursor hears of it once, when it is refreshed at the end.
template <class F>
int inTransaction(TTable* table, F body) {
  table->CheckBrowseMode();
  TDatabase* db = table->OpenDatabase();
  db->StartTransaction();
  int n = 0;
  try {
    n = body();
    db->Commit();
  } catch (const Exception& e) {
    if (db->InTransaction()) db->Rollback();
    throw EImportFormat(e.Message());
  }
  table->Refresh();
  return n;
}

void report(const TImportProgress& progress, int done, int total) {
  if (progress && (done % 250 == 0 || done == total)) progress(done, total);
}

}  // namespace

String DecodeImportText(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  size_t firstInvalid = String::npos, firstNul = String::npos;
  bool multiByte = false;
  for (size_t i = 0; i < bytes.size();) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      if (c == 0 && firstNul == String::npos) firstNul = i;
      ++i;
    } else if (size_t n = multiByteSequence(bytes, i)) {
      multiByte = true;
      i += n;
    } else {
      if (firstInvalid == String::npos) firstInvalid = i;
      ++i;
    }
  }
  bool latin1 = firstInvalid != String::npos && !multiByte;
  if (!latin1 && firstInvalid != String::npos && firstInvalid < firstNul)
    throw EImportText(Format("Line %d of the file is not valid UTF-8 text. Save the file as UTF-8 and import it again.",
                             {lineOf(bytes, firstInvalid)}));
  if (firstNul != String::npos)
    throw EImportText(Format("Line %d of the file holds a NUL character, which no value may hold. Remove it and "
                             "import the file again.",
                             {lineOf(bytes, firstNul)}));
  if (!latin1) return String(bytes);
  String r;
  r.reserve(bytes.size() + bytes.size() / 8);
  for (unsigned char c : bytes) r += Chr(c);
  return r;
}

std::vector<String> ReadImportHeader(const String& fileName) {
  std::vector<String> records = CsvRecords(readText(fileName));
  if (records.empty()) return {};
  return CsvSplit(records[0]);
}

int ImportCustomers(TTable* customers, const String& fileName, const std::vector<TImportColumn>& columns,
                    const TImportProgress& progress) {
  std::vector<String> records = CsvRecords(readText(fileName));
  std::vector<String> header = records.empty() ? std::vector<String>() : CsvSplit(records[0]);
  std::vector<TField*> fields;
  std::vector<int> sources;
  for (const TImportColumn& c : columns) {
    fields.push_back(customers->FieldByName(c.FieldName));
    sources.push_back(columnIndex(header, c.Column));
  }
  String names, marks;
  for (size_t i = 0; i < fields.size(); ++i) {
    names += (i ? ", " : "") + quoted(fields[i]->FieldName());
    marks += (i ? ", :v" : ":v") + IntToStr(int(i));
  }
  int total = records.empty() ? 0 : int(records.size()) - 1;
  return inTransaction(customers, [&] {
    // A required field no column fills is refused as a post would refuse it.
    if (total > 0)
      for (int i = 0; i < customers->Fields().Count(); ++i) {
        TField* f = customers->Fields()[i];
        if (f->FieldKind() == fkData && f->Required() && f->DataType() != ftAutoInc &&
            std::find(fields.begin(), fields.end(), f) == fields.end())
          throw EDatabaseError(Format("Field '%s' must have a value", {f->DisplayName()}));
      }
    RowStatement insert(customers, "INSERT INTO " + quoted(customers->StoredTableName()) + " (" + names +
                                       ") VALUES (" + marks + ")");
    std::vector<TDataCell> values(fields.size());
    for (size_t r = 1; r < records.size(); ++r) {
      std::vector<String> line = CsvSplit(records[r]);
      for (size_t k = 0; k < fields.size(); ++k) {
        if (sources[k] >= int(line.size())) throw EImportFormat(Format("Line %d has too few values", {int(r + 1)}));
        values[k] = storedValue(fields[k], line[size_t(sources[k])]);
      }
      insert.run(values);
      report(progress, int(r), total);
    }
    return total;
  });
}

int ImportProducts(TTable* products, const String& fileName, const String& codeColumn,
                   const String& descriptionColumn, const String& priceColumn, const TImportProgress& progress) {
  std::vector<String> records = CsvRecords(readText(fileName));
  std::vector<String> header = records.empty() ? std::vector<String>() : CsvSplit(records[0]);
  int code = columnIndex(header, codeColumn);
  int desc = columnIndex(header, descriptionColumn);
  int price = columnIndex(header, priceColumn);
  TField* codeField = products->FieldByName("Prod_Code");
  TField* descField = products->FieldByName("Prod_Description");
  TField* priceField = products->FieldByName("Prod_Price");
  int total = records.empty() ? 0 : int(records.size()) - 1;
  return inTransaction(products, [&] {
    String table = quoted(products->StoredTableName());
    // The codes already there, so that each line costs a look-up, not a walk through the table.
    std::unordered_set<String> known;
    {
      auto q = QueryOnDatabaseOf(products, "SELECT Prod_Code FROM " + table);
      q->Open();
      for (TField* f = q->Fields()[0]; !q->Eof(); q->Next()) known.insert(f->AsString());
    }
    RowStatement update(products, "UPDATE " + table + " SET Prod_Description = :d, Prod_Price = :p WHERE Prod_Code = :c");
    RowStatement insert(products, "INSERT INTO " + table + " (Prod_Code, Prod_Description, Prod_Price) VALUES (:c, :d, :p)");
    for (size_t r = 1; r < records.size(); ++r) {
      std::vector<String> values = CsvSplit(records[r]);
      if (std::max({code, desc, price}) >= int(values.size()))
        throw EImportFormat(Format("Line %d has too few values", {int(r + 1)}));
      TDataCell c = storedValue(codeField, values[size_t(code)]);
      TDataCell d = storedValue(descField, values[size_t(desc)]);
      TDataCell p = storedValue(priceField, values[size_t(price)]);
      // The code matches exactly, case and all; a code met earlier in the file is updated.
      if (known.count(c.s)) {
        update.run({d, p, c});
      } else {
        insert.run({c, d, p});
        known.insert(c.s);
      }
      report(progress, int(r), total);
    }
    return total;
  });
}
