#pragma once
// Named expression variables. The global environment holds the program's start time, start
// date and name; each report has its own environment (page number, title, the author's
// variables). An evaluator looks a name up in its own environment, then in the global one.

#include "report/engine/qrexpr.h"

class TQREvElementWrapper;

// A variable: its expression and the evaluator that computes it.
class TQREvEmbeddedFunction : public TQREvElement {
  QM_CLASS(TQREvEmbeddedFunction, TQREvElement)
public:
  explicit TQREvEmbeddedFunction(std::string_view expression = {});
  ~TQREvEmbeddedFunction() override;
  // "Recursive calls not allowed" when the variable is reached while it is computed.
  void Value(TQRFiFo* fifo, TQREvResult& result) override;
  void Reset() override;
  const String& GetExpression() const { return Expression; }
  // The element at index of the prepared list; nullptr when unprepared or beyond the list.
  TQREvElement* GetElement(int index) const;
  TQREvaluator* Evaluator;
  String Expression;
  bool InCall = false;

private:
  friend class TQREvElementWrapper;
  // Wrappers that point here; they are told when the variable goes.
  std::vector<TQREvElementWrapper*> wrappers_;
};

// What an expression holds for a variable name: many expressions may refer to one variable
// while only the environment owns it.
class TQREvElementWrapper : public TQREvElement {
  QM_CLASS(TQREvElementWrapper, TQREvElement)
public:
  explicit TQREvElementWrapper(TQREvEmbeddedFunction* embedded = nullptr);
  ~TQREvElementWrapper() override;
  // A variable deleted while expressions still name it gives an error result.
  void Value(TQRFiFo* fifo, TQREvResult& result) override;
  TQREvEmbeddedFunction* Embedded;
};

// Lines are the variable names in upper case; each line's object is the variable's
// TQREvEmbeddedFunction, owned by the environment. Stored as the lines plus the property
// "DATA", the expressions in line order.
class TQREvEnvironment : public TStringList {
  QM_CLASS(TQREvEnvironment, TStringList)
public:
  TQREvEnvironment();
  ~TQREvEnvironment() override;
  void Clear() override;
  void DefineProperties(TFiler* filer) override;
  // Copies names and expressions into variables of this environment's own; plain strings
  // become variables with empty expressions.
  void Assign(TPersistent* src) override;

  // An existing name (in any case) keeps its expression.
  void AddFunction(std::string_view name, std::string_view expression);
  void DeleteFunction(std::string_view name);
  // Replaces variable index by a new one computing expression (expressions that named the
  // old one are told it went).
  void SetVariableExpression(int index, std::string_view expression);
  // A new wrapper for the variable, or an error element "Unknown function : %s".
  TQREvElement* GetFunction(std::string_view name);
  TQREvEmbeddedFunction* FindVariable(std::string_view name) const;

  // Counted: the first Prepare prepares every variable, the matching last Unprepare
  // unprepares them.
  void Prepare();
  void Unprepare();
  bool Prepared() const { return PrepareCount > 0; }
  int PrepareCount = 0;

  TList* DataSets();
  void SetDataSets(TList* list);

  // The first element of the variable's prepared expression (its constant, say), through
  // which a report pushes run-time values into every expression that names the variable.
  TQREvElement* GetConstant(std::string_view name);
  void SetIntegerValue(TQREvElement* element, int32_t value);
  void SetStringValue(TQREvElement* element, std::string_view text);
  void SetResultValue(TQREvElement* element, const TQREvResult& value);
  // The variable's value; kind error when there is no such variable.
  TQREvResult EvaluateVariable(std::string_view name);

private:
  void PrepareVariable(TQREvEmbeddedFunction* f);
  TQREvEmbeddedFunction* Variable(int i) const { return dynamic_cast<TQREvEmbeddedFunction*>(GetObject(i)); }
  TQREvEmbeddedFunction* NewVariable(std::string_view expression);
  void ReadData(TReader* reader);
  void WriteData(TWriter* writer);
  TList* ownDataSets_ = nullptr;
  TList* dataSets_ = nullptr;
};

// The global environment (AppStartTime, AppStartDate, AppName).
TQREvEnvironment* QRGlobalEnvironment();
