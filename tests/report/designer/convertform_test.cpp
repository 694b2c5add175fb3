#include <gtest/gtest.h>

#include "platform/core/sysutils.h"
#include "report/designer/convertform.h"

namespace {

TEST(ReplaceClassName, ReplacesOnlyWholeClassNames) {
  struct Case {
    const char* line;
    const char* oldName;
    const char* newName;
    const char* expected;
  } cases[] = {
      {"  object QRBand1: TQRBand", "TQRBand", "TQRDesignBand", "  object QRBand1: TQRDesignBand"},
      {"TQRBand", "TQRBand", "TQRDesignBand", "TQRDesignBand"},  // at the start of the line
      {"object B: MyTQRBand", "TQRBand", "TQRDesignBand", "object B: MyTQRBand"},
      {"object B: xTQRBand", "TQRBand", "TQRDesignBand", "object B: xTQRBand"},
      {"object B: _TQRBand", "TQRBand", "TQRDesignBand", "object B: _TQRBand"},
      {"object B: 9TQRBand", "TQRBand", "TQRDesignBand", "object B: 9TQRBand"},
      {"object B: tqrband", "TQRBand", "TQRDesignBand", "object B: TQRDesignBand"},  // any letter case
      {"(TQRBand, xTQRBand, TQRBand)", "TQRBand", "TQRDesignBand", "(TQRDesignBand, xTQRBand, TQRDesignBand)"},
      {"TQRBandTQRBand", "TQRBand", "TQRDesignBand", "TQRDesignBandTQRBand"},
      {"object B: TQRBand", "TQRBand", "tqrband", "object B: TQRBand"},  // equal names: no-op
      {"object A: TQRLabel", "TQRLabel", "TQRLabelEx", "object A: TQRLabelEx"},  // the new name holds the old
      {"", "TQRBand", "TQRDesignBand", ""},
  };
  for (const Case& c : cases) {
    String line = c.line;
    ReplaceClassName(line, c.oldName, c.newName);
    EXPECT_EQ(line, c.expected) << c.line;
    EXPECT_EQ(line.find('\0'), String::npos) << "marker left in " << c.line;
  }
}

TEST(FilterFormText, DropsHandlerLinesAndRewritesClasses) {
  const String source =
      "object Form1: TForm1\r\n"
      "  OnCreate = FormCreate\r\n"
      "  object Rep: TQuillRep\r\n"
      "    beforeprint = RepBeforePrint\r\n"
      "    OnNeedData = RepNeedData\r\n"
      "    ONPREVIEW = RepPreview\r\n"
      "    object Detail: TQRBand\r\n"
      "      BeforePrint = DetailBeforePrint\r\n"
      "      object L: TQRPLabel\r\n"
      "        Caption = 'TQRLabel'\r\n"
      "      end\r\n"
      "      object S: TPsQRSysData\r\n"
      "      end\r\n"
      "      object T: TQRSysData\r\n"
      "      end\r\n"
      "      object X: TMyQRLabel\r\n"
      "      end\r\n"
      "    end\r\n"
      "  end\r\n"
      "  OnDestroy = FormDestroy\r\n"
      "end\r\n";
  const String expected =
      "object Form1: TForm1\n"
      "  object Rep: TDesignQuillReport\n"
      "    object Detail: TQRDesignBand\n"
      "      object L: TQRDesignLabel\n"
      "        Caption = 'TQRDesignLabel'\n"  // the rule looks at the preceding character only
      "      end\n"
      "      object S: TQRDesignSysdata\n"
      "      end\n"
      "      object T: TQRDesignSysData\n"
      "      end\n"
      "      object X: TMyQRLabel\n"
      "      end\n"
      "    end\n"
      "  end\n"
      "end\n";
  EXPECT_EQ(FilterFormTextString(source, false), expected);
}

TEST(FilterFormText, WrapMakesTheReportTheOnlyComponentOfAForm) {
  const String source =
      "object Rep: TQuillRep\n"
      "  Left = 4\n"
      "  object Title: TQRBand\n"
      "  end\n"
      "end\n";
  EXPECT_EQ(FilterFormTextString(source, true),
            "object Form1: TForm\n"
            "object SupportPrint: TDesignQuillreport\n"
            "  Left = 4\n"
            "  object Title: TQRDesignBand\n"
            "  end\n"
            "end\n"
            "end\n");
}

TEST(FilterFormText, TableMapsEveryOldNameOnce) {
  // Every name of the table, alone on an object line, comes out as its own new name: an earlier
  // pair must not eat a later, longer old name.
  for (const TClassNamePair& pair : FormClassNameTable()) {
    const String line = String("object A: ") + pair.OldName + "\n";
    EXPECT_EQ(FilterFormTextString(line, false), String("object A: ") + pair.NewName + "\n") << pair.OldName;
  }
}

}  // namespace
