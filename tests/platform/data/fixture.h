#pragma once
// A fresh database with the program's schema under an alias of its own, per test.
#include <gtest/gtest.h>

#include <memory>

#include "platform/data/datasource.h"
#include "platform/data/dbsetup.h"
#include "platform/data/dbtables.h"
#include "tests/support/testsupport.h"

class DbFixture : public ::testing::Test {
protected:
  void SetUp() override {
    file = dir.file("quillmere.sqlite");
    SetupQuillmereDatabase(file);
    Session()->AddAlias("QMTest", file);
    owner = std::make_unique<TComponent>(nullptr);
  }
  void TearDown() override {
    owner.reset();
    Session()->DeleteAlias("QMTest");
  }
  TTable* table(const String& name, const String& tableName) {
    auto* t = new TTable(owner.get());
    t->SetName(name);
    t->SetDatabaseName("QMTest");
    t->SetTableName(tableName);
    return t;
  }
  TQuery* query(const String& sql) {
    auto* q = new TQuery(owner.get());
    q->SetDatabaseName("QMTest");
    q->SQL()->SetText(sql);
    return q;
  }
  int exec(const String& sql) { return Session()->OpenDatabase("QMTest")->Execute(sql); }
  TDataSource* source(TDataSet* ds) {
    auto* s = new TDataSource(owner.get());
    s->SetDataSet(ds);
    return s;
  }

  TempDir dir;
  String file;
  std::unique_ptr<TComponent> owner;
};
