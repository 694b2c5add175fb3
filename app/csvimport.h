#pragma once
// Importing customers and products from comma-separated files whose first line names the columns.

#include <functional>
#include <vector>

#include "platform/core/sysutils.h"

class TTable;

// Raised for a file or row that does not fit the chosen columns; the window shows its fixed text.
QM_EXCEPTION(EImportFormat, Exception)
// Raised for a file that cannot be read as text (a byte that is no UTF-8 in a file that is
// otherwise UTF-8, a NUL character); its message names the first such line and is shown as is.
QM_EXCEPTION(EImportText, Exception)

// The file's text as UTF-8. A file without any multi-byte UTF-8 sequence that still holds bytes
// above 127 comes from a single-byte code page and is read as Latin-1; a leading byte-order
// mark is dropped. Raises EImportText as described above.
String DecodeImportText(std::string_view bytes);

// The column names of the file's first line.
std::vector<String> ReadImportHeader(const String& fileName);

// One table field and the file column chosen for it (an empty column name is a column too);
// fields not listed stay empty.
struct TImportColumn {
  String FieldName;
  String Column;
};

// Adds one customer row per data line. All or nothing: a bad row raises EImportFormat and the
// table is left as it was. The rows are written in one transaction past the table's cursor,
// which is refreshed once at the end, so the cost per row does not grow with the table.
// progress(done, total) is called now and then. Returns the number of rows added.
using TImportProgress = std::function<void(int done, int total)>;
int ImportCustomers(TTable* customers, const String& fileName, const std::vector<TImportColumn>& columns,
                    const TImportProgress& progress = nullptr);

// Adds or updates one product per data line by its exact (case-sensitive) code; the same rule:
// all or nothing. Returns the number of lines imported.
int ImportProducts(TTable* products, const String& fileName, const String& codeColumn,
                   const String& descriptionColumn, const String& priceColumn,
                   const TImportProgress& progress = nullptr);
