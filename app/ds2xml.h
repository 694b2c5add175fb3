#pragma once
// Writes a dataset's fields and rows as a data-packet XML file.

#include "platform/core/sysutils.h"

class TDataSet;
class TField;

// The dataset must be open; afterwards it is back on the record that was current.
void DataSetToXml(TDataSet* dataSet, const String& fileName);
// The text after fieldtype= in a FIELD element.
String XmlFieldType(TField* field);
// A field's value as it goes into a ROW attribute (before escaping and the 255-character cut).
String XmlFieldValue(TField* field);
