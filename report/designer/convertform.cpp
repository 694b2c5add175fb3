#include "report/designer/convertform.h"

#include <memory>

#include "platform/core/streaming.h"

void TReaderErrorClass::_ReaderError(TReader*, const String&, bool& Handled) { Handled = true; }

const std::vector<TClassNamePair>& FormClassNameTable() {
  // Only the character before a name is looked at, so an old name that begins another one
  // ("...Expr" and "...ExprMemo") must come after it, or the longer name would be cut in two.
  static const std::vector<TClassNamePair> table{
      {"TPsQRLabel", "TQRDesignLabel"},
      {"TPsQRDBText", "TQRDesignDBText"},
      {"TPsQRExprMemo", "TQRDesignMemo"},
      {"TPsQRExpr", "TQRDesignExpr"},
      {"TPsQRSysData", "TQRDesignSysdata"},
      {"TPsQRMemo", "TQRDesignMemo"},
      {"TPsQRRichText", "TQRDesignRichtext"},
      {"TPsQRDBRichText", "TQRDesignDBRichtext"},
      {"TPsQRShape", "TQRDesignShape"},
      {"TPsQRImage", "TQRDesignImage"},
      {"TPsQRDBImage", "TQRDesignDBImage"},
      {"TPsQRChart", "TQRDesignChart"},
      {"TgtQRLabel", "TQRDesignLabel"},
      {"TgtQRDBText", "TQRDesignDBText"},
      {"TgtQRExprMemo", "TQRDesignMemo"},
      {"TgtQRExpr", "TQRDesignExpr"},
      {"TgtQRSysData", "TQRDesignSysdata"},
      {"TgtQRMemo", "TQRDesignMemo"},
      {"TgtQRRichText", "TQRDesignRichtext"},
      {"TgtQRDBRichText", "TQRDesignDBRichtext"},
      {"TgtQRShape", "TQRDesignShape"},
      {"TgtQRImage", "TQRDesignImage"},
      {"TgtQRDBImage", "TQRDesignDBImage"},
      {"TgtQRChart", "TQRDesignChart"},
      {"TQRPBand", "TQRDesignBand"},
      {"TQRPChildBand", "TQRDesignChildBand"},
      {"TQRPLabel", "TQRDesignLabel"},
      {"TQRPDBText", "TQRDesignDBText"},
      {"TQRPExprCheckbox", "TQRDesignCheckbox"},
      {"TQRPExpr", "TQRDesignExpr"},
      {"TQRPMemo", "TQRDesignMemo"},
      {"TQRPDBImage", "TQRDesignDBImage"},
      {"TQRPRichtext", "TQRDesignRichtext"},
      {"TQRPShape", "TQRDesignShape"},
      {"TQRPGrid", "TQRDesignGrid"},
      {"TQRPCheckbox", "TQRDesignCheckbox"},
      {"TQuillRep", "TDesignQuillReport"},
      {"TQRSubdetail", "TQRDesignSubdetail"},
      {"TQRDetaillink", "TQRDesignSubdetail"},
      {"TQRBand", "TQRDesignBand"},
      {"TQRChildBand", "TQRDesignChildBand"},
      {"TQRGroup", "TQRDesignGroup"},
      {"TQRBand", "TQRDesignBand"},
      {"TQRLoopband", "TQRDesignLoopband"},
      {"TQRStringsband", "TQRDesignStringsband"},
      {"TQRLabel", "TQRDesignLabel"},
      {"TQRDBText", "TQRDesignDBText"},
      {"TQRExpr", "TQRDesignExpr"},
      {"TQRSysData", "TQRDesignSysData"},
      {"TQRMemo", "TQRDesignMemo"},
      {"TQRRichtext", "TQRDesignRichtext"},
      {"TQRDBRichtext", "TQRDesignDBRichtext"},
      {"TQRShape", "TQRDesignShape"},
      {"TQRImage", "TQRDesignImage"},
      {"TQRDBImage", "TQRDesignDBImage"},
      {"TQRChart", "TQRDesignChart"},
      {"TQRGrImage", "TQRDesignImage"},
      {"TQRGrDBImage", "TQRDesignDBImage"},
      {"TQRPDFShape", "TQRDesignShape"},
  };
  return table;
}

