#pragma once
// The datasets an expression may refer to, for the expression builder.

#include "platform/core/classes.h"

// A new list (the caller frees it): one line per dataset, its component name with the dataset
// as the line's object. First every dataset owned by owner, in order, searching windowed
// controls that owner owns through what they own in turn; then, with includeDataModules, the
// datasets each data module of the program owns directly. Unsorted; names may repeat.
TStringList* ListDataSets(TComponent* owner, bool includeDataModules);
