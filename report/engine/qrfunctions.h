#pragma once
// The library of expression functions: each function is a class registered under its name,
// and every reference to it in an expression gets a fresh element of that class.

#include "report/engine/qrexpr.h"

// Base of every expression function. Evaluating it evaluates all its arguments (up to the
// argument-end marker), calls Aggregate in aggregate mode, then Calculate.
class TQREvElementFunction : public TQREvElement {
  QM_CLASS(TQREvElementFunction, TQREvElement)
public:
  TQREvElementFunction() = default;
  void Value(TQRFiFo* fifo, TQREvResult& result) override;
  // Takes the current record (aggregate functions).
  virtual void Aggregate() {}
  // An aggregate pass's evaluation without the value: the arguments, then Aggregate.
  virtual void TakeRecord(TQRFiFo* fifo);
  virtual void Calculate(TQREvResult& result);
  int ArgCount() const { return int(ArgList.size()); }
  // A copy of argument i (from 0); an error result when there is no such argument.
  TQREvResult Argument(int i) const;

protected:
  void GetArguments(TQRFiFo* fifo);
  // The arguments of the element's last evaluation, written over by the next.
  std::vector<TQREvResult> ArgList;
};

class TQRLibraryEntry : public TObject {
public:
  String Description;    // syntax, "|", help text
  String ArgumentTypes;  // category digit, then N, S, B or V per argument
  TClass FunctionClass = nullptr;
  String Name;
  String Vendor;
};

// Entries: one line per function name (unsorted, looked up ignoring case, first entry of a
// name wins), each line's object its owned TQRLibraryEntry. Others may replace an entry's
// FunctionClass, or withdraw a function by freeing its entry and deleting its line.
class TQRLibrary : public TObject {
public:
  TQRLibrary();
  ~TQRLibrary() override;
  TQRLibrary(const TQRLibrary&) = delete;
  TQRLibrary& operator=(const TQRLibrary&) = delete;
  virtual TQRLibraryEntry* GetEntry(int index) const;  // nullptr beyond the list
  TStringList* Entries;
};

class TQRFunctionLibrary : public TQRLibrary {
public:
  void Add(TClass functionClass, std::string_view name, std::string_view description,
           std::string_view vendor, std::string_view argumentTypes);
  int IndexOf(std::string_view name) const { return Entries->IndexOf(name); }
  // A new element of the function's class, or an error element "Unknown function : %s".
  TQREvElement* GetFunction(std::string_view name) const;
};

// The one library; the built-in functions are registered in it before anything else.
TQRFunctionLibrary* QRFunctionLibrary();
void RegisterQRFunction(TClass functionClass, std::string_view name, std::string_view description,
                        std::string_view vendor, std::string_view argumentTypes);

// ---------------------------------------------------------------- built-in functions

#define QR_FUNCTION_CLASS(Name)                      \
  class Name : public TQREvElementFunction {         \
    QM_CLASS(Name, TQREvElementFunction)             \
  public:                                            \
    Name() = default;                                \
    void Calculate(TQREvResult& result) override;    \
  };

QR_FUNCTION_CLASS(TQREvIfFunction)
QR_FUNCTION_CLASS(TQREvStrFunction)
QR_FUNCTION_CLASS(TQREvUpperFunction)
QR_FUNCTION_CLASS(TQREvLowerFunction)
QR_FUNCTION_CLASS(TQREvPrettyFunction)
QR_FUNCTION_CLASS(TQREvTimeFunction)
QR_FUNCTION_CLASS(TQREvDateFunction)
QR_FUNCTION_CLASS(TQREvCopyFunction)
QR_FUNCTION_CLASS(TQREvTrue)
QR_FUNCTION_CLASS(TQREvFalse)
QR_FUNCTION_CLASS(TQREvIntFunction)
QR_FUNCTION_CLASS(TQREvFracFunction)
QR_FUNCTION_CLASS(TQREvSQRTFunction)
QR_FUNCTION_CLASS(TQREvDivFunction)
QR_FUNCTION_CLASS(TQREvTypeOfFunction)
QR_FUNCTION_CLASS(TQREvFormatNumericFunction)
#undef QR_FUNCTION_CLASS

// SUM: the total of its numeric argument over the records; an integer total turns into a
// float total when a float value arrives.
class TQREvSumFunction : public TQREvElementFunction {
  QM_CLASS(TQREvSumFunction, TQREvElementFunction)
public:
  TQREvSumFunction() { IsAggreg = true; }
  void Reset() override;
  void Aggregate() override;
  void Calculate(TQREvResult& result) override;

protected:
  TQREvResult Total;
  bool HasValue = false;
};

class TQREvAverageFunction : public TQREvSumFunction {
  QM_CLASS(TQREvAverageFunction, TQREvSumFunction)
public:
  TQREvAverageFunction() = default;
  void Reset() override;
  void Aggregate() override;
  void Calculate(TQREvResult& result) override;

private:
  int32_t Count = 0;
  TQREvResult Average;  // the integer 0 until the first Reset
};

// MAX and MIN: the greatest or smallest value over the records.
class TQREvMaxMinFunction : public TQREvElementFunction {
  QM_CLASS(TQREvMaxMinFunction, TQREvElementFunction)
public:
  TQREvMaxMinFunction() { IsAggreg = true; }
  void Reset() override;
  void Aggregate() override;
  void Calculate(TQREvResult& result) override;

protected:
  virtual bool IsMax() const = 0;
  TQREvResult Stored;
  bool HasValue = false;
};

class TQREvMaxFunction : public TQREvMaxMinFunction {
  QM_CLASS(TQREvMaxFunction, TQREvMaxMinFunction)
public:
  TQREvMaxFunction() = default;

protected:
  bool IsMax() const override { return true; }
};

class TQREvMinFunction : public TQREvMaxMinFunction {
  QM_CLASS(TQREvMinFunction, TQREvMaxMinFunction)
public:
  TQREvMinFunction() = default;

protected:
  bool IsMax() const override { return false; }
};

// COUNT: counts the aggregate passes; an ordinary evaluation only reports the count.
class TQREvCountFunction : public TQREvElementFunction {
  QM_CLASS(TQREvCountFunction, TQREvElementFunction)
public:
  TQREvCountFunction() { IsAggreg = true; }
  void Value(TQRFiFo* fifo, TQREvResult& result) override;
  void TakeRecord(TQRFiFo* fifo) override;
  void Reset() override { Count = 0; }

private:
  int32_t Count = 0;
};
