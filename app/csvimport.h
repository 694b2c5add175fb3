#pragma once
// Importing customers and products from comma-separated files whose first line names the columns.

#include <vector>

#include "platform/core/sysutils.h"

class TTable;

// Raised for a file or row that does not fit the chosen columns; the window shows its fixed text.
QM_EXCEPTION(EImportFormat, Exception)

// The column names of the file's first line.
std::vector<String> ReadImportHeader(const String& fileName);

// One table field and the file column chosen for it (an empty column name is a column too);
// fields not listed stay empty.
struct TImportColumn {
  String FieldName;
  String Column;
};

// Adds one customer row per data line. All or nothing: a bad row raises EImportFormat and the
// table is left as it was. Returns the number of rows added.
int ImportCustomers(TTable* customers, const String& fileName, const std::vector<TImportColumn>& columns);

// Adds or updates one product per data line by its exact (case-sensitive) code; the same rule:
// all or nothing. Returns the number of lines imported.
int ImportProducts(TTable* products, const String& fileName, const String& codeColumn,
                   const String& descriptionColumn, const String& priceColumn);
