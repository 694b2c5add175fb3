#pragma once
// Reading and setting published properties by name, for commands that act on elements of any
// class. A property the instance does not publish (or a nil instance) is not an error: reads
// give a neutral value and writes do nothing. Writes go through the property's setter.

#include <string_view>

#include "platform/core/object.h"

class TPersistent;

bool HasProperty(const TObject* Instance, std::string_view PropName);
int GetOrdProperty(const TObject* Instance, std::string_view PropName);
void SetOrdProperty(TObject* Instance, std::string_view PropName, int Value);
// True only when the ordinal value is 1.
bool GetBoolProperty(const TObject* Instance, std::string_view PropName);
void SetBoolProperty(TObject* Instance, std::string_view PropName, bool Value);
void SetBoolPropertyIfAssigned(TObject* Instance, std::string_view PropName, bool Value);
TObject* GetObjectProperty(const TObject* Instance, std::string_view PropName);
// An object of a class the property cannot hold is ignored like an absent property.
void SetObjectProperty(TObject* Instance, std::string_view PropName, TObject* Value);
double GetFloatProperty(const TObject* Instance, std::string_view PropName);
void SetFloatProperty(TObject* Instance, std::string_view PropName, double Value);
void GetStringProperty(const TObject* Instance, std::string_view PropName, String& Value);
void SetStringProperty(TObject* Instance, std::string_view PropName, const String& Value);
// Binds an event to a published method of Method.Data by name (an empty name clears it).
void SetMethodProperty(TObject* Instance, std::string_view PropName, const TMethod& Method);
void SetMethodPropertyIfAssigned(TObject* Instance, std::string_view PropName, const TMethod& Method);
// The "Font" object property.
TPersistent* GetFontProperty(const TObject* Instance);
