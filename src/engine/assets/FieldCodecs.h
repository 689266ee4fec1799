#pragma once
// The render components' field codecs now come from the assets module's full set.
#include "engine/assets/FieldCodec.h"
