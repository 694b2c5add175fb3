// Every class a stored report, its run-time data module or its element flags may name, known by
// name from start-up whether the report is opened in the designer or only previewed. Dataset
// classes come with the dataset interfaces.

#include "platform/data/datasource.h"
#include "platform/forms/forms.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"

static TClassRegistration designClasses{
    TQRDesignBand::StaticClass(),       TQRDesignExpr::StaticClass(),        TQRDesignLabel::StaticClass(),
    TQRDesignSubdetail::StaticClass(),  TQRDesignChildBand::StaticClass(),   TQRDesignGroup::StaticClass(),
    TQRDesignLoopband::StaticClass(),   TQRDesignStringsband::StaticClass(), TQRDesignRichtext::StaticClass(),
    TQRDesignDBRichtext::StaticClass(), TQRDesignDBText::StaticClass(),      TQRDesignShape::StaticClass(),
    TQRDesignSysdata::StaticClass(),    TQRDesignImage::StaticClass(),       TQRDesignDBImage::StaticClass(),
    TQRDesignMemo::StaticClass(),       TDesignQuillReport::StaticClass(),
    TADTField::StaticClass(),           TAggregateField::StaticClass(),      TArrayField::StaticClass(),
    TDataSetField::StaticClass(),       TLargeintField::StaticClass(),       TObjectField::StaticClass(),
    TReferenceField::StaticClass(),     TAutoIncField::StaticClass(),        TBCDField::StaticClass(),
    TBinaryField::StaticClass(),        TBlobField::StaticClass(),           TBooleanField::StaticClass(),
    TBytesField::StaticClass(),         TCurrencyField::StaticClass(),       TDateField::StaticClass(),
    TDateTimeField::StaticClass(),      TFloatField::StaticClass(),          TGraphicField::StaticClass(),
    TIntegerField::StaticClass(),       TMemoField::StaticClass(),           TNumericField::StaticClass(),
    TSmallintField::StaticClass(),      TStringField::StaticClass(),         TTimeField::StaticClass(),
    TVarBytesField::StaticClass(),      TWordField::StaticClass(),           TSQLTimeStampField::StaticClass(),
    TFMTBCDField::StaticClass(),        TInterfaceField::StaticClass(),      TVariantField::StaticClass(),
    TWideStringField::StaticClass(),    TGuidField::StaticClass(),           TIDispatchField::StaticClass(),
    TDataSource::StaticClass(),         TStrings::StaticClass(),             TQRRichEdit::StaticClass(),
    TForm::StaticClass()};