void ReplaceClassName(String& Line, const String& OldName, const String& NewName) {
  if (OldName.empty() || SameText(OldName, NewName)) return;
  const String upperOld = UpperCase(OldName);
  String upperLine = UpperCase(Line);
  // Scanning on past each replacement: a new name is never searched again, so a new name that
  // holds the old one cannot loop.
  size_t from = 0;
  while (true) {
    const size_t at = upperLine.find(upperOld, from);
    if (at == String::npos) return;
    const unsigned char before = at > 0 ? static_cast<unsigned char>(Line[at - 1]) : 0;
    if (before >= 0x30 && before <= 0x7A) {
      from = at + 1;
      continue;
    }
    Line.replace(at, upperOld.size(), NewName);
    upperLine.replace(at, upperOld.size(), UpperCase(NewName));
    from = at + NewName.size();
  }
}

static std::vector<String> splitLines(const String& text) {
  std::vector<String> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == String::npos) end = text.size();
    String line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

String FilterFormTextString(const String& Text, bool Wrap) {
  std::vector<String> lines = splitLines(Text);
  if (Wrap) {
    if (lines.empty()) lines.emplace_back();
    lines[0] = "object SupportPrint: TDesignQuillreport";
    lines.insert(lines.begin(), "object Form1: TForm");
    lines.emplace_back("end");
  }
  static const char* const handlerKeys[] = {"BEFOREPRINT = ", "ONCREATE = ", "ONDESTROY = ", "ONPREVIEW = ",
                                            "ONNEEDDATA = "};
  for (size_t i = lines.size(); i-- > 0;) {
    const String upper = UpperCase(lines[i]);
    bool handler = false;
    for (const char* key : handlerKeys) handler = handler || upper.find(key) != String::npos;
    if (handler) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    for (const TClassNamePair& pair : FormClassNameTable()) ReplaceClassName(lines[i], pair.OldName, pair.NewName);
  }
  String out;
  for (const String& line : lines) {
    out += line;
    out += '\n';
  }
  return out;
}

static String readWholeFile(const String& FileName) {
  TFileStream in(FileName, fmOpenRead | fmShareDenyWrite);
  String bytes(static_cast<size_t>(in.Size()), '\0');
  if (!bytes.empty()) in.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

static void writeWholeFile(const String& FileName, const String& bytes) {
  TFileStream out(FileName, fmCreate);
  if (!bytes.empty()) out.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void FilterFormText(const String& Source, const String& Target, bool Wrap) {
  writeWholeFile(Target, FilterFormTextString(readWholeFile(Source), Wrap));
}

bool IsBinaryFormFile(const String& FileName) {
  if (!FileExists(FileName)) return false;
  TFileStream in(FileName, fmOpenRead | fmShareDenyWrite);
  unsigned char first = 0;
  return in.Read(&first, 1) == 1 && first == 0xFF;
}

void FormFileToText(const String& Source, const String& Target) {
  TFileStream in(Source, fmOpenRead | fmShareDenyWrite);
  TMemoryStream text;
  ObjectResourceToText(in, text);
  TFileStream out(Target, fmCreate);
  text.SetPosition(0);
  out.CopyFrom(text, text.Size());
}

void FormTextToFile(const String& Source, const String& Target) {
  TFileStream in(Source, fmOpenRead | fmShareDenyWrite);
  TMemoryStream resource;
  ObjectTextToResource(in, resource);
  TFileStream out(Target, fmCreate);
  resource.SetPosition(0);
  out.CopyFrom(resource, resource.Size());
}
