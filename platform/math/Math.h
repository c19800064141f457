#pragma once
// The engine's maths: Mathf, Vector2/3 (and the Int grid forms), Quaternion, Color/Color32,
// Rect. Single precision throughout.
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"
