#pragma once
// Writing one component tree to a stream and reading it back, as text or as a binary resource
// record. Reading always passes through the text form, so a handler can rewrite it first.
//
// Windowed controls: the stream holds only the components its root owns, so around writing and
// reading the child controls of a windowed root are handed to it as their owner and back. The
// forms layer provides what this needs through TComponent: IsWindowedControl, GetChildControls
// (child order), GetChildren (the child controls owned by the root), SetParentComponent.

#include "platform/core/classes.h"
#include "platform/core/streaming.h"

enum TDataFormat { dfText, dfBinary, dfEncrypted, dfCustom };
const TEnumInfo& DataFormatEnum();

class TComponentSaver : public TComponent {
  QM_CLASS(TComponentSaver, TComponent)
public:
  explicit TComponentSaver(TComponent* owner) : TComponent(owner) {}
  // Only dfText writes text; every other format writes the binary resource record.
  TDataFormat DataFormat = dfText;
  // Gets the tree's text before it reaches the target stream (text form only); may replace it.
  TEvent<TStream*> BeforeComponentWrite;
  // Writes the tree of Component at the stream's position; nil writes nothing.
  void SaveComponent(TComponent* Component, TStream* Stream);
};

// The most elements one report or layout form holds, counted at every depth over its trees (a
// report file's header, data module and report; a form's whole tree): bands, printable elements,
// datasets, fields, data sources. A file past it is refused while it is read, before anything of
// it is made; the designer pastes no more than keeps a report within it. Beyond the time and
// memory tens of thousands take, the window system paints a parent's children one inside the
// other, and so many exhaust its stack.
constexpr int MaxReportElements = 10000;
// The cause a refusal names ("... could not be read: <cause>").
String ReportElementLimitText();
// The most items the lists inside the elements of one report or layout form hold, all lists
// together: a query's parameters, a table's field and index definitions, a grid's columns. A
// file past it is refused as it is read, at the one too many.
constexpr int MaxReportItems = 100000;
String ReportItemLimitText();

class TComponentLoader : public TComponent {
  QM_CLASS(TComponentLoader, TComponent)
public:
  explicit TComponentLoader(TComponent* owner) : TComponent(owner) {}
  TEvent<TObject*> AfterComponentRead;
  TEvent<TReader*, const String&, bool&> OnError;
  TEvent<TReader*, TComponent*, String&> OnSetName;
  // Gets the normalised text of the tree before it is read; may replace it.
  TEvent<TStream*> BeforeComponentRead;
  // Tells from the tree's binary record whether BeforeComponentRead could change anything; when
  // it answers false the tree is read without the round trip through text.
  std::function<bool(std::string_view record)> ReadRewriteNeeded;
  TEvent<TReader*, String&> OnReferenceName;
  // The most components the next tree may hold below its root, at every depth (negative: any).
  int64_t MaxElements = MaxReportElements;
  // The components below the root of the tree read last (counted before it was read).
  int64_t LastElements = 0;
  // The most list items (MaxReportItems) the next tree may hold, and those the last one held.
  int64_t MaxItems = MaxReportItems;
  int64_t LastItems = 0;
  // Reads one tree (text or resource record, told apart by the first byte) into Root and leaves
  // the stream just after it. Root keeps its class. A tree of more than MaxElements components
  // is refused with EComponentLimit before any of them is made, one of more than MaxItems list
  // items with ECollectionLimit at the one too many.
  void LoadComponent(TComponent* Root, TStream* Stream);
};

// The band links that survive a change of owner.
extern const char* const ObjectReferenceNames[5];

// Saves the object references of Parent's child controls (and the "Master" of the children of
// windowed ones) as (property name, holder) in Names and the objects in Objects.
void SaveObjectReferences(TComponent* Parent, TStringList*& Names, TList*& Objects);
// Writes the saved references back by name and frees both lists.
void RestoreObjectReferences(TStringList*& Names, TList*& Objects);
// Moves Parent's child controls owned by OldOwner (deeply, selection frames skipped) into Parent.
void AdoptChildControls(TComponent* Parent, TComponent* OldOwner);
// Moves every component Parent owns to NewOwner; a name NewOwner already uses is cleared.
void ReleaseOwnedComponents(TComponent* Parent, TComponent* NewOwner);
// The designer's selection frame (TRuntimeComponentMover and descendants) is never stored.
bool IsSelectionFrame(const TComponent* c);
