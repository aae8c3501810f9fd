#pragma once
// The colour table lives with the translator, which also dresses entities
// in their own colours; the textures writer uses it from there.

#include "translate/Colors.h"
