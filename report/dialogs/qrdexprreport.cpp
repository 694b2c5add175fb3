// Functions that read the running report and read or change its elements by name.
#include <cmath>

#include "platform/forms/forms.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/properties.h"
#include "report/designer/qrdprocs.h"
#include "report/runtime/qrdutils.h"
#include "report/dialogs/qrdexpr.h"
#include "report/engine/qrshapes.h"

QM_DEFINE_CLASS(TQREvNewPageFunction) {}
QM_DEFINE_CLASS(TQREvVertPrintPosFunction) {}
QM_DEFINE_CLASS(TQREvPageNumberFunction) {}
QM_DEFINE_CLASS(TQREvCounterFunction) {}
QM_DEFINE_CLASS(TQREvResetExprFunction) {}
QM_DEFINE_CLASS(TQREvBandPrintedFunction) {}
QM_DEFINE_CLASS(TQREvGetCaptionFunction) {}
QM_DEFINE_CLASS(TQREvElementExists) {}
QM_DEFINE_CLASS(TQREvPropertyExists) {}
QM_DEFINE_CLASS(TQREvSetColor) {}
QM_DEFINE_CLASS(TQREvPagePrints) {}
QM_DEFINE_CLASS(TQREvSetBooleanProperty) {}
QM_DEFINE_CLASS(TQREvSetIntegerProperty) {}
QM_DEFINE_CLASS(TQREvSetFloatProperty) {}
QM_DEFINE_CLASS(TQREvSetStringProperty) {}
QM_DEFINE_CLASS(TQREvGetBooleanProperty) {}
QM_DEFINE_CLASS(TQREvGetIntegerProperty) {}
QM_DEFINE_CLASS(TQREvGetFloatProperty) {}
QM_DEFINE_CLASS(TQREvGetStringProperty) {}
QM_DEFINE_CLASS(TQREvSetFontColor) {}
QM_DEFINE_CLASS(TQREvSetFontSize) {}
QM_DEFINE_CLASS(TQREvSetFontName) {}
QM_DEFINE_CLASS(TQREvSetFontStyle) {}
QM_DEFINE_CLASS(TQREvPixelsFunction) {}

namespace {

template <class T> T* runningReport() {
  return DynamicAs<T>(FindRunningComponent("QuillReport", T::StaticClass(), ""));
}

// An element that colours and print counts apply to: a printable, a band or a report.
bool isReportElement(TComponent* c) {
  return c && (c->Is<TQRPrintable>() || c->Is<TQRBasePanel>() || c->Is<TDesignQuillReport>());
}

// The first form, oldest first, that owns a T of that name.
template <class T> T* inFormsOldestFirst(const String& name) {
  if (!Screen) return nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* c = DynamicAs<T>(Screen->Forms(i)->FindComponent(name))) return c;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the run

void TQREvNewPageFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("")) return;
  try {
    TDesignQuillReport* r = runningReport<TDesignQuillReport>();
    if (!r) return;
    // Only a run has a page to end; the designer's validation must not print one.
    if (r->Running() && r->QRPrinter) try {
        r->NewPage();
      } catch (...) {
      }
    result = TQREvResult::Str("");
  } catch (...) {
  }
}

void TQREvVertPrintPosFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("")) return;
  if (TDesignQuillReport* r = runningReport<TDesignQuillReport>()) result = TQREvResult::Int(r->CurrentY());
}

void TQREvPageNumberFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("")) return;
  if (TQuillRep* r = runningReport<TQuillRep>()) result = TQREvResult::Int(r->PageNumber());
}

void TQREvPixelsFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("R")) return;
  if (TDesignQuillReport* r = runningReport<TDesignQuillReport>()) {
    double px = ConvertReportUnits(r, r->Units(), TQRUnit::Pixels, false, Number(0));
    // A length no integer holds has no pixel count.
    if (std::isfinite(px) && std::fabs(px) < 2147483647.0) result = TQREvResult::Int(RoundEven(px));
  }
}

