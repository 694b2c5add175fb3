#include "report/dialogs/querywizard.h"

#include <cctype>

QM_DEFINE_CLASS(TqrdQueryWizardField) {}

void AddQueryWizardFields(const TFieldDefs* FieldDefs, TqrdQueryWizardFields* List) {
  if (!FieldDefs || !List) return;
  for (int i = 0; i < FieldDefs->Count(); ++i) {
    const TFieldDef* d = FieldDefs->Items(i);
    List->Add(new TqrdQueryWizardField(d->Name, d->Name, d->DataType));
  }
}

// ---------------------------------------------------------------- the SQL builder

namespace {

// Positions of the nine strings in TQRDatabaseSettings.
enum { kFieldL, kFieldR, kStringL, kStringR, kTableL, kTableR, kDateL, kDateR, kWildcard };

// The value as an SQL number ("." decimals, no sign "+"), or "" when it is not one. The user's
// decimal separator is taken as well as ".".
String SqlNumber(const String& typed) {
  const String s = Trim(typed);
  const String sep = FormatSettings().DecimalSeparator;
  String out;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') out += '-';
    ++i;
  }
  int digits = 0;
  bool point = false;
  while (i < s.size()) {
    if (std::isdigit(static_cast<unsigned char>(s[i]))) {
      out += s[i++];
      ++digits;
    } else if (!point && (s[i] == '.' || (!sep.empty() && s.compare(i, sep.size(), sep) == 0))) {
      point = true;
      out += '.';
      i += s[i] == '.' ? 1 : sep.size();
    } else {
      break;
    }
  }
  if (!digits) return {};
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    out += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) out += s[i++];
    int exp = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      out += s[i++];
      ++exp;
    }
    if (!exp) return {};
  }
  return i == s.size() ? out : String();
}

// Value between delimiters, the closing one doubled inside. Empty delimiters would leave the
// value raw, so SQL's own apostrophes stand in for them.
String Delimited(const String& value, String left, String right) {
  if (left.empty() || right.empty()) left = right = "'";
  return left + StringReplace(value, right, right + right, rfReplaceAll) + right;
}

}  // namespace

const char* const QueryWizardComparisons[9] = {
    "is equal to",          "is like",      "is not equal to",
    "is less than",         "is less than or equal to", "is greater than",
    "greater than or equal to", "is blank.", "is not blank."};

String QueryWizardOperator(int Code) {
  static const char* const ops[9] = {"=", "LIKE", "<>", "<", "<=", ">", ">=", "IS NULL", "IS NOT NULL"};
  return Code >= 0 && Code < 9 ? ops[Code] : "";
}

String BuildFilterTerm(const TqrdQueryWizardField& Field, int Operator, const String& Value,
                       const TQRDatabaseSettings& S) {
  const String op = QueryWizardOperator(Operator);
  const String field = "q1." + S.QuotedField(Field.FieldName);
  if (Operator == 7 || Operator == 8) return "(" + field + " " + op + ")";
  String value;
  if (Operator == 1) {
    value = Delimited(Value + S.Get(kWildcard), S.Get(kStringL), S.Get(kStringR));
  } else if (IsNumericFieldType(Field.DataType)) {
    value = SqlNumber(Value);
    if (value.empty())
      throw EQueryWizardValue(Format("The value for the field \"%s\" must be a number.", {Field.DisplayText}));
  } else if (Field.DataType == ftDate) {
    value = Delimited(Value, S.Get(kDateL), S.Get(kDateR));
  } else {
    value = Delimited(Value, S.Get(kStringL), S.Get(kStringR));
  }
  return "(" + field + " " + op + " " + value + ")";
}

void BuildQueryWizardSQL(const TQueryWizardState& State, const TQRDatabaseSettings& S, TStrings* Dest) {
  TStringList lines;
  lines.Add("select * from " + S.QuotedTable(State.Table) + " q1");
  if (State.FilterPage) {
    bool first = true;
    for (const TQueryWizardFilter& f : State.Filters) {
      if (!f.Field) continue;
      const String term = BuildFilterTerm(*f.Field, f.Operator, f.Value, S);
      lines.Add((first ? "where " : f.OrConnector ? "or " : "and ") + term);
      first = false;
    }
  }
  if (State.SortPage) {
    String order;
    for (const TQueryWizardSort& s : State.Sorts) {
      if (!s.Field) continue;
      if (!order.empty()) order += ", ";
      order += "q1." + S.QuotedField(s.Field->FieldName) + (s.Descending ? " DESC" : "");
    }
    if (!order.empty()) lines.Add("order by " + order);
  }
  Dest->Assign(&lines);
}

