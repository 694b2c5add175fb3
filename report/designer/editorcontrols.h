#pragma once
// The font bar's left place: the element-text edit, the element-type list and the type label,
// filled from the designer's selection and written back to the element; and the one-line
// description of an element that the status line shows.

#include "platform/core/classes.h"

class TControl;
class TCustomComboBox;
class TDataSet;
class TQRepDesigner;

// The band kinds the type list offers, in list order (the last two are loop and strings bands).
extern const char* const BandKindListKeys[10];
extern const char* const ShapeKindListKeys[6];
extern const char* const SysdataKindListKeys[7];

// Fills the three controls from the selection; nothing happens unless all three exist.
void UpdateEditorControls(TControl* Edit, TCustomComboBox* Combo, TControl* TypeLabel, TQRepDesigner* Designer);
// Writes the type list's choice into the first selected element. A band may be exchanged for one
// of another class; the selection then holds the new band.
void ApplyEditorControls(TQRepDesigner* Designer, TCustomComboBox* Combo);
// The status line's description of an element ("" for a kind it does not describe).
void DescribeElement(TQRepDesigner* Designer, TComponent* Element, String& Info);
// The label of the dataset's field of that name, else the name itself.
String FieldDisplayLabel(TDataSet* DataSet, const String& FieldName);