void TQREvCounterFunction::Calculate(TQREvResult& result) {
  // Wraps like the 32-bit count it is, without overflowing a signed integer.
  Count = int32_t(uint32_t(Count) + 1u);
  result = TQREvResult::Int(Count);
}

void TQREvResetExprFunction::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Str("");
    if (!ArgsAre("S")) return;
    try {
      if (TQRDesignExpr* e = inFormsOldestFirst<TQRDesignExpr>(Arg(0).StrResult)) e->Reset();
    } catch (...) {
    }
  });
}

void TQREvBandPrintedFunction::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("S")) return;
    try {
      if (TQRDesignGroup* g = inFormsOldestFirst<TQRDesignGroup>(Arg(0).StrResult))
        result = TQREvResult::Bool(g->LastPrintDecision);
    } catch (...) {
    }
  });
}

void TQREvPagePrints::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("S")) return;
    try {
      TComponent* c = FindReportElement(Arg(0).StrResult, true);
      if (isReportElement(c)) result = TQREvResult::Int(GetOrdProperty(c, "PagePrints"));
    } catch (...) {
    }
  });
}

// ---------------------------------------------------------------- elements

void TQREvGetCaptionFunction::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("S") || !Screen) return;
    try {
      for (int i = Screen->FormCount() - 1; i >= 0; --i) {
        TComponent* c = Screen->Forms(i)->FindComponent(Arg(0).StrResult);
        if (!c) continue;
        if (auto* e = DynamicAs<TQRExpr>(c)) {
          // What the expression printed last.
          result = TQREvResult::Str(e->PrintCaption());
          return;
        }
        if (HasProperty(c, "Caption")) {
          String caption;
          GetStringProperty(c, "Caption", caption);
          result = TQREvResult::Str(caption);
          return;
        }
      }
    } catch (...) {
    }
  });
}

void TQREvElementExists::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("S")) return;
    try {
      result = TQREvResult::Bool(FindReportElement(Arg(0).StrResult, true) != nullptr);
    } catch (...) {
    }
  });
}

void TQREvPropertyExists::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("SS")) return;
    try {
      TComponent* c = FindReportElement(Arg(0).StrResult, true);
      result = TQREvResult::Bool(c && HasProperty(c, Arg(1).StrResult));
    } catch (...) {
    }
  });
}

void TQREvSetColor::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("SN")) return;
    try {
      TComponent* c = FindReportElement(Arg(0).StrResult, true);
      if (!isReportElement(c)) return;
      if (auto* shape = DynamicAs<TQRShape>(c))
        shape->Brush()->SetColor(TColor(Arg(1).IntResult));
      else
        SetOrdProperty(c, "Color", Arg(1).IntResult);
      result = TQREvResult::Bool(true);
    } catch (...) {
    }
  });
}

void TQREvSetFontColor::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("SN")) return;
    try {
      TComponent* c = FindReportElement(Arg(0).StrResult, true);
      if (!c) return;
      if (auto* shape = DynamicAs<TQRShape>(c)) {
        shape->Pen()->SetColor(TColor(Arg(1).IntResult));
        result = TQREvResult::Bool(true);
        return;
      }
      TFont* font = GetElementFont(Arg(0).StrResult);
      if (font) font->SetColor(TColor(Arg(1).IntResult));
      result = TQREvResult::Bool(font != nullptr);
    } catch (...) {
    }
  });
}

void TQREvSetFontSize::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("SN")) return;
    try {
      TFont* font = GetElementFont(Arg(0).StrResult);
      if (font) font->SetSize(Arg(1).IntResult);
      result = TQREvResult::Bool(font != nullptr);
    } catch (...) {
    }
  });
}

void TQREvSetFontName::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("SS")) return;
    try {
      TFont* font = GetElementFont(Arg(0).StrResult);
      if (font) font->SetName(Arg(1).StrResult);
      result = TQREvResult::Bool(font != nullptr);
    } catch (...) {
    }
  });
}