String QueryWizardTableFromSQL(const TStrings* SQL, const TQRDatabaseSettings& S) {
  String joined;
  for (int i = 0; i < SQL->Count(); ++i) joined += Trim((*SQL)[i]) + " ";
  const String text = AnsiUpperCase(Trim(joined));
  const String key = " FROM " + AnsiUpperCase(S.Get(kTableL));
  size_t at = text.find(key);
  if (at == String::npos) return {};
  const String rest = text.substr(at + key.size());
  const String right = AnsiUpperCase(S.Get(kTableR));
  if (right.empty()) {
    // Without a right delimiter a blank or the end of the statement ends the name.
    return Trim(rest.substr(0, rest.find(' ')));
  }
  // The name ends at a closing delimiter that is not doubled; a doubled one stands for itself.
  String name;
  for (size_t i = 0; i < rest.size();) {
    if (rest.compare(i, right.size(), right) != 0) {
      name += rest[i++];
    } else if (rest.compare(i + right.size(), right.size(), right) == 0) {
      name += right;
      i += 2 * right.size();
    } else {
      return Trim(name);
    }
  }
  return {};
}

// ---------------------------------------------------------------- the filter rows

void ArrangeQueryWizardRows(TQueryWizardRow (&Rows)[QueryWizardFilterRows]) {
  const int n = QueryWizardFilterRows;
  int bottom = n - 1;
  for (int r = n - 2; r >= 0; --r) {
    if (Rows[r].HasField()) continue;
    for (int k = r; k < bottom; ++k) {
      Rows[k].Field = Rows[k + 1].Field;
      Rows[k].Comparison = Rows[k + 1].Comparison;
      Rows[k].Value = Rows[k + 1].Value;
      if (k > 0) Rows[k].Connector = Rows[k + 1].Connector;
    }
    Rows[bottom].Field = -1;
    Rows[bottom].Comparison = -1;
    Rows[bottom].Value.clear();
    Rows[bottom].Connector = -1;
    --bottom;
  }
  for (int r = 0; r < n; ++r) {
    TQueryWizardRow& row = Rows[r];
    row.CompEnabled = row.HasField();
    if (row.CompEnabled && row.Comparison < 0) row.Comparison = 0;
    if (r == 0) {
      row.FieldEnabled = true;
      row.ConnectorEnabled = false;
    } else {
      row.FieldEnabled = row.ConnectorEnabled = Rows[r - 1].HasField();
      if (row.ConnectorEnabled && row.Connector < 0) row.Connector = 0;
    }
  }
}

// ---------------------------------------------------------------- the component

const TEnumInfo& QueryWizardPageEnum() {
  static const TEnumInfo e{"TQueryWizardPage", {"qwpTable", "qwpSort", "qwpFilter", "qwpSQL", "qwpPreview"}};
  return e;
}

QM_DEFINE_CLASS(TqrdQueryWizard) {
  using W = TqrdQueryWizard;
  d.Event("OnGetTableFields", &W::OnGetTableFields);
  d.Obj<TStrings>("AvailableTables", &W::AvailableTables, &W::SetAvailableTables);
  d.Obj<TStrings>("SQL", &W::SQL, &W::SetSQL);
  d.Str("TableName", &W::TableName);
  d.Set("Pages", &W::Pages, QueryWizardPageEnum(), std::nullopt);
  d.Obj<TQRDatabaseSettings>("SQLSettings", &W::SQLSettings, &W::SetSQLSettings);
}

TqrdQueryWizard::TqrdQueryWizard(TComponent* owner)
    : TComponent(owner),
      FAvailableTables(new TStringList),
      FSQL(new TStringList),
      FSQLSettings(new TQRDatabaseSettings(this)) {
  FSQLSettings->SetDelimiterType(delNoQuotes);
}

TqrdQueryWizard::~TqrdQueryWizard() {
  delete FSQL;
  delete FAvailableTables;
  delete FSQLSettings;
}
