#pragma once
// The physics components' field codecs are the assets module's full set.
#include "engine/assets/FieldCodec.h"