void TQREvSetFontStyle::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("SBBBB")) return;
    try {
      TFont* font = GetElementFont(Arg(0).StrResult);
      if (font) {
        TFontStyles style;
        const TFontStyle order[4] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
        for (int i = 0; i < 4; ++i)
          if (Arg(i + 1).BooResult) style.Include(order[i]);
        font->SetStyle(style);
      }
      result = TQREvResult::Bool(font != nullptr);
    } catch (...) {
    }
  });
}

// ---------------------------------------------------------------- properties by name

namespace {

// The element a set function may write: found in forms or data modules, and not blocked.
TComponent* writableElement(const String& name) {
  TComponent* c = FindReportElement(name, false);
  if (!c || ElementFlagSet(c, "BlockEdit")) return nullptr;
  return c;
}

}  // namespace

void TQREvSetBooleanProperty::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("SSB")) return;
    try {
      const String prop = UpperCase(Arg(1).StrResult);
      if (prop == "BLOCKEDIT" || prop == "BLOCKCHANGE" || prop == "BLOCKDELETE" || prop == "BLOCKMOVE") return;
      TComponent* c = writableElement(Arg(0).StrResult);
      if (!c) return;
      SetBoolProperty(c, Arg(1).StrResult, Arg(2).BooResult);
      result = TQREvResult::Bool(Arg(2).BooResult);
    } catch (...) {
    }
  });
}

void TQREvSetIntegerProperty::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("SSN")) return;
    try {
      TComponent* c = writableElement(Arg(0).StrResult);
      if (!c) return;
      SetOrdProperty(c, Arg(1).StrResult, Arg(2).IntResult);
      result = TQREvResult::Int(Arg(2).IntResult);
    } catch (...) {
    }
  });
}

void TQREvSetFloatProperty::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("SSF")) return;
    try {
      TComponent* c = writableElement(Arg(0).StrResult);
      if (!c) return;
      SetFloatProperty(c, Arg(1).StrResult, Arg(2).DblResult);
      result = TQREvResult::Float(Arg(2).DblResult);
    } catch (...) {
    }
  });
}

void TQREvSetStringProperty::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("SSS")) return;
    try {
      TComponent* c = writableElement(Arg(0).StrResult);
      if (!c) return;
      const String& name = Arg(1).StrResult;
      const String& value = Arg(2).StrResult;
      const String prop = UpperCase(name);
      if (prop == "DATAFIELD" && ElementFlagSet(c, "BlockChange")) return;
      TStrings* list = nullptr;
      if (prop == "LINES" || prop == "STRINGS" || prop == "ITEMS") list = DynamicAs<TStrings>(GetObjectProperty(c, name));
      if (list)
        list->SetText(value);
      else
        SetStringProperty(c, name, value);
      result = TQREvResult::Str(value);
    } catch (...) {
    }
  });
}

void TQREvGetBooleanProperty::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("SS")) return;
    try {
      if (TComponent* c = FindReportElement(Arg(0).StrResult, true))
        result = TQREvResult::Bool(GetBoolProperty(c, Arg(1).StrResult));
    } catch (...) {
    }
  });
}

void TQREvGetIntegerProperty::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("SS")) return;
    try {
      if (TComponent* c = FindReportElement(Arg(0).StrResult, true))
        result = TQREvResult::Int(GetOrdProperty(c, Arg(1).StrResult));
    } catch (...) {
    }
  });
}

void TQREvGetFloatProperty::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("SS")) return;
    try {
      if (TComponent* c = FindReportElement(Arg(0).StrResult, true))
        result = TQREvResult::Float(GetFloatProperty(c, Arg(1).StrResult));
    } catch (...) {
    }
  });
}

void TQREvGetStringProperty::Calculate(TQREvResult& result) {
  OnUiThread([&] {
    result = TQREvResult::Error("");
    if (!ArgsAre("SS")) return;
    try {
      if (TComponent* c = FindReportElement(Arg(0).StrResult, true)) {
        String value;
        GetStringProperty(c, Arg(1).StrResult, value);
        result = TQREvResult::Str(value);
      }
    } catch (...) {
    }
  });
}
