#pragma once
// The data module holding a report's own datasets and data sources, with the two lists stored
// with the report: prompted query parameters and the unexpanded SQL of expression queries.

#include "platform/core/classes.h"
#include "platform/data/dataset.h"

class TRuntimeDatamodule : public TDataModule {
  QM_CLASS(TRuntimeDatamodule, TDataModule)
public:
  explicit TRuntimeDatamodule(TComponent* owner);
  ~TRuntimeDatamodule() override;
  TEvent<TObject*> OnLoaded;
  // Lines "Dataset.Param".
  TStrings* ParamPromptList() const { return paramPromptList_; }
  void SetParamPromptList(TStrings* s) { paramPromptList_->Assign(s); }
  // Lines "Dataset=SQL" with every line break written as "\~n".
  TStrings* ExpressionSQL() const { return expressionSQL_; }
  void SetExpressionSQL(TStrings* s) { expressionSQL_->Assign(s); }

  void AddParamPrompt(TDataSet* DataSet, const String& ParamName);
  void RemoveParamPrompt(TDataSet* DataSet, const String& ParamName);
  bool IsParamPrompted(TDataSet* DataSet, const String& ParamName) const;
  void RenameParamPromptDataset(const String& OldName, const String& NewName);
  void RemoveInvalidParamPrompts();
  void GetExpressionSQL(TDataSet* DataSet, String& Text) const;
  void SetExpressionSQL(TDataSet* DataSet, const TStrings* SQL);
  void RenameExpressionSQL(const String& OldName, const String& NewName);

  void Loaded() override;
  void Notification(TComponent* c, TOperation op) override;

private:
  TStringList* paramPromptList_;
  TStringList* expressionSQL_;
};
